// Whole installs and removals: the real program in a scratch package folder driven with the
// mouse, the stand-in setup engine beside it, and what each run leaves in the registry and on
// disk: the installation record, the installed files, the folders after a removal, the product
// program started at the end, the next start's mode. Also every way an engine run can go wrong,
// leaving through the exit prompt while the engine works, launches that fail, and the running
// product program that an install or a removal stops first.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::ClickOn;
using e2e::CRun;
using e2e::Page;
using e2e::Visible;
using e2e::WaitFor;

// Control ids of the pages and prompts.
constexpr int kInstallNow = IDC_BTN_INSTALL, kChooseDir = IDC_LBL_SELECT_DIR, kInstalling = IDC_LBL_INSTALLING,
              kDone = IDC_BTN_DONE;
constexpr int kUninstall = IDC_BTN_UNINSTALL, kUninstallCancel = IDC_BTN_UNINSTALL_CANCEL,
              kUninstalling = IDC_LBL_UNINSTALLING, kUninstallDone = IDC_BTN_UNINSTALL_DONE;
constexpr int kClose = IDC_BTN_CLOSE, kExitQuestion = IDC_LBL_EXIT_QUESTION, kOk = IDC_BTN_OK,
              kExitCancel = IDC_BTN_EXIT_CANCEL, kNotice = IDC_LBL_NOTICE;

// How long the stand-in engine works in an ordinary run; a run whose working look is checked
// holds its engine at work until the test releases it (CScene::Hold).
constexpr int kWork = 2000;
// Generous bounds for what takes a moment: a whole engine run, the end of the program.
constexpr DWORD kRunTimeout = 30000;
constexpr DWORD kEndTimeout = e2e::kExitTimeout;

const wchar_t* const kDriverFiles[] = {L"netadapter.inf", L"netadapter.sys", L"netadapter.cat"};

// The names a package's settings give: registry and folders, the record's value, the program.
struct Names {
  const wchar_t* company;
  const wchar_t* product;
  const wchar_t* program;
  const wchar_t* value;
};
const Names kDemo{L"Morva", L"KorbiNet", L"KorbiNet", L"InstallDir"};
const Names kOther{L"Tessera Labs", L"Lumen Link", L"Lumen", L"Location"};
// Names beyond ASCII, and a program name with a blank.
const Names kWide{L"T\u00f6rnqvist", L"Lumen \u7f51\u5361", L"Lumen Go", L"InstallDir"};

std::string Narrow(const std::wstring& text) {
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
  if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
  return out;
}

std::wstring ImagePath(HANDLE process) {
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  return ::QueryFullProcessImageNameW(process, 0, path, &size) ? path : L"";
}

