#include "app/ApplicationApp.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "app/ExecutableFolder.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "framework/Format.h"
#include "framework/Handles.h"
#include "framework/StartTrace.h"
#include "framework/System.h"
#include "framework/SystemLibrary.h"

namespace {

// "a.b.c.d" from the executable's own version record; empty when it has none.
std::wstring OwnFileVersion() {
  HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
  HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
  const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
  const DWORD size = found ? ::SizeofResource(nullptr, found) : 0;
  if (!bytes) return std::wstring();
  // The fixed part starts with its signature, on a 4-byte boundary.
  for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
    VS_FIXEDFILEINFO info;
    memcpy(&info, bytes + at, sizeof(info));
    if (info.dwSignature != 0xFEEF04BD) continue;
    return fw::Format(L"%u.%u.%u.%u", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                      HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
  }
  return std::wstring();
}

}  // namespace

std::wstring FullPathName(const std::wstring& name) {
  const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring path(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), needed, &path[0], nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  path.resize(length);
  return path;
}

std::wstring OwnModulePath() {
  return QueryGrowingText([](wchar_t* buffer, unsigned long capacity) -> unsigned long {
    return ::GetModuleFileNameW(nullptr, buffer, capacity);
  });
}

CApplicationApp::CApplicationApp(MainWindowRun runMainWindow) : m_pfnRunMainWindow(runMainWindow) {
  m_nRunMode = RUN_MODE_INSTALL;
  m_hEngineEvent = nullptr;
}

// The single-instance mutex is left to the system, which releases it when the process ends;
// the abort lock belongs to the main window.
CApplicationApp::~CApplicationApp() = default;

BOOL CApplicationApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);
  fw::StartMark(L"common controls registered");

  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, APPLICATION_INSTANCE_NAME);
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another copy runs: leave silently, without disturbing it (nor its log). A deployment tool
    // learns it from the exit code.
    if (mutex) ::CloseHandle(mutex);
    SetRunResult(exitcode::kAnotherInstance, L"another copy of the program runs");
    return FALSE;
  }
  // Any other outcome goes on; the handle stays open until the process ends.

  // Without the executable's own folder every package path would lean on the current
  // directory, up to the elevated start of the setup engine: end quietly instead.
  if (!InitDirectories()) {
    SetRunResult(exitcode::kFailed, L"the program's own folder is not known");
    return FALSE;
  }
  fw::StartMark(L"single-instance check, folders");
  // The licence dialog shows its text in a RichEdit20W control.
  fw::LoadSystemLibrary(L"riched20.dll");
  fw::StartMark(L"rich edit library loaded");
  m_language.LoadLanguage(m_strExeDir);
  fw::StartMark(L"language catalogue");
  LoadSettings();
  InitSkinPaths();
  fw::StartMark(L"settings, skin paths");

  std::vector<std::wstring> args;
  int argc = 0;
  if (LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc)) {
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    ::LocalFree(argv);
  }
  // Without the setting the command line is read as ever: only a first "-i" or "-u" counts.
  if (m_bUnattendedSwitches) m_unattended = ParseUnattendedSwitches(args);
  OpenRunLog();
  LogStart();
  fw::StartMark(L"run log opened");
  SetRunResult(exitcode::kUserLeft, L"ended before any setup engine ran");

  m_strRecordedInstallDir.clear();
  bool installed = IsInstalled() != FALSE;
  m_nRunMode = DecideRunMode(installed, args);
  std::wstring why = installed ? L"installation record found: " + m_strRecordedInstallDir : L"no installation record";
  if (args.size() > 1 && (args[1] == L"-i" || args[1] == L"-u")) why = L"command line " + args[1] + L", " + why;
  RunLog(L"run mode: %ls (%ls)", m_nRunMode == RUN_MODE_INSTALL ? L"install" : L"uninstall", why.c_str());

  fw::StartMark(L"installation record, run mode");
  if (m_pfnRunMainWindow) m_pfnRunMainWindow();
  RunLogClose();
  return FALSE;
}

int CApplicationApp::ExitInstance() { return RunExitCode(); }

void CApplicationApp::OpenRunLog() {
  if (m_unattended.hasLog && !m_unattended.log.empty()) {
    // A relative name means the folder the administrator started the program in.
    std::wstring path = FullPathName(m_unattended.log);
    if (!path.empty() && RunLogOpenFile(path)) return;
    // Logging never holds up the run: the usual place, saying why.
    const DWORD error = ::GetLastError();
    if (RunLogOpen(m_strTempDir, m_strSetupTitle)) RunLogFailure(L"making the log file " + m_unattended.log, error);
    return;
  }
  // Beside the engine's own log; a temporary folder that takes no file means no log.
  RunLogOpen(m_strTempDir, m_strSetupTitle);
}

