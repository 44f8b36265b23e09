// Setup engines of the kinds vendors ship today, real ones the build makes (tests/engines): MSI
// packages run by Wine's own installer service and a setup made with NSIS. Installs and removals
// through the wizard and without a user, and what each leaves on disk, in the registry, in the
// installer service's list of products and in the installation record; failures, restarts, a
// removal once the package's folder is gone, a product removed another way, and the described
// engine's command lines as they always were.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::ClickOn;
using e2e::CRun;
using e2e::Page;
using e2e::Visible;
using e2e::WaitFor;

constexpr int kInstallNow = IDC_BTN_INSTALL, kInstalling = IDC_LBL_INSTALLING, kDone = IDC_BTN_DONE;
constexpr int kUninstall = IDC_BTN_UNINSTALL, kUninstallCancel = IDC_BTN_UNINSTALL_CANCEL,
              kUninstalling = IDC_LBL_UNINSTALLING, kUninstallDone = IDC_BTN_UNINSTALL_DONE;
constexpr int kQuestion = IDC_LBL_EXIT_QUESTION, kNow = IDC_BTN_OK, kLater = IDC_BTN_EXIT_CANCEL, kNotice = IDC_LBL_NOTICE;

// An installer service run takes seconds under Wine; the bounds are generous.
constexpr DWORD kRunTimeout = 90000;
constexpr DWORD kEndTimeout = e2e::kExitTimeout;

const drive::CProduct kProduct{L"Morva", L"KorbiNet", L"InstallDir", L"KorbiNet"};
// Written by every engine below (built for this test's architecture: the same registry view).
const wchar_t kDriverKey[] = L"Software\\Morva\\KorbiNet Driver";
// The NSIS setup's entry in the system's list of programs.
const wchar_t kNsisEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KorbiNet";
const wchar_t* const kFiles[] = {L"KorbiNet.exe", L"netadapter.inf", L"netadapter.sys", L"netadapter.cat"};

std::string Narrow(const std::wstring& text) { return drive::Utf8(text); }

std::wstring DefaultDir() { return drive::ProgramFilesFolder() + L"\\Morva\\KorbiNet"; }
// A folder an administrator or a user chooses, with a blank in it; the product goes below it.
std::wstring ChosenRoot() { return L"C:\\installui engines " + std::to_wstring(::GetCurrentProcessId()); }
std::wstring ChosenDir() { return ChosenRoot() + L"\\Morva\\KorbiNet"; }

// The engines, as a package's [Engine] section names them.
struct CEngine {
  const char* name;
  const wchar_t* file;         // in the package's Setup folder
  const wchar_t* productCode;  // the MSI's; null for a setup program
  std::vector<std::pair<const wchar_t*, const wchar_t*>> keys;
};
const CEngine kMsi{"msi", L"driver.msi", MSI_INSTALLS_CODE, {{L"kind", L"msi"}, {L"package", L"Setup\\driver.msi"}}};
const CEngine kRestartMsi{
    "msi asking for a restart", L"restart.msi", MSI_RESTART_CODE, {{L"kind", L"msi"}, {L"package", L"Setup\\restart.msi"}}};
// kind= in capitals: the program reads it without regard to case.
const CEngine kRefusedMsi{
    "msi the service refuses", L"refused.msi", MSI_REFUSED_CODE, {{L"kind", L"MSI"}, {L"package", L"Setup\\refused.msi"}}};
const CEngine kNsis{"nsis setup",
                    L"KorbiNetSetup.exe",
                    nullptr,
                    {{L"kind", L"exe"},
                     {L"install", L"Setup\\KorbiNetSetup.exe"},
                     {L"install_args", L"/S /LOG=\"{log}\" /D={dir}"},
                     {L"uninstall", L"{dir}\\uninstall.exe"},
                     {L"uninstall_args", L"/S /LOG=\"{log}\" _?={dir}"}}};

// One package folder for every test of this file, with all the engines in its Setup folder;
// each test names the one it uses in [Engine].
class CEnginePackage {
 public:
  static CEnginePackage& Get() {
    static CEnginePackage package;
    return package;
  }
  const e2e::CScratchPackage& Package() const { return m_package; }
  std::wstring Settings() const { return m_package.Dir() + L"Setting\\Setting.ini"; }
  std::wstring SetupDir() const { return m_package.Dir() + L"Setup\\"; }