bool Ended(HANDLE process, DWORD milliseconds, DWORD* code = nullptr) {
  if (::WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return false;
  if (code) ::GetExitCodeProcess(process, code);
  return true;
}

HWND WaitForWindowWith(CRun& run, int id) {
  HWND window = nullptr;
  WaitFor([&] { return (window = drive::WindowWith(run.App().Pid(), run.Main(), id)) != nullptr; });
  return window;
}

// The progress page of an operation: hidden, at work (status text, no Done), or finished
// (Done, no status text).
enum class Look { Hidden, Working, Finished };

Look LookOf(HWND main, bool install) {
  HWND page = Page(main, install ? kInstalling : kUninstalling);
  if (!Visible(page)) return Look::Hidden;
  const bool done = Visible(::GetDlgItem(page, install ? kDone : kUninstallDone));
  const bool status = Visible(::GetDlgItem(page, install ? kInstalling : kUninstalling));
  if (done && !status) return Look::Finished;
  if (!done && status) return Look::Working;
  return Look::Hidden;  // half of each: no look at all
}

bool WaitForLook(CRun& run, bool install, Look look, DWORD milliseconds) {
  return WaitFor([&] { return LookOf(run.Main(), install) == look; }, milliseconds);
}

// The user begins the operation of the page shown: Install Now, or Uninstall.
void ClickOperation(CRun& run, bool install) {
  ClickOn(install ? ::GetDlgItem(Page(run.Main(), kInstallNow), kInstallNow)
                  : ::GetDlgItem(Page(run.Main(), kUninstallCancel), kUninstall));
}

// The exit prompt through the main window's close button, answered with OK or Cancel.
void AnswerExitPrompt(CRun& run, bool confirm) {
  ClickOn(::GetDlgItem(run.Main(), kClose));
  HWND prompt = WaitForWindowWith(run, kExitQuestion);
  ASSERT_TRUE(prompt) << "no exit prompt";
  ClickOn(::GetDlgItem(prompt, confirm ? kOk : kExitCancel));
}

// One scene of a test: a scratch package with its settings, the stand-in engine's behaviour, and
// what the runs leave behind, cleared at the start and at the end: the record's keys, the
// installed folders, the programs the runs started.
class CScene {
 public:
  explicit CScene(const Names& names = kDemo) : m_names(names) {
    m_exe = m_package.Exe();
    m_engineDir = m_package.Dir() + L"Setup\\";
    Clear();
    for (const wchar_t* name : {L"setup.exe", L"program.exe"}) m_watched.push_back(name);
    m_watched.push_back(std::wstring(m_names.program) + L".exe");
    for (const std::wstring& name : m_watched)
      for (DWORD pid : drive::ProcessesNamed(name)) m_before.insert(pid);
    // A supported adapter is plugged in: Wine's own bus device is in the list.
    m_package.WriteFile(L"Setting\\HWID.ini", "USB\\VID_FFFF&PID_FFFE\r\nROOT\\WINE\\WINEBUS\r\n");
    // The package's settings file is UTF-16; the system's writer keeps it so.
    const std::wstring settings = m_package.Dir() + L"Setting\\Setting.ini";
    ::WritePrivateProfileStringW(L"Setting", L"register_company", m_names.company, settings.c_str());
    ::WritePrivateProfileStringW(L"Setting", L"register_product", m_names.product, settings.c_str());
    ::WritePrivateProfileStringW(L"Setting", L"program_name", m_names.program, settings.c_str());
    ::WritePrivateProfileStringW(L"Setting", L"register_install_dir", m_names.value, settings.c_str());
    ::WritePrivateProfileStringW(L"Setting", L"register_guid", Guid().c_str(), settings.c_str());
    Behave("normal", kWork);
  }
  ~CScene() {
    EndStartedPrograms();
    Clear();
  }
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  e2e::CScratchPackage& Package() { return m_package; }
  std::wstring DefaultDir() const { return drive::ProgramFilesFolder() + L"\\" + m_names.company + L"\\" + m_names.product; }
  std::wstring CompanyDir() const { return drive::ProgramFilesFolder() + L"\\" + m_names.company; }
  // A folder the user may choose, made for the scene.
  std::wstring ChosenRoot() const {
    std::wstring root = L"C:\\installui_e2e_chosen_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(root.c_str(), nullptr);
    return root;
  }
  std::wstring KeyPath() const { return std::wstring(L"Software\\") + m_names.company + L"\\" + m_names.product; }
  std::wstring ProgramFile() const { return std::wstring(m_names.program) + L".exe"; }

  void Behave(const char* mode, int milliseconds) {
    drive::WriteFile(m_engineDir + L"setup_behaviour.ini", std::string("[behaviour]\r\nmode=") + mode +
                                                             "\r\nduration_ms=" + std::to_string(milliseconds) + "\r\n");
  }
  // The engine works until Release: what is checked while it works never races its run.
  void Hold(const char* mode = "normal") {
    ::DeleteFileW(HoldFile().c_str());
    drive::WriteFile(m_engineDir + L"setup_behaviour.ini", std::string("[behaviour]\r\nmode=") + mode +
                                                             "\r\nhold=" + drive::Utf8(HoldFile()) + "\r\n");
  }
  bool Release() const { return drive::WriteFile(HoldFile(), "go"); }

  // The package one folder down, in <package>\app\, without its Setup folder; the engine and
  // its payload lie in <package>, the parent folder of the program's.
  void MoveEngineToParentFolder() {
    const std::wstring dir = m_package.Dir();
    ::CreateDirectoryW((dir + L"app").c_str(), nullptr);
    ::CopyFileW((dir + L"Application.exe").c_str(), (dir + L"app\\Application.exe").c_str(), FALSE);
    for (const wchar_t* folder : {L"Setting", L"Skin", L"Languages"})
      e2e::CopyTree(dir + folder, dir + L"app\\" + folder);
    ::CopyFileW((dir + L"Setup\\setup.exe").c_str(), (dir + L"setup.exe").c_str(), FALSE);
    e2e::CopyTree(dir + L"Setup\\payload", dir + L"payload");
    e2e::DeleteTree(dir + L"Setup");
    m_exe = dir + L"app\\Application.exe";
    m_engineDir = dir;
    Behave("normal", kWork);
  }

  // The engine only in the folder a real engine keeps for removals, named after the product
  // code: <Program Files>\InstallShield Installation Information\{<guid>}\, with the package's
  // settings beside it.
  void MoveEngineToInstallShieldFolder() {
    const std::wstring dir = m_package.Dir();
    const std::wstring folder = InstallShieldFolder();
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    ::CopyFileW((dir + L"Setup\\setup.exe").c_str(), (folder + L"\\setup.exe").c_str(), FALSE);
    e2e::CopyTree(dir + L"Setting", folder + L"\\Setting");
    ::DeleteFileW((dir + L"Setup\\setup.exe").c_str());
    m_engineDir = folder + L"\\";
    Behave("normal", kWork);
  }

  std::unique_ptr<CRun> Start(const wchar_t* arguments = L"") {
    auto run = std::make_unique<CRun>(m_exe, arguments);
    return run->Up() ? std::move(run) : nullptr;
  }

  bool Record(std::wstring* dir = nullptr) const {
    const std::wstring recorded = drive::RecordedDir({m_names.company, m_names.product, m_names.value, m_names.program});
    if (dir) *dir = recorded;
    return !recorded.empty();
  }
  bool KeyExists(const std::wstring& path) const {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
  }

  // What the engine installs into `dir`: the product program and the driver files.
  bool HasProductFiles(const std::wstring& dir) const {
    if (!drive::Exists(dir + L"\\" + ProgramFile())) return false;
    for (const wchar_t* file : kDriverFiles)
      if (!drive::Exists(dir + L"\\" + file)) return false;
    return true;
  }

  // The state an earlier install leaves: the record naming `dir`, and in it the installed files
  // and one the product made itself.
  void PlantInstallation(const std::wstring& dir) const {
    ::SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
    const std::wstring payload = m_engineDir + L"payload\\";
    ::CopyFileW((payload + L"program.exe").c_str(), (dir + L"\\" + ProgramFile()).c_str(), FALSE);
    for (const wchar_t* file : kDriverFiles) ::CopyFileW((payload + file).c_str(), (dir + L"\\" + file).c_str(), FALSE);
    ::CloseHandle(::CreateFileW((dir + L"\\user.cfg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::RegSetValueExW(key, m_names.value, 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                     static_cast<DWORD>((dir.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
  }

  // A process named `file` started by a run of this scene (not running before it).
  HANDLE OpenStarted(const std::wstring& file) const {
    for (DWORD pid : drive::ProcessesNamed(file))
      if (!m_before.count(pid))
        if (HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid))
          return process;
    return nullptr;
  }
  // The engine the program started, as soon as it runs.
  HANDLE WaitForEngine() const {
    HANDLE engine = nullptr;
    WaitFor([&] { return (engine = OpenStarted(L"setup.exe")) != nullptr; }, kRunTimeout);
    return engine;
  }

  // The program's own log of its last run (UTF-8).
  std::string RunLogText() const {
    return drive::ReadFile(drive::TempFolder() + m_names.company + L"_" + m_names.product + L"_Setup.log");
  }

  // The exit code of the engine's process once it has ended, as the program's own log tells it.
  bool EngineExitCode(DWORD* code) const {
    const std::string log = RunLogText();
    const std::string marker = "process ended with exit code ";
    size_t at = log.find(marker);
    if (at == std::string::npos) return false;
    *code = static_cast<DWORD>(std::strtoul(log.c_str() + at + marker.size(), nullptr, 10));
    return true;
  }

  // The product program running from `dir` (a copy of it when it is not there).
  HANDLE StartRunningCopy(const std::wstring& dir) {
    ::CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring exe = dir + L"\\" + ProgramFile();
    ::CopyFileW((m_engineDir + L"payload\\program.exe").c_str(), exe.c_str(), TRUE);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;  // out of the way of the clicks
    PROCESS_INFORMATION pi{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
      return nullptr;
    ::CloseHandle(pi.hThread);
    ::WaitForInputIdle(pi.hProcess, 5000);
    return pi.hProcess;
  }

 private:
  static std::wstring Guid() {
    wchar_t tail[16] = {};
    ::wsprintfW(tail, L"%012lX", ::GetCurrentProcessId());
    return std::wstring(L"E2E0D1A5-0000-4000-8000-") + tail;
  }
  std::wstring HoldFile() const { return m_package.Dir() + L"release"; }
  static std::wstring InstallShieldFolder() {
    return drive::ProgramFilesFolder() + L"\\InstallShield Installation Information\\{" + Guid() + L"}";
  }
  void Clear() const {
    e2e::DeleteTree(InstallShieldFolder());
    ::RemoveDirectoryW((drive::ProgramFilesFolder() + L"\\InstallShield Installation Information").c_str());  // when empty
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\") + m_names.company).c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\") + m_names.company).c_str());
    e2e::DeleteTree(CompanyDir());
    e2e::DeleteTree(L"C:\\installui_e2e_chosen_" + std::to_wstring(::GetCurrentProcessId()));
  }
  // The engines and product programs the runs started and left running.
  void EndStartedPrograms() const {
    for (const std::wstring& name : m_watched)
      for (DWORD pid : drive::ProcessesNamed(name)) {
        if (m_before.count(pid)) continue;
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
          ::TerminateProcess(process, 1);
          ::WaitForSingleObject(process, 5000);
          ::CloseHandle(process);
        }
      }
  }

  e2e::CScratchPackage m_package;
  Names m_names;
  std::wstring m_exe;
  std::wstring m_engineDir;
  std::vector<std::wstring> m_watched;
  std::set<DWORD> m_before;
};

// The user chooses `folder` in the folder browser the directory link opens.
void ChooseFolder(CRun& run, const std::wstring& folder) {
  EXPECT_EQ(drive::ChooseFolder(run.App().Pid(), run.Main(), ::GetDlgItem(Page(run.Main(), kInstallNow), kChooseDir),
                                folder),
            "");
}

// Starts the program again: which page it offers.
void ExpectNextStart(CScene& scene, bool installMode) {
  std::unique_ptr<CRun> next = scene.Start();
  ASSERT_TRUE(next) << "the program does not start again";
  EXPECT_TRUE(Visible(Page(next->Main(), installMode ? kInstallNow : kUninstallCancel)))
      << "next start in " << (installMode ? "install" : "uninstall") << " mode";
}

TEST(Run, InstallThenDoneStartsTheProduct) {
  const struct {
    const char* name;
    Names names;
    bool choose;          // a folder chosen in the browser, not the default one
    const wchar_t* below;  // the chosen folder lies that far below the scene's folder
    bool product;         // the product program is there when the user presses Done
  } cases[] = {
      {"demo names, default folder", kDemo, false, L"", true},
      {"other names, chosen folder", kOther, true, L"", true},
      {"a chosen folder deep enough for a record of over 129 characters", kOther, true,
       L"\\a folder name long enough to push the installation directory well past half of a path's room", true},
      {"names beyond ASCII", kWide, false, L"", true},
      {"the product program gone before Done: nothing started", kOther, false, L"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(c.names);
    scene.Hold();
    std::wstring expected = scene.DefaultDir();
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    if (c.choose) {
      const std::wstring root = scene.ChosenRoot() + c.below;
      ASSERT_TRUE(::CreateDirectoryW(root.c_str(), nullptr) || !*c.below);
      ChooseFolder(*run, root);
      expected = root + L"\\" + c.names.company + L"\\" + c.names.product;
      if (*c.below) {
        ASSERT_GT(expected.size(), 129u);
      }
    }
    ClickOn(::GetDlgItem(Page(run->Main(), kInstallNow), kInstallNow));
    ASSERT_TRUE(WaitForLook(*run, true, Look::Working, e2e::kStepTimeout)) << "no working look";
    EXPECT_FALSE(Visible(Page(run->Main(), kInstallNow)));
    const bool shoot = &c == &cases[0];
    if (shoot) e2e::SaveScreenshot(run->Main(), L"run_install_working");
    ASSERT_TRUE(scene.Release());
    ASSERT_TRUE(WaitForLook(*run, true, Look::Finished, kRunTimeout)) << "no finished look";
    if (shoot) e2e::SaveScreenshot(run->Main(), L"run_install_finished");
    std::wstring recorded;
    EXPECT_TRUE(scene.Record(&recorded));
    EXPECT_EQ(Narrow(recorded), Narrow(expected));
    EXPECT_TRUE(scene.HasProductFiles(expected));

    if (!c.product) {
      ASSERT_TRUE(::DeleteFileW((expected + L"\\" + scene.ProgramFile()).c_str()));
    }
    ClickOn(::GetDlgItem(Page(run->Main(), kInstalling), kDone));
    DWORD code = 99;
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code)) << "Done ends the program";
    EXPECT_EQ(code, 0u);
    HANDLE product = nullptr;
    EXPECT_EQ(WaitFor([&] { return (product = scene.OpenStarted(scene.ProgramFile())) != nullptr; },
                      c.product ? kEndTimeout : 0),  // started before the program ends, or never
              c.product)
        << "Done starts the product";
    if (product) {
      EXPECT_EQ(Narrow(ImagePath(product)), Narrow(expected + L"\\" + scene.ProgramFile()));
      ::CloseHandle(product);
    }
    ExpectNextStart(scene, false);
  }
}

TEST(Run, RemovalDeletesTheRecordAndTheLeftoverFolders) {
  const struct {
    const char* name;
    Names names;
    bool chosen;             // installed below a folder the user chose, not Program Files
    const wchar_t* sibling;  // another product of the company beside it; null: none
    bool lowerCase;          // the recorded product folder differs from the product's name in case
    const wchar_t* shot;     // a screenshot of the finished look; null: none
    const char* kept;        // the log's line for a folder kept, after "folder kept: "; null: none
  } cases[] = {
      {"demo names: product and company folders go", kDemo, false, nullptr, false, L"run_uninstall_finished", nullptr},
      {"other names in a chosen folder: the chosen folder stays", kOther, true, nullptr, false, nullptr, nullptr},
      {"a sibling product keeps the company folder", kOther, false, L"Other Product", false, nullptr,
       "is not an empty folder"},
      {"a product folder named in other case stays", kDemo, false, nullptr, true, nullptr, "is no folder named KorbiNet"},
      {"names beyond ASCII", kWide, false, nullptr, false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(c.names);
    const std::wstring base = c.chosen ? scene.ChosenRoot() : drive::ProgramFilesFolder();
    const std::wstring company = base + L"\\" + c.names.company;
    std::wstring product = c.names.product;
    if (c.lowerCase) std::transform(product.begin(), product.end(), product.begin(), [](wchar_t ch) { return static_cast<wchar_t>(std::towlower(ch)); });
    const std::wstring dir = company + L"\\" + product;
    scene.PlantInstallation(dir);
    if (c.sibling) ::CreateDirectoryW((company + L"\\" + c.sibling).c_str(), nullptr);
    scene.Hold();

    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    HWND offer = Page(run->Main(), kUninstallCancel);
    ASSERT_TRUE(Visible(offer)) << "a recorded installation starts in uninstall mode";
    ClickOn(::GetDlgItem(offer, kUninstall));
    ASSERT_TRUE(WaitForLook(*run, false, Look::Working, e2e::kStepTimeout)) << "no working look";
    ASSERT_TRUE(scene.Release());
    ASSERT_TRUE(WaitForLook(*run, false, Look::Finished, kRunTimeout)) << "no finished look";
    if (c.shot) e2e::SaveScreenshot(run->Main(), c.shot);

    EXPECT_FALSE(scene.Record()) << "the value is deleted";
    EXPECT_TRUE(scene.KeyExists(scene.KeyPath())) << "the product key stays";
    EXPECT_TRUE(scene.KeyExists(std::wstring(L"Software\\") + c.names.company)) << "the company key stays";
    EXPECT_FALSE(scene.HasProductFiles(dir) || drive::Exists(dir + L"\\" + scene.ProgramFile())) << "the engine removed its files";
    EXPECT_EQ(drive::Exists(dir), c.lowerCase);
    EXPECT_EQ(drive::Exists(company), c.lowerCase || c.sibling != nullptr);
    if (c.sibling) {
      EXPECT_TRUE(drive::Exists(company + L"\\" + c.sibling));
    }
    EXPECT_TRUE(drive::Exists(base)) << "never above the company folder";
    const std::string log = scene.RunLogText();
    if (c.kept) {
      EXPECT_NE(log.find("folder kept: "), std::string::npos) << log;
      EXPECT_NE(log.find(c.kept), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("folder kept: "), std::string::npos) << log;
    }

    ClickOn(::GetDlgItem(Page(run->Main(), kUninstalling), kUninstallDone));
    DWORD code = 99;
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code)) << "Uninstall Done ends the program";
    EXPECT_EQ(code, 0u);
    ExpectNextStart(scene, true);
  }
}

// The user leaves through the exit prompt while the engine works.
TEST(Run, ExitPromptWhileTheEngineWorks) {
  enum Until { kAtOnce, kEngineEnded, kFinished };
  const struct {
    const char* name;
    bool install;
    const char* mode;
    Until until;  // how long the prompt stays open before it is answered
    bool confirm;
    bool stops;   // the engine the program started is stopped
    bool record;  // afterwards
    bool files;
    DWORD code;   // the program's exit code when confirmed
  } cases[] = {
      {"install, confirmed: aborted, no record", true, "normal", kAtOnce, true, true, false, false, 1602},
      {"removal, confirmed: aborted, record and files stay", false, "normal", kAtOnce, true, true, true, true, 1602},
      {"install, declined: the engine runs on", true, "normal", kAtOnce, false, false, true, true, 0},
      {"removal, declined: the engine runs on", false, "normal", kAtOnce, false, false, false, false, 0},
      // The finished notice came before the work: still an interrupted run.
      {"install, notice first, confirmed: aborted", true, "notice-first", kAtOnce, true, true, false, false, 1602},
      {"removal, notice first, confirmed: aborted", false, "notice-first", kAtOnce, true, true, true, true, 1602},
      {"install, a notice with wParam 2 first, confirmed: aborted", true, "wparam2-first", kAtOnce, true, true, false,
       false, 1602},
      // The started process has ended and its child works on: nothing to stop, the record stays,
      // and a run that ended without its notice is not known to be done.
      {"install, confirmed while a child of the engine works", true, "child-notice", kEngineEnded, true, false, true,
       false, 1603},
      // The run finishes behind the open prompt: what it did stands.
      {"install, confirmed after the run finished", true, "normal", kFinished, true, false, true, true, 0},
      {"removal, confirmed after the run finished", false, "normal", kFinished, true, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(kOther);
    // At work until the prompt has been answered, or until the run is to finish behind it.
    scene.Hold(c.mode);
    const std::wstring dir = scene.DefaultDir();
    if (!c.install) scene.PlantInstallation(dir);
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    ClickOperation(*run, c.install);
    ASSERT_TRUE(WaitForLook(*run, c.install, Look::Working, e2e::kStepTimeout));
    HANDLE engine = scene.WaitForEngine();
    ASSERT_TRUE(engine) << "the engine does not run";

    ClickOn(::GetDlgItem(run->Main(), kClose));
    HWND prompt = WaitForWindowWith(*run, kExitQuestion);
    ASSERT_TRUE(prompt) << "no exit prompt";
    DWORD code = 99;
    if (c.until == kEngineEnded) {
      EXPECT_TRUE(WaitFor([&] { return scene.EngineExitCode(&code); }, kRunTimeout)) << "the started process ends";
    } else if (c.until == kFinished) {
      ASSERT_TRUE(scene.Release());
      EXPECT_TRUE(WaitForLook(*run, c.install, Look::Finished, kRunTimeout)) << "the run finishes behind the prompt";
    }
    ClickOn(::GetDlgItem(prompt, c.confirm ? kOk : kExitCancel));

    if (c.confirm) {
      DWORD exitCode = 99;
      EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &exitCode)) << "the program ends";
      EXPECT_EQ(exitCode, c.code);
      if (c.stops) {
        EXPECT_TRUE(Ended(engine, kEndTimeout, &code)) << "the engine is stopped";
        EXPECT_EQ(code, 0u);
      } else if (c.until == kEngineEnded) {
        HANDLE child = scene.OpenStarted(L"setup.exe");
        EXPECT_TRUE(child && !Ended(child, 0)) << "what the program did not start runs on";
        if (child) ::CloseHandle(child);
      }
    } else {
      EXPECT_TRUE(e2e::NoPrompt(run->Main()));
      EXPECT_TRUE(e2e::Settle(run->Main()));
      EXPECT_FALSE(run->App().WaitForExit(0)) << "the program runs on";
      EXPECT_FALSE(Ended(engine, 0)) << "and so does the engine";
      EXPECT_EQ(LookOf(run->Main(), c.install), Look::Working);
      ASSERT_TRUE(scene.Release());
      EXPECT_TRUE(WaitForLook(*run, c.install, Look::Finished, kRunTimeout)) << "and the engine's run finishes";
    }
    EXPECT_EQ(scene.Record(), c.record);
    EXPECT_EQ(scene.HasProductFiles(dir), c.files);
    if (!c.install) {
      EXPECT_EQ(drive::Exists(dir), c.files) << "the folders go with a removal";
    }
    if (c.confirm) {
      run.reset();
      ExpectNextStart(scene, !c.record);
    }
    ::CloseHandle(engine);
  }
}

