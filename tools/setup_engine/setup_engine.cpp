// The demo package's setup engine (Setup\setup.exe): a stand-in for a real one, small enough to
// read in one sitting. It shows what an engine driven by Application.exe has to do.
//
//  1. Accept exactly the two command lines the front end gives, and nothing else:
//       install:  -s -f2"<temp>setup.log"
//       remove:   -uninst -s -f1"<working folder>\\Uninstall.iss" -f2"<temp>setup.log"
//     (<temp> and <working folder> end in a backslash, so the response file's path holds two
//     backslashes in a row). Anything else: say why in the log and exit with code 2.
//  2. Know the product's names. A real engine's script carries them; this one reads them from
//     the package's Setting\Setting.ini, with the same defaults the front end has.
//  3. Install: the front end has recorded the installation directory in
//     HKLM\Software\<company>\<product>, value <register_install_dir>, before starting us. Copy
//     the payload there (the product's program as <program_name>.exe and the driver files),
//     write the log and the removal response file Uninstall.iss beside this program.
//     Remove: delete the files installed; leave the folders and the record to the front end.
//  4. Tell the front end: post WM_ENGINE_DONE (2001) with wParam 0 or 1 to the top-level window
//     of the standard dialog class titled "<company>_<product>_Setup". The front end goes on
//     when that notice has arrived and this process has ended.
//
// Tests make it misbehave with a file setup_behaviour.ini beside it (never through the command
// line, which is fixed): [behaviour] mode=... and duration_ms=... (how long the work takes,
// 3000 by default). The modes: no-notice, notice-first (the notice before the copying, the exit
// after it), child-notice (a child process does the work and the notice after this process has
// ended, as a bootstrapper does), hang, crash (a non-zero exit code, no notice) and
// wparam2-first (a notice with wParam 2 before the work, then the real one with wParam 0).
// hold=<file> in the same section holds the work instead of duration_ms: the engine works until
// that file exists (a test releases it by creating the file), so that a test of the working look
// never races the length of a run. A hold never released ends after ten minutes.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr UINT WM_ENGINE_DONE = 2001;
// The driver files of the payload, copied and removed by name (the product's program is the
// payload's program.exe, installed under the product's program name).
const wchar_t* const kDriverFiles[] = {L"netadapter.inf", L"netadapter.sys", L"netadapter.cat"};

std::wstring g_log;  // the log file; -f2 names it

void Log(const std::wstring& line) {
  HANDLE file = ::CreateFileW(g_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::wstring text = line + L"\r\n";
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
  DWORD written = 0;
  ::WriteFile(file, utf8.data(), bytes, &written, nullptr);
  ::CloseHandle(file);
}

int Fail(int code, const std::wstring& why) {
  Log(L"error: " + why);
  return code;
}

std::wstring ModuleDir() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir = path;
  return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

std::wstring TempDir() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return temp;
}

std::wstring CurrentDir() {
  wchar_t dir[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, dir);
  std::wstring text = dir;
  if (!text.empty() && text.back() != L'\\') text += L'\\';
  return text;
}

// The command line after the program's own path, as the shell passed it.
std::wstring Arguments() {
  const wchar_t* p = ::GetCommandLineW();
  if (*p == L'"') {
    for (++p; *p && *p != L'"'; ++p) {
    }
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// "<text>" at `pos`, returning the text; false when there is no closing quote.
bool Quoted(const std::wstring& args, size_t& pos, std::wstring& text) {
  if (pos >= args.size() || args[pos] != L'"') return false;
  size_t end = args.find(L'"', pos + 1);
  if (end == std::wstring::npos) return false;
  text = args.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return true;
}

struct Names {
  std::wstring company, product, valueName, program;
};

// The package's settings: Setting\Setting.ini in the folder above this one (the package's own
// layout), or in this folder.
Names ReadNames() {
  std::wstring ini = ModuleDir() + L"..\\Setting\\Setting.ini";
  if (::GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES) ini = ModuleDir() + L"Setting\\Setting.ini";
  auto read = [&](const wchar_t* key, const wchar_t* fallback) {
    wchar_t value[64] = {};
    ::GetPrivateProfileStringW(L"Setting", key, fallback, value, 64, ini.c_str());
    return std::wstring(value);
  };
  return {read(L"register_company", L"Morva"), read(L"register_product", L"KorbiNet"),
          read(L"register_install_dir", L"InstallDir"), read(L"program_name", L"KorbiNet")};
}

bool ReadInstallDir(const Names& names, std::wstring& dir) {
  std::wstring key = L"Software\\" + names.company + L"\\" + names.product;
  wchar_t data[MAX_PATH] = {};
  DWORD bytes = sizeof(data) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), names.valueName.c_str(), RRF_RT_REG_SZ, nullptr, data, &bytes) !=
      ERROR_SUCCESS)
    return false;
  dir = data;
  return !dir.empty();
}

std::wstring Behaviour(const wchar_t* key, const wchar_t* fallback) {
  wchar_t value[MAX_PATH] = {};  // a hold file's path may be long
  ::GetPrivateProfileStringW(L"behaviour", key, fallback, value, MAX_PATH, (ModuleDir() + L"setup_behaviour.ini").c_str());
  return value;
}

void Notify(const Names& names, WPARAM done) {
  std::wstring title = names.company + L"_" + names.product + L"_Setup";
  HWND window = ::FindWindowW(L"#32770", title.c_str());
  if (!window) {
    Log(L"no window titled " + title);
    return;
  }
  ::PostMessageW(window, WM_ENGINE_DONE, done, 0);
  Log(L"notice " + std::to_wstring(done) + L" posted to " + title);
}