  // [Engine] of `engine`; null: no [Engine] at all, the described engine.
  void Use(const CEngine* engine) const {
    ::WritePrivateProfileStringW(L"Engine", nullptr, nullptr, Settings().c_str());
    if (engine)
      for (const auto& key : engine->keys) ::WritePrivateProfileStringW(L"Engine", key.first, key.second, Settings().c_str());
  }
  // [behaviour] of the setup_behaviour.ini beside a setup: exit_code= for the NSIS setup and its
  // removal program, mode= and duration_ms= for the stand-in engine.
  static void Behave(const std::wstring& dir, const std::string& lines) {
    drive::WriteFile(dir + L"\\setup_behaviour.ini", "[behaviour]\r\n" + lines);
  }

  // No product of any engine on the machine, no record, nothing left in the folders.
  void Clear() const {
    drive::StopProcessesNamed(L"KorbiNet.exe");
    for (const wchar_t* code : {MSI_INSTALLS_CODE, MSI_RESTART_CODE})
      if (drive::MsiProductInstalled(code)) drive::RunHidden(std::wstring(L"msiexec /x ") + code + L" /qn /norestart");
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kNsisEntry);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDriverKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Morva");
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Morva");
    drive::DeleteTree(drive::ProgramFilesFolder() + L"\\Morva");
    drive::DeleteTree(ChosenRoot());
    ::DeleteFileW((SetupDir() + L"setup_behaviour.ini").c_str());
    ::DeleteFileW(RunLog().c_str());
    ::DeleteFileW(EngineLog().c_str());
  }

  // The program's own log of its last run, and the engine's log beside it.
  static std::wstring RunLog() { return drive::TempFolder() + L"Morva_KorbiNet_Setup.log"; }
  static std::wstring EngineLog() { return drive::TempFolder() + L"Morva_KorbiNet_Setup_engine.log"; }
  static std::string RunLogText() { return drive::ReadFile(RunLog()); }
  // The engine's log as ASCII: the installer service writes UTF-16, the NSIS programs bytes.
  static std::string EngineLogText() {
    std::string bytes = drive::ReadFile(EngineLog()), text;
    const bool wide = bytes.size() >= 2 && (bytes[1] == '\0' || (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
    for (size_t i = 0; i < bytes.size(); i += wide ? 2 : 1) text += bytes[i];
    return text;
  }

  // A run without a user to its end: its exit code. A window shown fails the test.
  DWORD Quiet(const std::wstring& arguments) const {
    bool showed = false;
    const DWORD code = drive::RunToEnd(m_package.Exe(), arguments, kRunTimeout, &showed);
    EXPECT_FALSE(showed) << "a window was shown";
    return code;
  }

 private:
  CEnginePackage() {
    const std::wstring built = drive::FromUnixPath(ENGINES_DIR) + L"\\";
    for (const CEngine* engine : {&kMsi, &kRestartMsi, &kRefusedMsi, &kNsis})
      ::CopyFileW((built + engine->file).c_str(), (SetupDir() + engine->file).c_str(), FALSE);
    // A supported adapter is plugged in: Wine's own bus device is in the list.
    m_package.WriteFile(L"Setting\\HWID.ini", "ROOT\\WINE\\WINEBUS\r\n");
    ::WritePrivateProfileStringW(L"Setting", L"unattended_switches", L"1", Settings().c_str());
  }

  e2e::CScratchPackage m_package;
};

// The machine as each test leaves it: cleared before and after.
class CEngineScene {
 public:
  explicit CEngineScene(const CEngine* engine) : m_package(CEnginePackage::Get()) {
    m_package.Clear();
    m_package.Use(engine);
  }
  ~CEngineScene() { m_package.Clear(); }
  const CEnginePackage& Package() const { return m_package; }

 private:
  const CEnginePackage& m_package;
};

// What an engine's install leaves, all of it or none of it: the files, its registry value, its
// entry in the system's list (the installer service's for an MSI).
bool Installed(const CEngine& engine, const std::wstring& dir) {
  for (const wchar_t* file : kFiles)
    if (!drive::Exists(dir + L"\\" + file)) return false;
  if (drive::MachineText(kDriverKey, L"InstallDir").compare(0, dir.size(), dir) != 0) return false;
  return engine.productCode ? drive::MsiProductInstalled(engine.productCode) : drive::MachineKeyExists(kNsisEntry);
}
bool NothingLeft(const CEngine& engine, const std::wstring& dir) {
  for (const wchar_t* file : kFiles)
    if (drive::Exists(dir + L"\\" + file)) return false;
  if (!drive::MachineText(kDriverKey, L"InstallDir").empty()) return false;
  return engine.productCode ? !drive::MsiProductInstalled(engine.productCode) : !drive::MachineKeyExists(kNsisEntry);
}

// The record as the program keeps it: the directory and, for an MSI, its product code.
void ExpectRecord(const CEngine& engine, const std::wstring& dir) {
  EXPECT_EQ(Narrow(drive::RecordedDir(kProduct)), Narrow(dir));
  EXPECT_EQ(Narrow(drive::RecordedProductCode(kProduct)), Narrow(engine.productCode ? engine.productCode : L""));
}

HWND WaitForWindowWith(CRun& run, int id) {
  HWND window = nullptr;
  WaitFor([&] { return (window = drive::WindowWith(run.App().Pid(), run.Main(), id)) != nullptr; }, kRunTimeout);
  return window;
}

// The progress page of the operation with Done shown: the run is over.
bool WaitForFinished(CRun& run, bool install) {
  return WaitFor(
      [&] {
        HWND page = Page(run.Main(), install ? kInstalling : kUninstalling);
        return Visible(page) && Visible(::GetDlgItem(page, install ? kDone : kUninstallDone));
      },
      kRunTimeout);
}

std::unique_ptr<CRun> StartWizard(const CEnginePackage& package) {
  auto run = std::make_unique<CRun>(package.Package().Exe(), L"");
  return run->Up() ? std::move(run) : nullptr;
}

void ClickOperation(CRun& run, bool install) {
  ClickOn(install ? ::GetDlgItem(Page(run.Main(), kInstallNow), kInstallNow)
                  : ::GetDlgItem(Page(run.Main(), kUninstallCancel), kUninstall));
}

// The page the program offers at its next start.
bool OffersInstall(const CEnginePackage& package) {
  std::unique_ptr<CRun> next = StartWizard(package);
  EXPECT_TRUE(next) << "the program does not start again";
  return next && Visible(Page(next->Main(), kInstallNow)) && !Visible(Page(next->Main(), kUninstallCancel));
}

TEST(Engines, WizardInstallThenRemoval) {
  const struct {
    const CEngine* engine;
    bool choose;  // a folder chosen in the folder browser, not the default one
  } cases[] = {{&kMsi, true}, {&kNsis, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engine->name);
    const CEngine& engine = *c.engine;
    CEngineScene scene(c.engine);
    const CEnginePackage& package = scene.Package();
    const std::wstring dir = c.choose ? ChosenDir() : DefaultDir();
    {
      std::unique_ptr<CRun> run = StartWizard(package);
      ASSERT_TRUE(run);
      if (c.choose) {
        ASSERT_TRUE(::CreateDirectoryW(ChosenRoot().c_str(), nullptr));
        ASSERT_EQ(drive::ChooseFolder(run->App().Pid(), run->Main(),
                                      ::GetDlgItem(Page(run->Main(), kInstallNow), IDC_LBL_SELECT_DIR), ChosenRoot()),
                  "");
      }
      ClickOperation(*run, true);
      ASSERT_TRUE(WaitForFinished(*run, true)) << "the install does not finish";
      EXPECT_TRUE(Installed(engine, dir));
      ExpectRecord(engine, dir);
      ClickOn(::GetDlgItem(Page(run->Main(), kInstalling), kDone));
      DWORD code = 99;
      EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code));
      EXPECT_EQ(code, 0u);
      EXPECT_TRUE(WaitFor([] { return !drive::ProcessesNamed(L"KorbiNet.exe").empty(); }, kEndTimeout))
          << "Done starts the installed product";
    }
    const std::string log = package.RunLogText();
    EXPECT_NE(log.find("exit code 0"), std::string::npos) << log;
    EXPECT_NE(log.find(Narrow(package.EngineLog())), std::string::npos) << "the engine's log is named\n" << log;

    std::unique_ptr<CRun> run = StartWizard(package);
    ASSERT_TRUE(run);
    ASSERT_TRUE(Visible(Page(run->Main(), kUninstallCancel))) << "the next start offers the removal";
    ClickOperation(*run, false);
    ASSERT_TRUE(WaitForFinished(*run, false)) << "the removal does not finish";
    EXPECT_TRUE(NothingLeft(engine, dir));
    EXPECT_NE(package.EngineLogText().find(Narrow(dir)), std::string::npos) << "the removal's folder";
    EXPECT_FALSE(drive::Exists(dir)) << "the leftover folders go";
    EXPECT_TRUE(drive::RecordedDir(kProduct).empty());
    EXPECT_TRUE(drive::RecordedProductCode(kProduct).empty());
    ClickOn(::GetDlgItem(Page(run->Main(), kUninstalling), kUninstallDone));
    DWORD code = 99;
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout, &code));
    EXPECT_EQ(code, 0u);
  }
}