// Every way the stand-in engine can misbehave. A run that does not finish by itself stays in
// its working look until the user leaves through the exit prompt, which always ends the program.
TEST(Run, EngineMisbehaviours) {
  const struct {
    const char* mode;
    bool install;
    bool finishes;   // the finished look comes by itself
    bool stopped;    // the engine still runs when the user leaves and is stopped (aborted)
    bool crashes;    // the engine ends with a non-zero exit code
    bool record;     // the record afterwards
    bool files;      // the product's files afterwards
  } cases[] = {
      {"no-notice", true, false, false, false, true, true},
      {"notice-first", true, true, false, false, true, true},
      {"child-notice", true, true, false, false, true, true},
      {"hang", true, false, true, false, false, false},
      {"crash", true, false, false, true, true, false},
      {"wparam2-first", true, true, false, false, true, true},
      // Removals: a run that ended without its notice still counts as a removal once the user
      // leaves; one the user stopped keeps everything.
      {"no-notice", false, false, false, false, false, false},
      {"crash", false, false, false, true, false, false},
      {"hang", false, false, true, false, true, true},
      {"notice-first", false, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.install ? "install, " : "removal, ") + c.mode);
    CScene scene(c.install ? kDemo : kOther);
    scene.Behave(c.mode, kWork);
    const std::wstring dir = scene.DefaultDir();
    if (!c.install) scene.PlantInstallation(dir);
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    ClickOperation(*run, c.install);
    ASSERT_TRUE(WaitForLook(*run, c.install, Look::Working, e2e::kStepTimeout));
    if (c.finishes) {
      ASSERT_TRUE(WaitForLook(*run, c.install, Look::Finished, kRunTimeout));
      // Only once the engine has done its work.
      EXPECT_EQ(scene.HasProductFiles(dir), c.install);
    } else {
      HANDLE engine = nullptr;
      DWORD code = 0;
      if (c.stopped) {
        engine = scene.WaitForEngine();
        ASSERT_TRUE(engine);
      } else {
        // A crashing engine may be gone before this test sees it: its end is in the program's log.
        EXPECT_TRUE(WaitFor([&] { return scene.EngineExitCode(&code); }, kRunTimeout)) << "the engine ends";
        EXPECT_EQ(code != 0, c.crashes) << code;
      }
      // Judged once the main window has taken a repaint asked after the engine's end was logged.
      EXPECT_TRUE(e2e::Settle(run->Main()));
      EXPECT_EQ(LookOf(run->Main(), c.install), Look::Working) << "without a notice the run is not over";
      if (engine) {
        EXPECT_FALSE(Ended(engine, 0)) << "the hanging engine runs on";
      }
      AnswerExitPrompt(*run, true);
      DWORD exitCode = 99;
      EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &exitCode)) << "the exit prompt always ends the program";
      // Stopped by the user, or ended by itself without its notice: the run is not known to be done.
      EXPECT_EQ(exitCode, c.stopped ? 1602u : 1603u);
      if (engine) {
        EXPECT_TRUE(Ended(engine, kEndTimeout, &code));
        EXPECT_EQ(code, 0u);
        ::CloseHandle(engine);
      }
    }
    EXPECT_EQ(scene.Record(), c.record);
    EXPECT_EQ(scene.HasProductFiles(dir), c.files);
    if (!c.install) {
      EXPECT_EQ(drive::Exists(dir), c.files) << "the folders go with a removal";
    }
  }
}