bool Install(const Names& names) {
  std::wstring dir;
  if (!ReadInstallDir(names, dir)) return false;
  ::SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
  std::wstring payload = ModuleDir() + L"payload\\";
  std::wstring program = names.program + L".exe";
  bool ok = ::CopyFileW((payload + L"program.exe").c_str(), (dir + L"\\" + program).c_str(), FALSE) != FALSE;
  Log(L"installed " + dir + L"\\" + program + (ok ? L"" : L" (failed)"));
  for (const wchar_t* file : kDriverFiles) {
    bool copied = ::CopyFileW((payload + file).c_str(), (dir + L"\\" + file).c_str(), FALSE) != FALSE;
    Log(L"installed " + dir + L"\\" + file + (copied ? L"" : L" (failed)"));
    ok = ok && copied;
  }
  // What a removal will need to know: where the product went.
  std::wstring response = ModuleDir() + L"Uninstall.iss";
  ::WritePrivateProfileStringW(L"Response", L"InstallDir", dir.c_str(), response.c_str());
  return ok;
}

bool Remove(const Names& names, const std::wstring& responseFile) {
  Log(std::wstring(L"response file ") + responseFile +
      (::GetFileAttributesW(responseFile.c_str()) == INVALID_FILE_ATTRIBUTES ? L" (missing)" : L""));
  std::wstring dir;
  if (!ReadInstallDir(names, dir)) return false;
  ::DeleteFileW((dir + L"\\" + names.program + L".exe").c_str());
  for (const wchar_t* file : kDriverFiles) ::DeleteFileW((dir + L"\\" + file).c_str());
  Log(L"removed the files from " + dir + L" (the folders stay)");
  return true;
}

LONG WINAPI ExitOnCrash(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

// child-notice: start a copy of this program that waits for this process to end, then works.
bool StartChild() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  ::SetEnvironmentVariableW(L"SETUP_ENGINE_PARENT", std::to_wstring(::GetCurrentProcessId()).c_str());
  std::wstring commandLine = ::GetCommandLineW();
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(self, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return true;
}

void WaitForParent() {
  wchar_t pid[32] = {};
  if (!::GetEnvironmentVariableW(L"SETUP_ENGINE_PARENT", pid, 32)) return;
  if (HANDLE parent = ::OpenProcess(SYNCHRONIZE, FALSE, std::wcstoul(pid, nullptr, 10))) {
    ::WaitForSingleObject(parent, INFINITE);
    ::CloseHandle(parent);
  }
}

int Run() {
  const std::wstring args = Arguments();
  const std::wstring temp = TempDir();
  const std::wstring expectedLog = temp + L"setup.log";
  g_log = expectedLog;

  // Which of the two command lines, and are they exactly right?
  bool removing = false;
  std::wstring responseFile, logFile;
  size_t pos = 0;
  if (StartsWith(args, L"-s -f2")) {
    pos = 6;
  } else if (StartsWith(args, L"-uninst -s -f1")) {
    removing = true;
    pos = 14;
    if (!Quoted(args, pos, responseFile)) return Fail(2, L"rejected command line [" + args + L"]: -f1 needs a quoted path");
    const std::wstring expected = CurrentDir() + L"\\Uninstall.iss";
    if (responseFile != expected)
      return Fail(2, L"rejected command line [" + args + L"]: -f1 must be \"" + expected + L"\"");
    if (!StartsWith(args.substr(pos), L" -f2")) return Fail(2, L"rejected command line [" + args + L"]: no -f2 after -f1");
    pos += 4;
  } else {
    return Fail(2, L"rejected command line [" + args + L"]: neither an install nor a removal");
  }
  if (!Quoted(args, pos, logFile) || pos != args.size())
    return Fail(2, L"rejected command line [" + args + L"]: -f2 needs a quoted path and must come last");
  if (logFile != expectedLog)
    return Fail(2, L"rejected command line [" + args + L"]: -f2 must be \"" + expectedLog + L"\"");

  const std::wstring mode = Behaviour(L"mode", L"normal");
  bool isChild = ::GetEnvironmentVariableW(L"SETUP_ENGINE_PARENT", nullptr, 0) > 0;
  if (mode == L"child-notice" && !isChild) {
    Log(L"starting the child that does the work");
    return StartChild() ? 0 : Fail(4, L"could not start the child");
  }
  if (isChild) WaitForParent();
  Log(L"command line [" + args + L"] mode " + mode);

  const Names names = ReadNames();
  if (mode == L"crash") {
    ::SetUnhandledExceptionFilter(&ExitOnCrash);
    ::RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
  }
  if (mode == L"hang") ::Sleep(INFINITE);
  if (mode == L"notice-first") Notify(names, 1);
  if (mode == L"wparam2-first") Notify(names, 2);

  const std::wstring hold = Behaviour(L"hold", L"");
  if (hold.empty()) {
    ::Sleep(std::wcstoul(Behaviour(L"duration_ms", L"3000").c_str(), nullptr, 10));
  } else {
    Log(L"held until " + hold + L" exists");
    for (int waited = 0; waited < 600000 && ::GetFileAttributesW(hold.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20)
      ::Sleep(20);
  }
  bool ok = removing ? Remove(names, responseFile) : Install(names);
  if (!ok) Log(L"error: no installation directory recorded, or a file could not be copied");

  if (mode == L"normal" || mode == L"child-notice") Notify(names, 1);
  if (mode == L"wparam2-first") Notify(names, 0);
  Log(ok ? L"finished" : L"finished with errors");
  return ok ? 0 : 3;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return Run(); }