// A run that fails tells the user what happened and where the engine's log is, then offers the
// page to try again from. A failed install leaves no record; a failed removal keeps it.
TEST(Engines, FailureNoticeThenThePageToRetryFrom) {
  const struct {
    const char* name;
    const CEngine* engine;
    bool install;
    const char* behaviour;  // the NSIS programs' exit code
  } cases[] = {
      {"msi refused by the service", &kRefusedMsi, true, nullptr},
      {"nsis setup failing", &kNsis, true, "exit_code=1603\r\n"},
      {"nsis removal failing", &kNsis, false, "exit_code=1603\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEngineScene scene(c.engine);
    const CEnginePackage& package = scene.Package();
    if (!c.install) {
      ASSERT_EQ(package.Quiet(L"/quiet"), 0u) << "the installation to remove";
      CEnginePackage::Behave(DefaultDir(), c.behaviour);
    } else if (c.behaviour) {
      CEnginePackage::Behave(package.SetupDir(), c.behaviour);
    }
    std::unique_ptr<CRun> run = StartWizard(package);
    ASSERT_TRUE(run);
    ClickOperation(*run, c.install);
    HWND notice = WaitForWindowWith(*run, kNotice);
    ASSERT_TRUE(notice) << "no notice";
    const std::wstring text = e2e::WindowText(::GetDlgItem(notice, kNotice));
    EXPECT_NE(text.find(L"failed"), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(package.EngineLog()), std::wstring::npos) << Narrow(text);
    if (&c == &cases[0]) e2e::SaveScreenshot(notice, L"engines_failure_notice");
    ClickOn(::GetDlgItem(notice, IDC_BTN_OK));
    EXPECT_TRUE(WaitFor([&] { return Visible(Page(run->Main(), c.install ? kInstallNow : kUninstallCancel)); },
                        kEndTimeout))
        << "the page to try again from";
    EXPECT_FALSE(run->App().WaitForExit(0)) << "the program stays";
    if (c.install) {
      EXPECT_TRUE(drive::RecordedDir(kProduct).empty()) << "a failed install leaves no record";
    } else {
      ExpectRecord(*c.engine, DefaultDir());
    }
    const std::string log = package.RunLogText();
    EXPECT_NE(log.find("exit code 1603"), std::string::npos) << log;
  }
}

// A run that needs a restart asks for one after Done; "Now" asks the system for it (answered here
// by the probe file the program writes instead), "Later" ends without.
TEST(Engines, RestartPrompt) {
  const struct {
    const char* name;
    const CEngine* engine;
    bool install;
    bool now;
  } cases[] = {
      {"msi install, later", &kRestartMsi, true, false},
      {"nsis install asking for it, now", &kNsis, true, true},
      {"msi removal, now", &kRestartMsi, false, true},
  };
  const std::wstring probe = drive::TempFolder() + L"installui_engines_restart.txt";
  e2e::CScopedEnvironment environment(L"INSTALLUI_RESTART_PROBE", probe);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEngineScene scene(c.engine);
    const CEnginePackage& package = scene.Package();
    ::DeleteFileW(probe.c_str());
    if (!c.install) {
      ASSERT_EQ(package.Quiet(L"/quiet"), 3010u) << "the installation to remove";
    }
    if (c.engine == &kNsis) CEnginePackage::Behave(package.SetupDir(), "exit_code=3010\r\n");
    std::unique_ptr<CRun> run = StartWizard(package);
    ASSERT_TRUE(run);
    ClickOperation(*run, c.install);
    ASSERT_TRUE(WaitForFinished(*run, c.install)) << "the run does not finish";
    EXPECT_EQ(drive::RecordedDir(kProduct).empty(), !c.install) << "a restart is a success";
    ClickOn(::GetDlgItem(Page(run->Main(), c.install ? kInstalling : kUninstalling), c.install ? kDone : kUninstallDone));
    HWND prompt = WaitForWindowWith(*run, kQuestion);
    ASSERT_TRUE(prompt) << "no restart prompt";
    EXPECT_EQ(Narrow(e2e::WindowText(::GetDlgItem(prompt, kQuestion))), "Restart the computer now?");
    EXPECT_EQ(Narrow(e2e::WindowText(::GetDlgItem(prompt, kNow))), "Now");
    EXPECT_EQ(Narrow(e2e::WindowText(::GetDlgItem(prompt, kLater))), "Later");
    if (c.install) {
      // Done starts the product too; its window may come up over the prompt: out of the way.
      EXPECT_TRUE(WaitFor(
          [] {
            for (DWORD pid : drive::ProcessesNamed(L"KorbiNet.exe"))
              if (drive::FindProcessWindow(pid, nullptr)) return true;
            return false;
          },
          kEndTimeout))
          << "Done starts the product";
      drive::StopProcessesNamed(L"KorbiNet.exe");
    }
    if (&c == &cases[0]) e2e::SaveScreenshot(prompt, L"engines_restart_prompt");
    EXPECT_FALSE(drive::Exists(probe)) << "nothing asked before the answer";
    ClickOn(::GetDlgItem(prompt, c.now ? kNow : kLater));
    EXPECT_TRUE(run->App().WaitForExit(kEndTimeout)) << "the program ends";
    EXPECT_EQ(!drive::ReadFile(probe).empty(), c.now) << "the restart is asked for only with Now";
  }
  ::DeleteFileW(probe.c_str());
}