// Where the engine is looked for, and a launch that fails: its notice, then the end of the run.
TEST(Run, EngineLaunch) {
  enum Engine { kNowhere, kParentFolder, kInstallShieldFolder };
  const struct {
    const char* name;
    bool install;
    Engine engine;          // where the only engine lies
    bool leaveByPrompt;     // the user leaves through the exit prompt while the notice is open
    const wchar_t* notice;  // its text, in the demo's English wording; null: the engine runs
  } cases[] = {
      {"install without Setup\\setup.exe", true, kNowhere, false, L"Cannot start the install program!"},
      {"install, exit prompt over the notice", true, kNowhere, true, L"Cannot start the install program!"},
      {"removal without any engine", false, kNowhere, false, L"Cannot start the uninstall program!"},
      {"install never looks in the parent folder", true, kParentFolder, false, L"Cannot start the install program!"},
      {"removal with the engine in the parent folder", false, kParentFolder, false, nullptr},
      {"removal with the engine kept under the product code", false, kInstallShieldFolder, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(kOther);
    const std::wstring dir = scene.DefaultDir();
    if (!c.install) scene.PlantInstallation(dir);
    if (c.engine == kParentFolder) {
      scene.MoveEngineToParentFolder();
    } else if (c.engine == kInstallShieldFolder) {
      scene.MoveEngineToInstallShieldFolder();
    } else {
      ASSERT_TRUE(::DeleteFileW((scene.Package().Dir() + L"Setup\\setup.exe").c_str()));
    }
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    ClickOperation(*run, c.install);
    if (c.notice) {
      HWND notice = WaitForWindowWith(*run, kNotice);
      ASSERT_TRUE(notice) << "no notice";
      EXPECT_EQ(e2e::WindowText(::GetDlgItem(notice, kNotice)), c.notice);
      // It has no owner, yet it shows over the wizard, not in a corner of the screen.
      RECT wizard{}, box{};
      ::GetWindowRect(run->Main(), &wizard);
      ::GetWindowRect(notice, &box);
      const POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
      EXPECT_TRUE(::PtInRect(&wizard, middle)) << "the notice is at " << box.left << "," << box.top;
      // The notice is up as the user sees it: shown, activated and painted.
      EXPECT_TRUE(e2e::Settle(run->Main()));
      EXPECT_TRUE(e2e::Settle(notice));
      HWND prompt = nullptr;
      bool taken = false;
      if (c.leaveByPrompt) {
        // The system's close command: the notice may cover the close button.
        ::PostMessageW(run->Main(), WM_CLOSE, 0, 0);
        prompt = WaitForWindowWith(*run, kExitQuestion);
        ASSERT_TRUE(prompt);
        taken = ClickOn(::GetDlgItem(prompt, kOk));
      } else {
        EXPECT_FALSE(run->App().WaitForExit(0)) << "the program waits for the notice";
        taken = ClickOn(::GetDlgItem(notice, kOk));
      }
      DWORD code = 99;
      EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code))
          << "then it ends; click taken: " << taken << ", notice shown: " << Visible(notice)
          << ", prompt shown: " << Visible(prompt) << "\nthe program's log:\n"
          << scene.RunLogText();
      EXPECT_EQ(code, 1603u) << "the engine could not be started";
      EXPECT_EQ(scene.Record(), !c.install) << "an install's record is withdrawn, a removal's kept";
      EXPECT_EQ(scene.HasProductFiles(dir), !c.install);
    } else {
      ASSERT_TRUE(WaitForLook(*run, c.install, Look::Finished, kRunTimeout));
      EXPECT_FALSE(scene.Record());
      EXPECT_FALSE(drive::Exists(dir));
    }
  }
}

