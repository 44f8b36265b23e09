// The walk behind `scripts/run.sh` without a display: the program in a package folder taken
// through an install and a removal the way a user does it, with the mouse, saying at each step
// what is on the screen, what the installation record holds and which files are installed, and
// saving a screenshot of each screen.
//
//   walkthrough --prepare <package>          only let the adapter check pass on this machine
//   walkthrough <package> <screenshot folder> the whole walk (prepares the package first)
//
// The adapter check of the package reads Setting\HWID.ini. So that it passes here, the package
// (a scratch copy, never the shipped folder) gets one more line there: the instance ID of a
// device this machine has. Every line it had before stays as it was.
//
// Exit code 0 when every step happened, 1 with a "walk: FAILED" line naming the one that did not.
#include <windows.h>
#include <setupapi.h>
#include <tlhelp32.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Driving.h"
#include "PngWriter.h"
#include "framework/Handles.h"

namespace {

constexpr DWORD kStartTimeout = 20000;
constexpr DWORD kStepTimeout = 8000;
constexpr DWORD kEngineTimeout = 60000;  // the demo engine takes a few seconds

// Control ids of the pages, as the program's templates have them.
constexpr int kInstallNow = 1006;       // install options page
constexpr int kInstallStatus = 1013;    // install progress page
constexpr int kInstallDone = 1015;
constexpr int kUninstall = 1015;        // uninstall confirmation page
constexpr int kUninstallCancel = 1019;
constexpr int kUninstallDone = 1021;    // uninstall progress page
constexpr int kUninstallStatus = 1022;

// --- Output -----------------------------------------------------------------------------------

std::string Utf8(const std::wstring& text) {
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(bytes, '\0');
  if (bytes) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], bytes, nullptr, nullptr);
  return out;
}

void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// --- Files and settings -----------------------------------------------------------------------

std::wstring Setting(const std::wstring& package, const wchar_t* key, const wchar_t* fallback) {
  wchar_t value[260] = {};
  ::GetPrivateProfileStringW(L"Setting", key, fallback, value, 260, (package + L"Setting\\Setting.ini").c_str());
  return value;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The files under `dir`, with their sizes, as paths relative to it.
void ListFiles(const std::wstring& dir, const std::wstring& prefix, std::vector<std::wstring>* out) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ListFiles(dir + L"\\" + name, prefix + name + L"\\", out);
    else
      out->push_back(prefix + name + L" (" + std::to_wstring(data.nFileSizeLow) + L" bytes)");
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

// The instance ID of the first device present on this machine, as the adapter check sees them.
std::string PresentDeviceId() {
  HDEVINFO set = ::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return {};
  std::string id;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  char buffer[512];
  for (DWORD i = 0; id.empty() && ::SetupDiEnumDeviceInfo(set, i, &device); ++i)
    if (::SetupDiGetDeviceInstanceIdA(set, &device, buffer, sizeof(buffer), nullptr)) id = buffer;
  ::SetupDiDestroyDeviceInfoList(set);
  return id;
}

bool PrepareAdapterList(const std::wstring& package) {
  const std::string id = PresentDeviceId();
  if (id.empty()) {
    Say("walk: FAILED: this machine lists no present device, so no adapter check can pass");
    return false;
  }
  const std::wstring list = package + L"Setting\\HWID.ini";
  std::string text;
  if (FILE* in = _wfopen(list.c_str(), L"rb")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), in)) > 0;) text.append(chunk, n);
    std::fclose(in);
  }
  if (text.find(id) == std::string::npos) {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += id + "\r\n";
    FILE* out = _wfopen(list.c_str(), L"wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
      Say("walk: FAILED: cannot write %s", Utf8(list).c_str());
      return false;
    }
  }
  Say("walk: adapter check: this machine's device %s added to the scratch package's Setting\\HWID.ini", id.c_str());
  return true;
}

// --- The record --------------------------------------------------------------------------------

struct CProduct {
  std::wstring company, product, valueName, programName;
  std::wstring Key() const { return L"Software\\" + company + L"\\" + product; }
  std::wstring Title() const { return company + L"_" + product + L"_Setup"; }
};

bool KeyExists(const std::wstring& key) {
  HKEY h = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  ::RegCloseKey(h);
  return true;
}

// The recorded installation directory; empty when there is none.
std::wstring RecordedDir(const CProduct& p) {
  wchar_t value[1024] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, p.Key().c_str(), p.valueName.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return {};
  return value;
}

void SayRecord(const CProduct& p) {
  const std::wstring dir = RecordedDir(p);
  if (!dir.empty())
    Say("      record: HKLM\\%s value %s = \"%s\"", Utf8(p.Key()).c_str(), Utf8(p.valueName).c_str(), Utf8(dir).c_str());
  else
    Say("      record: HKLM\\%s value %s: none (key %s)", Utf8(p.Key()).c_str(), Utf8(p.valueName).c_str(),
        KeyExists(p.Key()) ? "kept" : "absent");
}