// Without a user (unattended_switches=1): the exit code is the engine's result, the folder given
// with /dir= is the one the engine installs to, and no restart is ever made.
TEST(Engines, UnattendedRunsEndWithTheEnginesResult) {
  // What is there before the run; a chosen folder is given to the install with /dir=.
  enum Before { kNothing, kInstalled, kInstalledInChosenFolder, kInstalledSetupFolderGone };
  const struct {
    const char* name;
    const CEngine* engine;
    Before before;
    const char* behaviour;  // the NSIS programs' exit code, beside the one that runs
    const wchar_t* arguments;
    DWORD code;
    bool installed;  // afterwards: the engine's product and the record
  } cases[] = {
      {"msi install into /dir=", &kMsi, kNothing, nullptr, L"/quiet /dir=\"{chosen}\"", 0, true},
      {"msi removal from a chosen folder", &kMsi, kInstalledInChosenFolder, nullptr, L"/quiet", 0, false},
      {"msi removal with the package's Setup folder gone", &kMsi, kInstalledSetupFolderGone, nullptr, L"/quiet", 0,
       false},
      {"msi refused", &kRefusedMsi, kNothing, nullptr, L"/quiet", 1603, false},
      {"msi asking for a restart, never made", &kRestartMsi, kNothing, nullptr, L"/quiet", 3010, true},
      {"nsis install into /dir=", &kNsis, kNothing, nullptr, L"/quiet /dir=\"{chosen}\"", 0, true},
      {"nsis install asking for a restart", &kNsis, kNothing, "exit_code=1641\r\n", L"/quiet /norestart", 3010, true},
      {"nsis install with a code in no list", &kNsis, kNothing, "exit_code=1602\r\n", L"/quiet", 1603, false},
      {"nsis removal from a chosen folder", &kNsis, kInstalledInChosenFolder, nullptr, L"/quiet", 0, false},
      {"nsis removal failing", &kNsis, kInstalled, "exit_code=2\r\n", L"/quiet", 1603, true},
  };
  const std::wstring probe = drive::TempFolder() + L"installui_engines_restart.txt";
  e2e::CScopedEnvironment environment(L"INSTALLUI_RESTART_PROBE", probe);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEngineScene scene(c.engine);
    const CEnginePackage& package = scene.Package();
    ::DeleteFileW(probe.c_str());
    std::wstring arguments = c.arguments;
    const bool chosen = arguments.find(L"{chosen}") != std::wstring::npos || c.before == kInstalledInChosenFolder;
    if (chosen) {
      ASSERT_TRUE(::CreateDirectoryW(ChosenRoot().c_str(), nullptr));
      if (arguments.find(L"{chosen}") != std::wstring::npos)
        arguments.replace(arguments.find(L"{chosen}"), 8, ChosenRoot());
    }
    const std::wstring dir = chosen ? ChosenDir() : DefaultDir();
    const std::wstring setup = package.Package().Dir() + L"Setup", aside = setup + L" aside";
    if (c.before != kNothing) {
      ASSERT_EQ(package.Quiet(chosen ? L"/quiet /dir=\"" + ChosenRoot() + L"\"" : L"/quiet"), 0u)
          << "the installation to remove";
      ASSERT_TRUE(Installed(*c.engine, dir));
    }
    if (c.before == kInstalledSetupFolderGone) {
      ASSERT_TRUE(::MoveFileW(setup.c_str(), aside.c_str()));
    }
    if (c.behaviour) CEnginePackage::Behave(c.before == kNothing ? package.SetupDir() : dir, c.behaviour);

    EXPECT_EQ(package.Quiet(arguments), c.code);
    if (c.before == kInstalledSetupFolderGone) {
      EXPECT_TRUE(::MoveFileW(aside.c_str(), setup.c_str()));
    }
    EXPECT_EQ(Installed(*c.engine, dir), c.installed);
    if (c.installed) {
      ExpectRecord(*c.engine, dir);
    } else {
      EXPECT_TRUE(NothingLeft(*c.engine, dir));
      EXPECT_TRUE(drive::RecordedDir(kProduct).empty());
    }
    EXPECT_FALSE(drive::Exists(probe)) << "no restart without a user";
    // The folder reached the engine, the removal's included: the leftover clean-up after it
    // would hide files a removal in the wrong folder left.
    if (chosen) {
      EXPECT_NE(package.EngineLogText().find(Narrow(ChosenDir())), std::string::npos) << package.EngineLogText();
    }
    const std::string log = package.RunLogText();
    EXPECT_NE(log.find("(exit code " + std::to_string(c.code) + ")"), std::string::npos) << log;
  }
}