// A running copy of the product program is stopped before the engine starts; the program never
// stops itself or its engine, whatever the product program is called.
TEST(Run, RunningProductIsStoppedFirst) {
  enum Copy { kNone, kElsewhere, kInstalled };
  const struct {
    const char* name;
    bool install;
    const wchar_t* program;
    Copy copy;  // where a copy of the product program runs, started after the front end
  } cases[] = {
      {"install", true, L"Lumen", kElsewhere},
      {"removal", false, L"Lumen", kElsewhere},
      {"removal while it runs from the installation folder", false, L"Lumen", kInstalled},
      {"installing again while it runs from the installation folder", true, L"Lumen", kInstalled},
      {"named like the front end", true, L"Application", kElsewhere},
      {"named like the front end, no other copy", true, L"Application", kNone},
      {"named like the engine", true, L"setup", kElsewhere},
      {"named like the engine, removal", false, L"setup", kElsewhere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(Names{kOther.company, kOther.product, c.program, kOther.value});
    const std::wstring dir = scene.DefaultDir();
    if (!c.install || c.copy == kInstalled) scene.PlantInstallation(dir);
    // Installing again over a recorded installation is asked for on the command line.
    std::unique_ptr<CRun> run = scene.Start(c.install ? L"-i" : L"");
    ASSERT_TRUE(run);
    HANDLE running = nullptr;
    if (c.copy != kNone) {
      running = scene.StartRunningCopy(c.copy == kInstalled ? dir : scene.Package().Dir() + L"running");
      ASSERT_TRUE(running);
      EXPECT_FALSE(Ended(running, 0));
    }
    ClickOperation(*run, c.install);
    if (running) {
      DWORD code = 99;
      EXPECT_TRUE(Ended(running, kRunTimeout, &code)) << "the running copy is stopped";
      EXPECT_EQ(code, 0u);
      ::CloseHandle(running);
    }
    EXPECT_TRUE(WaitForLook(*run, c.install, Look::Finished, kRunTimeout)) << "the run goes on to its end";
    EXPECT_FALSE(run->App().WaitForExit(0)) << "the front end runs on";
    EXPECT_EQ(scene.Record(), c.install);
    EXPECT_EQ(scene.HasProductFiles(dir), c.install);
    EXPECT_EQ(drive::Exists(dir), c.install);
  }
}

// The user's whole road, install then removal, with the temporary folder (and so the package,
// the engine's log and its response file) in a path with blanks and letters beyond ASCII, as on
// many real systems: the engine's command lines must quote them whole.
// Each text appears on some line of the log, every line stamped with the time.
void ExpectLogLines(const std::string& log, std::initializer_list<const char*> texts) {
  ASSERT_FALSE(log.empty()) << "no log";
  for (const char* text : texts) EXPECT_NE(log.find(text), std::string::npos) << "the log lacks: " << text << "\n" << log;
  for (size_t line = log.find('\n'); line != std::string::npos && line + 1 < log.size(); line = log.find('\n', line + 1))
    EXPECT_TRUE(log[line + 1] == '2' && log.compare(line + 5, 1, "-") == 0) << "an unstamped line at " << line;
}

TEST(Run, InstallAndRemoveUnderFoldersWithBlanks) {
  const std::wstring temp = L"C:\\installui e2e temp \u00e9t\u00e9 " + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(temp.c_str(), nullptr));
  {
    e2e::CScopedEnvironment tmp(L"TMP", temp);
    e2e::CScopedEnvironment tmpAlso(L"TEMP", temp);
    CScene scene(kWide);
    ASSERT_EQ(scene.Package().Dir().compare(0, temp.size(), temp), 0);
    const std::wstring dir = scene.DefaultDir();
    {
      std::unique_ptr<CRun> run = scene.Start();
      ASSERT_TRUE(run);
      ClickOn(::GetDlgItem(Page(run->Main(), kInstallNow), kInstallNow));
      ASSERT_TRUE(WaitForLook(*run, true, Look::Finished, kRunTimeout)) << "the install finishes";
      EXPECT_TRUE(scene.Record());
      EXPECT_TRUE(scene.HasProductFiles(dir));
      EXPECT_TRUE(drive::Exists(temp + L"\\setup.log")) << "the engine's log in the temporary folder";
      ClickOn(::GetDlgItem(Page(run->Main(), kInstalling), kDone));
      EXPECT_TRUE(run->App().WaitForExit(kEndTimeout));
      // What a support desk reads of the run, in the temporary folder with the blanks.
      ExpectLogLines(scene.RunLogText(), {"run mode: install", "adapter check: ", "installation record written: ",
                                          "Setup\\setup.exe, verb ", "parameters: -s -f2\"",
                                          "process ended with exit code 0", "finished notice from the engine (wParam ",
                                          "run ended: installation finished"});
    }
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    HWND offer = Page(run->Main(), kUninstallCancel);
    ASSERT_TRUE(Visible(offer)) << "the next start offers the removal";
    ClickOn(::GetDlgItem(offer, kUninstall));
    ASSERT_TRUE(WaitForLook(*run, false, Look::Finished, kRunTimeout)) << "the removal finishes";
    EXPECT_FALSE(scene.Record());
    EXPECT_FALSE(drive::Exists(dir));
    EXPECT_FALSE(drive::Exists(scene.CompanyDir()));
    ClickOn(::GetDlgItem(Page(run->Main(), kUninstalling), kUninstallDone));
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout));
    ExpectLogLines(scene.RunLogText(), {"run mode: uninstall", "parameters: -uninst -s -f1\"",
                                        "process ended with exit code 0", "run ended: removal finished",
                                        "installation record deleted: ", "folder removed: "});
  }
  e2e::DeleteTree(temp);
}