void CApplicationApp::LogStart() {
  RunLog(L"Application.exe %ls, %ls", OwnFileVersion().c_str(), ::GetCommandLineW());
  RunLog(L"system: version code %d, 64-bit host: %ls", m_systemInfo.m_nOsVersion, RunLogYesNo(m_systemInfo.m_bWow64));
  const std::wstring settings = m_strExeDir + L"Setting\\Setting.ini";
  RunLog(L"settings: %ls%ls", settings.c_str(), fw::FileExists(settings) ? L"" : L" (not found: built-in defaults)");
  RunLog(L"language: %ls (language id 0x%04X), catalogue %ls%ls", m_language.m_strLanguageName.c_str(),
         static_cast<unsigned>(m_language.m_wLanguageId), g_strLanguageFile.c_str(),
         fw::FileExists(g_strLanguageFile) ? L"" : L" (not found: English texts)");
  RunLog(L"installation directory offered: %ls; temporary folder: %ls", m_strInstallDir.c_str(), m_strTempDir.c_str());
  if (m_engine.kind != EngineKind::DESCRIBED)
    RunLog(L"engine: [Engine] kind=%ls", m_engine.kindText.c_str());
  else if (!m_engine.kindText.empty())
    RunLog(L"engine: [Engine] kind=%ls is not a kind the program knows: the setup engine of Setup\\setup.exe",
           m_engine.kindText.c_str());
  if (!m_bUnattendedSwitches) {
    RunLog(L"unattended switches: off (setting unattended_switches)");
    return;
  }
  const UnattendedOptions& o = m_unattended;
  RunLog(L"unattended switches: on; %ls%ls%ls%ls%ls%ls", o.quiet ? L"/quiet " : L"", o.passive ? L"/passive " : L"",
         o.norestart ? L"/norestart (changes nothing) " : L"", o.hasDir ? (L"/dir=" + o.dir + L" ").c_str() : L"",
         o.hasLog ? (L"/log=" + o.log + L" ").c_str() : L"", o.Unattended() ? L"" : L"(interactive run)");
  for (const std::wstring& arg : o.unknown) RunLog(L"argument ignored: %ls", arg.c_str());
}

BOOL CApplicationApp::InitDirectories() {
  // However long the path: a cut one would name some other folder.
  m_strExeDir = ExecutableFolder(OwnModulePath());

  wchar_t programFiles[fw::kPathCapacity] = {};
  if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles)))
    m_strInstallDir = programFiles;
  else
    m_strInstallDir.clear();

  wchar_t temp[fw::kPathCapacity] = {};
  DWORD tempLength = ::GetTempPathW(fw::kPathCapacity, temp);
  m_strTempDir.assign(temp, tempLength < fw::kPathCapacity ? tempLength : 0);
  return m_strExeDir.empty() ? FALSE : TRUE;
}

BOOL CApplicationApp::IsInstalled() {
  m_strRecordedProductCode.clear();
  std::wstring keyPath =
      fw::FormatBounded(fw::kPathCapacity, L"SOFTWARE\\%ls\\%ls", m_strRegCompany.c_str(), m_strRegProduct.c_str());
  fw::CRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    return FALSE;

  // Room for the 259 characters and terminator the record's writer allows.
  wchar_t data[fw::kPathCapacity] = {};
  DWORD bytes = sizeof(data);
  if (::RegQueryValueExW(key.Get(), m_strRegInstallDirValue.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data), &bytes) != ERROR_SUCCESS)
    return FALSE;
  // The value need not carry its terminator; stop at the data's end in any case.
  size_t chars = bytes / sizeof(wchar_t);
  if (chars > fw::kPathCapacity - 1) chars = fw::kPathCapacity - 1;
  std::wstring text(data, chars);
  size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  m_strRecordedInstallDir = text;
  // An MSI package's product code, kept beside the directory for its removal.
  wchar_t code[fw::kPathCapacity] = {};
  DWORD codeBytes = sizeof(code) - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(key.Get(), L"ProductCode", nullptr, &type, reinterpret_cast<BYTE*>(code), &codeBytes) ==
          ERROR_SUCCESS &&
      type == REG_SZ)
    m_strRecordedProductCode.assign(code, wcsnlen(code, codeBytes / sizeof(wchar_t)));
  return TRUE;
}