void SayFiles(const std::wstring& dir) {
  if (dir.empty()) return;
  if (!Exists(dir)) {
    Say("      files: %s does not exist", Utf8(dir).c_str());
    return;
  }
  std::vector<std::wstring> files;
  ListFiles(dir, L"", &files);
  Say("      files in %s: %s", Utf8(dir).c_str(), files.empty() ? "none" : "");
  for (const std::wstring& f : files) Say("        %s", Utf8(f).c_str());
}

// --- Processes and windows ---------------------------------------------------------------------

struct CWindowSearch {
  DWORD pid;  // 0: any process
  std::wstring title;
  HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CWindowSearch*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if ((search->pid && pid != search->pid) || !::IsWindowVisible(window)) return TRUE;
  wchar_t title[256] = {};
  ::GetWindowTextW(window, title, 256);
  if (search->title != title) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindTopWindow(DWORD pid, const std::wstring& title) {
  CWindowSearch search{pid, title, nullptr};
  ::EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class CProgram {
 public:
  ~CProgram() {
    if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(m_process.Get(), 1);
  }
  bool Start(const std::wstring& exe) {
    std::wstring line = L"\"" + exe + L"\"";
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    const std::wstring dir = exe.substr(0, exe.find_last_of(L'\\'));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
      return false;
    ::CloseHandle(pi.hThread);
    m_process.Reset(pi.hProcess);
    m_pid = pi.dwProcessId;
    return true;
  }
  DWORD Pid() const { return m_pid; }
  bool WaitForExit(DWORD milliseconds, DWORD* code) const {
    if (::WaitForSingleObject(m_process.Get(), milliseconds) != WAIT_OBJECT_0) return false;
    ::GetExitCodeProcess(m_process.Get(), code);
    return true;
  }

 private:
  fw::CHandle m_process;
  DWORD m_pid = 0;
};

bool Shown(HWND window) { return window && ::IsWindowVisible(window); }

// The visible page of the main window and what it shows.
struct CPageView {
  HWND page = nullptr;
  std::string name;  // empty: no page the walk knows
  bool finished = false;  // progress pages: Done shown and status hidden
  std::wstring texts;  // the texts of its visible controls, in their order
};

CPageView VisiblePage(HWND main) {
  CPageView view;
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!Shown(child)) continue;
    auto has = [&](int id) { return ::GetDlgItem(child, id) != nullptr; };
    auto progress = [&](const char* name, int done, int status) {
      view.name = name;
      view.finished = Shown(::GetDlgItem(child, done)) && !Shown(::GetDlgItem(child, status));
    };
    if (has(kInstallNow))
      view.name = "install options";
    else if (has(kInstallStatus))
      progress("install progress", kInstallDone, kInstallStatus);
    else if (has(kUninstallStatus))
      progress("uninstall progress", kUninstallDone, kUninstallStatus);
    else if (has(kUninstallCancel))
      view.name = "uninstall confirmation";
    else
      continue;
    view.page = child;
    for (HWND c = ::GetWindow(child, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      const std::wstring text = drive::WindowText(c);
      if (!Shown(c) || text.empty()) continue;
      if (!view.texts.empty()) view.texts += L" | ";
      view.texts += L"\"" + text + L"\"";
    }
    break;
  }
  return view;
}

std::string Describe(const CPageView& view) {
  if (view.name.empty()) return "no page";
  std::string look;
  if (view.name.find("progress") != std::string::npos)
    look = view.finished ? ", finished look (Done shown, status hidden)" : ", working look (status shown, Done hidden)";
  return "page \"" + view.name + "\"" + look + ": " + Utf8(view.texts);
}

struct CPromptSearch {
  HWND main;
  DWORD pid;
  HWND found;
};

BOOL CALLBACK MatchPrompt(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CPromptSearch*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (window == search->main || pid != search->pid || !::IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// The texts of another window the program shows beside its main window (a prompt or a notice,
// which a worker thread opens without an owner); empty when there is none.
std::wstring OpenPrompt(HWND main, DWORD pid) {
  CPromptSearch search{main, pid, nullptr};
  ::EnumWindows(&MatchPrompt, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return {};
  std::wstring texts;
  for (HWND c = ::GetWindow(search.found, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (Shown(c) && !drive::WindowText(c).empty()) texts += (texts.empty() ? L"\"" : L" | \"") + drive::WindowText(c) + L"\"";
  return texts.empty() ? L"(no text)" : texts;
}

// --- Screenshots -------------------------------------------------------------------------------

class CShots {
 public:
  explicit CShots(std::wstring dir) : m_dir(std::move(dir)) { ::CreateDirectoryW(m_dir.c_str(), nullptr); }
  // What the screen shows where `window` is (the whole screen for null), as NN_<name>.png.
  void Take(HWND window, const char* name) {
    ::Sleep(600);  // the animation's first frames and the rounded corners' second paint
    RECT r{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (window) ::GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    char file[96];
    std::snprintf(file, sizeof(file), "%02d_%s.png", ++m_count, name);
    fw::CMemoryCanvas canvas;
    bool ok = width > 0 && height > 0 && canvas.CreateDib(width, height);
    if (ok) {
      fw::CWindowDC screen(nullptr);
      ::BitBlt(canvas.Get(), 0, 0, width, height, screen.Get(), r.left, r.top, SRCCOPY);
      ::GdiFlush();
      // The encoder reads the bitmap, which must not be selected into a DC meanwhile.
      fw::CBitmap copy(static_cast<HBITMAP>(::CopyImage(canvas.Bitmap(), IMAGE_BITMAP, 0, 0, 0)));
      std::wstring wide(file, file + std::char_traits<char>::length(file));
      ok = copy && SaveBitmapAsPng(copy.Get(), m_dir + L"\\" + wide);
    }
    Say(ok ? "      screenshot %s" : "      screenshot %s could not be saved", file);
  }

 private:
  std::wstring m_dir;
  int m_count = 0;
};

// --- The walk ----------------------------------------------------------------------------------

class CWalk {
 public:
  CWalk(std::wstring package, CShots& shots) : m_package(std::move(package)), m_shots(shots) {
    m_product.company = Setting(m_package, L"register_company", L"");
    m_product.product = Setting(m_package, L"register_product", L"");
    m_product.valueName = Setting(m_package, L"register_install_dir", L"InstallDir");
    m_product.programName = Setting(m_package, L"program_name", L"");
  }

  bool Run() {
    if (m_product.company.empty() || m_product.product.empty()) return Fail("the package's Setting.ini names no product");
    Say("walk: product %s, main window \"%s\", package %s", Utf8(m_product.company + L"\\" + m_product.product).c_str(),
        Utf8(m_product.Title()).c_str(), Utf8(m_package).c_str());
    ForgetEarlierInstall();
    return Install() && Remove();
  }

 private:
  bool Fail(const std::string& what) {
    Say("walk: FAILED at step %d: %s", m_step, what.c_str());
    m_shots.Take(nullptr, "failure_whole_screen");
    return false;
  }

  void Step(const char* what) { Say("walk: %d. %s", ++m_step, what); }

  // A record left by an earlier walk that did not finish would start the program in uninstall
  // mode: remove it and its folder, so every walk begins from a machine without the product.
  void ForgetEarlierInstall() {
    const std::wstring dir = RecordedDir(m_product);
    if (dir.empty()) return;
    Say("walk: an earlier walk left the product installed in %s: removing it first", Utf8(dir).c_str());
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, m_product.Key().c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      ::RegDeleteValueW(key, m_product.valueName.c_str());
      ::RegCloseKey(key);
    }
    for (DWORD pid : drive::ProcessesNamed(m_product.programName + L".exe"))
      if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, pid)) ::TerminateProcess(h, 0), ::CloseHandle(h);
    if (dir.size() > 3) drive::DeleteTree(dir);
  }

  // Starts the program (no argument: the record decides the run mode) and waits for its window.
  bool StartProgram(CProgram& program) {
    if (!program.Start(m_package + L"Application.exe")) return Fail("Application.exe did not start");
    if (!drive::WaitFor([&] { return (m_main = FindTopWindow(program.Pid(), m_product.Title())) != nullptr; }, kStartTimeout))
      return Fail("the main window \"" + Utf8(m_product.Title()) + "\" did not appear");
    return true;
  }

  // Waits until the main window shows page `name` (in the finished look when `finished`).
  // Stops early when the program ends or opens a prompt instead.
  bool WaitForPage(const CProgram& program, const char* name, bool finished, DWORD timeout, CPageView* view) {
    const DWORD start = ::GetTickCount();
    std::wstring prompt;
    DWORD code = 0;
    bool ended = false;
    const bool seen = drive::WaitFor(
        [&] {
          *view = VisiblePage(m_main);
          if (view->name == name && view->finished == finished) return true;
          prompt = OpenPrompt(m_main, program.Pid());
          ended = program.WaitForExit(0, &code);
          return !prompt.empty() || ended;
        },
        timeout) && prompt.empty() && !ended;
    if (ended) return Fail("the program ended (exit code " + std::to_string(code) + ") instead of showing page \"" + name + "\"");
    if (!prompt.empty()) {
      return Fail("a window opened instead of page \"" + std::string(name) + "\": " + Utf8(prompt));
    }
    if (!seen) {
      std::string look = std::string(name).find("progress") == std::string::npos ? ""
                         : finished                                              ? " in its finished look"
                                                                                 : " in its working look";
      return Fail("page \"" + std::string(name) + "\"" + look + " did not show within " +
                  std::to_string(timeout / 1000) + " s; the window shows " + Describe(*view));
    }
    Say("      after %.1f s: %s", (::GetTickCount() - start) / 1000.0, Describe(*view).c_str());
    return true;
  }

  bool WaitForEnd(CProgram& program) {
    DWORD code = 0;
    if (!program.WaitForExit(kStepTimeout, &code)) return Fail("the program did not end");
    Say("      the program ended, exit code %lu", code);
    return true;
  }

  bool Install() {
    CPageView view;
    CProgram first;
    Step("Start Application.exe with no argument: no record, so the install options page");
    SayRecord(m_product);
    if (!StartProgram(first) || !WaitForPage(first, "install options", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "install_options");

    Step("Click Install Now: the install progress page at work");
    drive::ClickOn(::GetDlgItem(view.page, kInstallNow));
    if (!WaitForPage(first, "install progress", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "install_working");
    SayRecord(m_product);

    Step("Wait for the engine: the install progress page's finished look");
    if (!WaitForPage(first, "install progress", true, kEngineTimeout, &view)) return false;
    m_shots.Take(m_main, "install_finished");
    SayRecord(m_product);
    m_installDir = RecordedDir(m_product);
    if (m_installDir.empty()) return Fail("no installation record after the install");
    SayFiles(m_installDir);
    const std::wstring program = m_installDir + L"\\" + m_product.programName + L".exe";
    if (!Exists(program)) return Fail("the engine did not install " + Utf8(program));

    Step("Click Done: the installed program starts and the setup ends");
    drive::ClickOn(::GetDlgItem(view.page, kInstallDone));
    if (!WaitForEnd(first)) return false;
    HWND product = nullptr;
    if (!drive::WaitFor([&] { return (product = FindTopWindow(0, m_product.programName)) != nullptr; }, kStepTimeout))
      return Fail(Utf8(m_product.programName) + ".exe did not start");
    Say("      %s.exe runs (window \"%s\")", Utf8(m_product.programName).c_str(), Utf8(drive::WindowText(product)).c_str());
    m_shots.Take(product, "installed_program");
    return true;
  }

  bool Remove() {
    CPageView view;
    CProgram second;
    Step("Start Application.exe again with no argument: the record is there, so the uninstall confirmation page");
    if (!StartProgram(second) || !WaitForPage(second, "uninstall confirmation", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "uninstall_confirmation");

    Step("Click Uninstall: the uninstall progress page at work");
    drive::ClickOn(::GetDlgItem(view.page, kUninstall));
    if (!WaitForPage(second, "uninstall progress", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "uninstall_working");

    Step("Wait for the engine: the uninstall progress page's finished look");
    if (!WaitForPage(second, "uninstall progress", true, kEngineTimeout, &view)) return false;
    m_shots.Take(m_main, "uninstall_finished");
    SayRecord(m_product);
    SayFiles(m_installDir);
    const std::wstring companyDir = m_installDir.substr(0, m_installDir.find_last_of(L'\\'));
    Say("      company folder %s: %s", Utf8(companyDir).c_str(), Exists(companyDir) ? "kept" : "removed");
    const bool running = !drive::ProcessesNamed(m_product.programName + L".exe").empty();
    Say("      %s.exe: %s", Utf8(m_product.programName).c_str(), running ? "still running" : "stopped before the removal");
    if (!RecordedDir(m_product).empty()) return Fail("the record is still there after the removal");
    if (Exists(m_installDir)) return Fail("the product folder is still there after the removal");

    Step("Click Uninstall Done: the setup ends");
    drive::ClickOn(::GetDlgItem(view.page, kUninstallDone));
    if (!WaitForEnd(second)) return false;
    Say("walk: done: installed, started, removed");
    return true;
  }

  std::wstring m_package;
  CShots& m_shots;
  CProduct m_product;
  HWND m_main = nullptr;
  std::wstring m_installDir;
  int m_step = 0;
};

std::wstring AsFolder(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--prepare") return PrepareAdapterList(AsFolder(argv[2])) ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr, "usage: walkthrough --prepare <package> | walkthrough <package> <screenshot folder>\n");
    return 2;
  }
  const std::wstring package = AsFolder(argv[1]);
  if (!PrepareAdapterList(package)) return 1;
  CShots shots(argv[2]);
  return CWalk(package, shots).Run() ? 0 : 1;
}