// What the system sends at the end of the user's session, sent here from another process.
LRESULT SendSessionMessage(HWND main, UINT message, WPARAM wParam, LPARAM reason) {
  DWORD_PTR answer = 0xDEAD;
  ::SendMessageTimeoutW(main, message, wParam, reason, SMTO_NORMAL, kEndTimeout, &answer);
  return static_cast<LRESULT>(answer);
}

// No engine runs: the program agrees and, when the session ends, closes at once without the
// exit prompt and leaves the record as it was.
TEST(Run, SessionEndWhileNoEngineRuns) {
  enum Where { kInstallOffer, kUninstallOffer, kExitPromptOpen, kInstallFinished, kRemovalFinished };
  const struct {
    const char* name;
    Where where;
    LPARAM reason;
    const char* logged;
  } cases[] = {
      {"install offer, shut-down", kInstallOffer, 0, "the system shuts down or restarts"},
      {"uninstall offer, log-off", kUninstallOffer, static_cast<LPARAM>(ENDSESSION_LOGOFF), "the user logs off"},
      {"exit prompt open", kExitPromptOpen, 0, "the system shuts down or restarts"},
      {"install finished", kInstallFinished, 0, "the system shuts down or restarts"},
      {"removal finished", kRemovalFinished, 0, "the system shuts down or restarts"},
      {"Restart Manager's close request", kInstallOffer, ENDSESSION_CLOSEAPP,
       "the Restart Manager asks the program to close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(kOther);
    const std::wstring dir = scene.DefaultDir();
    if (c.where == kUninstallOffer || c.where == kRemovalFinished) scene.PlantInstallation(dir);
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    if (c.where == kExitPromptOpen) {
      ClickOn(::GetDlgItem(run->Main(), kClose));
      ASSERT_TRUE(WaitForWindowWith(*run, kExitQuestion)) << "no exit prompt";
    } else if (c.where == kInstallFinished) {
      ClickOn(::GetDlgItem(Page(run->Main(), kInstallNow), kInstallNow));
      ASSERT_TRUE(WaitForLook(*run, true, Look::Finished, kRunTimeout));
    } else if (c.where == kRemovalFinished) {
      ClickOn(::GetDlgItem(Page(run->Main(), kUninstallCancel), kUninstall));
      ASSERT_TRUE(WaitForLook(*run, false, Look::Finished, kRunTimeout));
    }
    const bool recorded = scene.Record();
    EXPECT_EQ(SendSessionMessage(run->Main(), WM_QUERYENDSESSION, 0, c.reason), TRUE);
    EXPECT_TRUE(e2e::Settle(run->Main()));
    EXPECT_FALSE(run->App().WaitForExit(0)) << "agreeing alone ends nothing";
    SendSessionMessage(run->Main(), WM_ENDSESSION, TRUE, c.reason);
    DWORD code = 99;
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code)) << "the program closes at once";
    // What the run reached stands: a finished operation is done, anything before it was left.
    const bool finished = c.where == kInstallFinished || c.where == kRemovalFinished;
    EXPECT_EQ(code, finished ? 0u : 1602u);
    EXPECT_EQ(scene.Record(), recorded) << "the record stays as it was";
    const std::string log = scene.RunLogText();
    EXPECT_NE(log.find(std::string("the session is ending (") + c.logged + "): agreed, no setup engine runs"),
              std::string::npos) << log;
    EXPECT_NE(log.find(std::string("the session ends (") + c.logged + "): the program closes"), std::string::npos);
    EXPECT_NE(log.find(std::string("run ended: the session ended (exit code ") + (finished ? "0" : "1602") + ")\r\n"),
              std::string::npos);
  }
}