// An MSI product recorded as installed but removed from the system's list of programs: the next
// start offers to install it, and its log says why.
TEST(Engines, ProductRemovedAnotherWay) {
  CEngineScene scene(&kMsi);
  const CEnginePackage& package = scene.Package();
  ASSERT_EQ(package.Quiet(L"/quiet"), 0u);
  ASSERT_TRUE(Installed(kMsi, DefaultDir()));
  // The directory again: Wine's installer service does not remember it.
  EXPECT_EQ(drive::RunHidden(std::wstring(L"msiexec /x ") + kMsi.productCode + L" /qn INSTALLDIR=\"" + DefaultDir() + L"\""),
            0u);
  ASSERT_TRUE(NothingLeft(kMsi, DefaultDir()));
  EXPECT_FALSE(drive::RecordedDir(kProduct).empty()) << "the record knows nothing of it";
  EXPECT_TRUE(OffersInstall(package));
  const std::string log = package.RunLogText();
  EXPECT_NE(log.find(Narrow(kMsi.productCode)), std::string::npos) << "the log names the product\n" << log;
}

// A package without [Engine], or with a kind the program does not know, runs the described
// engine with its own command lines, byte for byte: the stand-in refuses any other.
TEST(Engines, DescribedEngineKeepsItsCommandLines) {
  const CEngine kUnknownKind{"a kind the program does not know", L"", nullptr, {{L"kind", L"InstallShield"},
                                                                             {L"install", L"Setup\\KorbiNetSetup.exe"}}};
  for (const CEngine* engine : {static_cast<const CEngine*>(nullptr), &kUnknownKind}) {
    SCOPED_TRACE(engine ? engine->name : "no [Engine]");
    CEngineScene scene(engine);
    const CEnginePackage& package = scene.Package();
    CEnginePackage::Behave(package.SetupDir(), "mode=normal\r\nduration_ms=100\r\n");
    const std::wstring engineLog = drive::TempFolder() + L"setup.log";
    ::DeleteFileW(engineLog.c_str());
    EXPECT_EQ(package.Quiet(L"/quiet"), 0u);
    EXPECT_EQ(package.Quiet(L"/quiet"), 0u) << "the removal";
    const std::string log = drive::ReadFile(engineLog);
    const std::string temp = Narrow(drive::TempFolder());
    EXPECT_NE(log.find("command line [-s -f2\"" + temp + "setup.log\"]"), std::string::npos) << log;
    EXPECT_NE(log.find("command line [-uninst -s -f1\"" + Narrow(package.SetupDir()) + "\\Uninstall.iss\" -f2\"" +
                       temp + "setup.log\"]"),
              std::string::npos)
        << log;
    EXPECT_FALSE(drive::MachineKeyExists(kNsisEntry)) << "the setup [Engine] names is not run";
  }
}

}  // namespace