// An engine runs: the session is asked to wait, with the working text as the reason, and the
// run goes on. When the session ends all the same, the run ends as a confirmed exit prompt
// ends it: the engine stopped, an aborted install without its record, an aborted removal with
// record and files.
TEST(Run, SessionEndWhileTheEngineRuns) {
  const struct {
    const char* name;
    bool install;
    bool forced;  // the session ends all the same
    LPARAM reason;
    bool record;
    bool files;
  } cases[] = {
      {"install, refused, then the run finishes", true, false, 0, true, true},
      {"install, ended all the same", true, true, 0, false, false},
      {"removal, ended all the same", false, true, 0, true, true},
      {"removal, the Restart Manager's close request", false, true, ENDSESSION_CLOSEAPP, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(kOther);
    scene.Hold();
    const std::wstring dir = scene.DefaultDir();
    if (!c.install) scene.PlantInstallation(dir);
    std::unique_ptr<CRun> run = scene.Start();
    ASSERT_TRUE(run);
    ClickOn(c.install ? ::GetDlgItem(Page(run->Main(), kInstallNow), kInstallNow)
                      : ::GetDlgItem(Page(run->Main(), kUninstallCancel), kUninstall));
    ASSERT_TRUE(WaitForLook(*run, c.install, Look::Working, e2e::kStepTimeout));
    HANDLE engine = scene.WaitForEngine();
    ASSERT_TRUE(engine) << "the engine does not run";

    EXPECT_EQ(SendSessionMessage(run->Main(), WM_QUERYENDSESSION, 0, c.reason), FALSE);
    if (!c.forced) {
      EXPECT_EQ(LookOf(run->Main(), c.install), Look::Working);
      ASSERT_TRUE(scene.Release());
      EXPECT_TRUE(WaitForLook(*run, c.install, Look::Finished, kRunTimeout)) << "the run goes on and finishes";
      EXPECT_FALSE(run->App().WaitForExit(0));
      EXPECT_EQ(SendSessionMessage(run->Main(), WM_QUERYENDSESSION, 0, c.reason), TRUE) << "once it has finished";
    } else {
      SendSessionMessage(run->Main(), WM_ENDSESSION, TRUE, c.reason);
      // Settled before the answer: the system may end the program right after it.
      EXPECT_TRUE(Ended(engine, 0)) << "the engine is stopped";
      EXPECT_EQ(scene.Record(), c.record);
      DWORD code = 99;
      EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code)) << "the program ends";
      EXPECT_EQ(code, 1602u) << "an aborted run was left";
    }
    EXPECT_EQ(scene.Record(), c.record);
    EXPECT_EQ(scene.HasProductFiles(dir), c.files);
    const std::string log = scene.RunLogText();
    EXPECT_NE(log.find("asked to wait, the setup engine runs"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("reason given to the system: ") + (c.install ? "Installing..." : "Uninstalling...")),
              std::string::npos);
    if (c.forced) {
      EXPECT_NE(log.find("while the setup engine runs: ended as from the exit prompt"), std::string::npos);
      EXPECT_NE(log.find("run ended: the session ended while the setup engine ran: the run was aborted (exit code 1602)\r\n"),
                std::string::npos);
    } else {
      EXPECT_NE(log.find("reason withdrawn: the session may end"), std::string::npos);
    }
    ::CloseHandle(engine);
  }
}

// ---- Runs without a user: the switches a package's settings turn on ----------------------------

constexpr DWORD kNoAdapterCode = 1167, kDirectoryRefusedCode = 206;

void TurnOnSwitches(CScene& scene, const wchar_t* value = L"1") {
  const std::wstring settings = scene.Package().Dir() + L"Setting\\Setting.ini";
  ::WritePrivateProfileStringW(L"Setting", L"unattended_switches", value, settings.c_str());
}

// Runs the program with `arguments` to its end, watching that it never shows a window. The exit
// code, or 99 when it did not end.
DWORD RunQuietly(CScene& scene, const std::wstring& arguments, bool* showedWindow) {
  e2e::CAppProcess app;
  if (!app.Start(scene.Package().Exe(), arguments)) return 99;
  DWORD code = 99;
  if (!app.WatchUntilExit(kRunTimeout, &code, showedWindow, 20)) return 99;  // ended by the owner
  return code;
}

// The log's last line, which names the exit code.
std::string LastLine(const std::string& log) {
  size_t end = log.size();
  while (end > 0 && (log[end - 1] == '\n' || log[end - 1] == '\r')) --end;
  size_t begin = log.rfind('\n', end ? end - 1 : 0);
  return log.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
}

constexpr int kUnread = -1;

TEST(Unattended, QuietRunsShowNothingAndEndWithTheirCode) {
  const struct {
    const char* name;
    // {dir}: a chosen folder with a blank; {long}: one far too long; {259}, {260}: one for an
    // installation directory of that many characters; {relative}: a folder named relative to
    // the current folder (the package's)
    const wchar_t* arguments;
    bool installed;            // an installation is there: the run removes it
    bool adapter;
    bool engine;
    DWORD code;
    bool record;  // afterwards
    int files;    // afterwards, in the default directory or the chosen one (kUnread: not looked at)
    bool chosen;
  } cases[] = {
      {"/quiet wins over /passive", L"/passive /quiet", false, true, true, 0, true, true, false},
      {"install into a relative /dir=", L"/quiet /dir=\"{relative}\"", false, true, true, 0, true, true, true},
      // The files in it would have longer paths than the stand-in engine copies to.
      {"the longest directory taken: 259 characters", L"/quiet /dir=\"{259}\"", false, true, true, 0, true, kUnread,
       true},
      {"one character more: refused", L"/quiet /dir=\"{260}\"", false, true, true, kDirectoryRefusedCode, false, false,
       false},
      {"install", L"/quiet", false, true, true, 0, true, true, false},
      {"removal, other letters, after -u", L"-u -QUIET /NoRestart", true, true, true, 0, false, false, false},
      {"install into /dir=", L"/Quiet /dir=\"{dir}\"", false, true, true, 0, true, true, true},
      {"install without an adapter", L"/quiet", false, false, true, kNoAdapterCode, false, false, false},
      {"a removal needs no adapter", L"/quiet", true, false, true, 0, false, false, false},
      {"a directory too long", L"/quiet /dir=\"{long}\"", false, true, true, kDirectoryRefusedCode, false, false, false},
      {"install, the engine cannot be started", L"/quiet", false, true, false, 1603, false, false, false},
      {"removal, the engine cannot be started", L"-quiet", true, true, false, 1603, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(kOther);
    TurnOnSwitches(scene);
    const std::wstring chosen = scene.ChosenRoot() + L"\\a folder";
    ::CreateDirectoryW(chosen.c_str(), nullptr);
    const std::wstring tail = std::wstring(L"\\") + kOther.company + L"\\" + kOther.product;
    // A folder that makes the installation directory `length` characters long.
    auto folderFor = [&](size_t length) { return chosen + L"\\" + std::wstring(length - chosen.size() - 1 - tail.size(), L'x'); };
    const struct {
      std::wstring slot, folder, dir;  // the argument's slot, what it stands for, the directory it makes
    } slots[] = {
        {L"{dir}", chosen, chosen + tail},
        {L"{long}", chosen + L"\\" + std::wstring(230, L'x'), L""},
        {L"{259}", folderFor(259), folderFor(259) + tail},
        {L"{260}", folderFor(260), L""},
        {L"{relative}", L"relative folder", scene.Package().Dir() + L"relative folder" + tail},
    };
    std::wstring arguments = c.arguments;
    std::wstring dir = scene.DefaultDir();
    for (const auto& slot : slots) {
      size_t at = arguments.find(slot.slot);
      if (at == std::wstring::npos) continue;
      arguments.replace(at, slot.slot.size(), slot.folder);
      if (c.chosen) dir = slot.dir;
    }
    if (c.chosen) {
      ASSERT_FALSE(dir.empty());
    }
    if (c.installed) scene.PlantInstallation(dir);
    if (!c.adapter) scene.Package().WriteFile(L"Setting\\HWID.ini", "USB\\VID_FFFF&PID_FFFE\r\n");
    if (!c.engine) {
      ASSERT_TRUE(::DeleteFileW((scene.Package().Dir() + L"Setup\\setup.exe").c_str()));
    }
    bool showed = true;
    EXPECT_EQ(RunQuietly(scene, arguments, &showed), c.code);
    EXPECT_FALSE(showed) << "a window was shown";
    std::wstring recorded;
    EXPECT_EQ(scene.Record(&recorded), c.record);
    if (c.record) {
      EXPECT_EQ(Narrow(recorded), Narrow(dir));
    }
    if (c.files != kUnread) {
      EXPECT_EQ(scene.HasProductFiles(dir), c.files != 0);
    }
    const std::string log = scene.RunLogText();
    EXPECT_NE(LastLine(log).find("run ended: "), std::string::npos) << log;
    EXPECT_NE(LastLine(log).find("(exit code " + std::to_string(c.code) + ")"), std::string::npos) << log;
    if (c.code == kNoAdapterCode || c.code == kDirectoryRefusedCode) {
      EXPECT_EQ(log.find("starting "), std::string::npos) << "the engine is not started";
    }
    if (c.code == kNoAdapterCode) {
      EXPECT_NE(log.find("not shown: Please insert the network adapter!"), std::string::npos) << log;
    }
    HANDLE product = scene.OpenStarted(scene.ProgramFile());
    EXPECT_EQ(product, nullptr) << "nobody asked for the product";
    if (product) ::CloseHandle(product);
  }
}

TEST(Unattended, PassiveShowsTheProgressAndEndsByItself) {
  for (bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "removal");
    CScene scene(kDemo);
    TurnOnSwitches(scene);
    scene.Hold();
    const std::wstring dir = scene.DefaultDir();
    if (!install) scene.PlantInstallation(dir);
    CRun run(scene.Package().Exe(), L"/passive /norestart");
    ASSERT_TRUE(run.Up());
    EXPECT_EQ(LookOf(run.Main(), install), Look::Working) << "straight to the progress page";
    EXPECT_FALSE(Visible(Page(run.Main(), install ? kInstallNow : kUninstallCancel)));
    if (install) e2e::SaveScreenshot(run.Main(), L"passive_install_working");
    ASSERT_TRUE(scene.Release());
    ASSERT_TRUE(WaitForLook(run, install, Look::Finished, kRunTimeout)) << "the finished look";
    if (install) e2e::SaveScreenshot(run.Main(), L"passive_install_finished");
    DWORD code = 99;
    EXPECT_TRUE(run.App().WaitForExit(kEndTimeout, &code)) << "it ends by itself";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(scene.Record(), install);
    EXPECT_EQ(scene.HasProductFiles(dir), install);
    HANDLE product = scene.OpenStarted(scene.ProgramFile());
    EXPECT_EQ(product, nullptr) << "nobody asked for the product";
    if (product) ::CloseHandle(product);
  }
}

TEST(Unattended, PassiveCanStillBeLeft) {
  CScene scene(kDemo);
  TurnOnSwitches(scene);
  scene.Hold();
  CRun run(scene.Package().Exe(), L"/passive");
  ASSERT_TRUE(run.Up());
  HANDLE engine = scene.WaitForEngine();
  ASSERT_TRUE(engine);
  AnswerExitPrompt(run, true);
  DWORD code = 99;
  EXPECT_TRUE(run.App().WaitForExit(kEndTimeout, &code));
  EXPECT_EQ(code, 1602u) << "the user left";
  EXPECT_TRUE(Ended(engine, kEndTimeout));
  ::CloseHandle(engine);
  EXPECT_FALSE(scene.Record()) << "an interrupted install takes its record back";
}

// Without the setting the switches are plain arguments: the wizard as ever.
TEST(Unattended, SwitchesWithoutTheSettingChangeNothing) {
  for (const wchar_t* setting : {L"", L"0", L"yes"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(setting)));
    CScene scene(kDemo);
    if (*setting) TurnOnSwitches(scene, setting);
    std::unique_ptr<CRun> run = scene.Start(L"/quiet /passive /dir=C:\\elsewhere /log=C:\\elsewhere.log");
    ASSERT_TRUE(run) << "the wizard shows";
    EXPECT_TRUE(Visible(Page(run->Main(), kInstallNow)));
    AnswerExitPrompt(*run, true);
    DWORD code = 99;
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code));
    EXPECT_EQ(code, 1602u) << "left through the exit prompt";
    const std::string log = scene.RunLogText();
    EXPECT_NE(log.find("unattended switches: off"), std::string::npos) << log;
    EXPECT_FALSE(drive::Exists(L"C:\\elsewhere.log"));
  }
}

TEST(Unattended, LogGoesToTheNamedFile) {
  const std::wstring folder = L"C:\\installui e2e logs " + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const struct {
    const char* name;
    std::wstring file;
    bool made;  // else the temporary folder's log, which says why
  } cases[] = {
      {"a file in a folder with blanks", folder + L"\\my run.log", true},
      {"a folder that does not exist", folder + L"\\missing\\run.log", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScene scene(kDemo);
    TurnOnSwitches(scene);
    const std::wstring usual = drive::TempFolder() + L"Morva_KorbiNet_Setup.log";
    ::DeleteFileW(usual.c_str());
    bool showed = true;
    EXPECT_EQ(RunQuietly(scene, L"/log=\"" + c.file + L"\" /quiet", &showed), 0u);
    std::ifstream in(c.file.c_str(), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(!log.empty(), c.made);
    EXPECT_EQ(drive::Exists(usual), !c.made) << "the usual log only as the fallback";
    const std::string shown = c.made ? log : scene.RunLogText();
    EXPECT_NE(LastLine(shown).find("run ended: installation finished (exit code 0)"), std::string::npos) << shown;
    if (!c.made) {
      EXPECT_NE(shown.find("making the log file "), std::string::npos) << shown;
    }
  }
  e2e::DeleteTree(folder);
}

}  // namespace
