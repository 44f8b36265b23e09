// The demo package's stand-in setup engine: the two command lines it accepts, what it installs
// and removes, and the misbehaviours tests choose with the file beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver/EngineCommands.h"
#include "driver/InstallRecord.h"
#include "driver_support.h"
#include "framework/Handles.h"

namespace {

// Notices arrive under this message number, and NextNotice filters on it alone, so a notice posted
// under any other message is never counted.
constexpr UINT WM_ENGINE_DONE = 2001;

// A package folder with Setup\setup.exe and its payload, the settings naming the product, the
// record pointing at an installation directory, and a window of the standard dialog class with
// the main window's title to receive the notice.
class StandInEngine : public ::testing::Test {
 protected:
  // Every name is built from this process's ID, so test processes running side by side get
  // separate folders, registry keys and window titles.
  void SetUp() override {
    std::wstring tag = std::to_wstring(::GetCurrentProcessId());
    m_product = L"Engine" + tag;
    m_package = drivertest::TempDir() + L"installui_engine_" + tag + L"\\";
    m_setup = m_package + L"Setup\\";
    // The installation directory lies inside the package folder, so TearDown's removal of the
    // package tree also takes whatever the engine installed.
    m_installDir = m_package + L"Installed\\StandIn\\" + m_product;
    // The empty entry creates the package folder itself; it must come first, because
    // CreateDirectoryW does not create missing parents, and Setup must exist before Setup\payload.
    for (const wchar_t* dir : {L"", L"Setup", L"Setup\\payload", L"Setting"})
      ::CreateDirectoryW((m_package + dir).c_str(), nullptr);
    ::CopyFileW(drivertest::FromUnix(SETUP_ENGINE_EXE).c_str(), (m_setup + L"setup.exe").c_str(), FALSE);
    ::CopyFileW(drivertest::FromUnix(PRODUCT_EXE).c_str(), (m_setup + L"payload\\program.exe").c_str(), FALSE);
    for (const wchar_t* file : {L"netadapter.inf", L"netadapter.sys", L"netadapter.cat"})
      drivertest::WriteText(m_setup + L"payload\\" + file, "driver");
    // register_product and register_install_dir must match the key and the value name written just
    // below, or the record the settings name would not be the one created here.
    drivertest::WriteText(m_package + L"Setting\\Setting.ini",
                          "[Setting]\r\nregister_company=StandIn\r\nregister_product=" + Narrow(m_product) +
                              "\r\nregister_install_dir=Where\r\nprogram_name=Demo\r\n");
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, RecordKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::RegSetValueExW(key, L"Where", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_installDir.c_str()),
                     static_cast<DWORD>((m_installDir.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    // The window belongs to this thread, so notices posted to it sit in this thread's queue until
    // NextNotice takes them; it must exist before any Run.
    m_window = ::CreateWindowExW(0, L"#32770", (L"StandIn_" + m_product + L"_Setup").c_str(), WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    ::DeleteFileW(Log().c_str());
  }
  void TearDown() override {
    ::DestroyWindow(m_window);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, RecordKey().c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\StandIn");
    DeleteDirectoryTree(m_package.substr(0, m_package.size() - 1));
  }
  // Each wchar_t is cut to a char, which is faithful only for ASCII text such as "Engine" followed
  // by digits.
  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
  std::wstring RecordKey() const { return L"Software\\StandIn\\" + m_product; }
  static std::wstring Log() { return drivertest::TempDir() + L"setup.log"; }
  // Each call rewrites the file, so only the last mode and duration chosen apply to the next run.
  void Behave(const std::string& mode, int milliseconds) const {
    drivertest::WriteText(m_setup + L"setup_behaviour.ini",
                          "[behaviour]\r\nmode=" + mode + "\r\nduration_ms=" + std::to_string(milliseconds) + "\r\n");
  }
  HANDLE Run(const std::wstring& arguments) const {
    return drivertest::Start(m_setup + L"setup.exe", arguments, m_setup);
  }
  std::wstring InstallLine() const { return engine::InstallParameters(drivertest::TempDir()); }
  std::wstring RemoveLine() const { return engine::RemovalParameters(m_setup, drivertest::TempDir()); }
  // The wParam of the next notice within the time, or -1.
  int NextNotice(DWORD milliseconds) const {
    DWORD start = ::GetTickCount();
    do {
      MSG msg;
      if (::PeekMessageW(&msg, m_window, WM_ENGINE_DONE, WM_ENGINE_DONE, PM_REMOVE)) return static_cast<int>(msg.wParam);
      ::Sleep(10);
    } while (::GetTickCount() - start < milliseconds);
    return -1;
  }
  bool Installed(const wchar_t* file) const { return drivertest::Exists(m_installDir + L"\\" + file); }

  std::wstring m_product, m_package, m_setup, m_installDir;
  HWND m_window = nullptr;
};

TEST_F(StandInEngine, InstallsThenRemovesLeavingTheFolders) {
  Behave("normal", 0);
  fw::CHandle install(Run(InstallLine()));
  EXPECT_EQ(drivertest::ExitCodeAfter(install.Get(), 10000), 0u) << drivertest::ReadText(Log());
  EXPECT_EQ(NextNotice(1000), 1);
  for (const wchar_t* file : {L"Demo.exe", L"netadapter.inf", L"netadapter.sys", L"netadapter.cat"})
    EXPECT_TRUE(Installed(file)) << testing::PrintToString(std::wstring(file));
  EXPECT_TRUE(drivertest::Exists(m_setup + L"Uninstall.iss"));

  fw::CHandle remove(Run(RemoveLine()));
  EXPECT_EQ(drivertest::ExitCodeAfter(remove.Get(), 10000), 0u) << drivertest::ReadText(Log());
  EXPECT_EQ(NextNotice(1000), 1);
  EXPECT_FALSE(Installed(L"Demo.exe"));
  EXPECT_FALSE(Installed(L"netadapter.sys"));
  // Removal deletes the installed files but not the directory itself.
  EXPECT_TRUE(drivertest::Exists(m_installDir)) << "the folders are the front end's to remove";
}

TEST_F(StandInEngine, AnyOtherCommandLineIsRefusedWithoutANotice) {
  const std::wstring temp = drivertest::TempDir();
  const std::wstring lines[] = {
      L"",
      L"-s",
      L"-s -f2\"" + temp + L"other.log\"",
      L"-s -f2" + temp + L"setup.log",
      L"/s -f2\"" + temp + L"setup.log\"",
      InstallLine() + L" -x",
      L"-S -f2\"" + temp + L"setup.log\"",
      L"-uninst -s -f1\"" + m_setup + L"Uninstall.iss\" -f2\"" + temp + L"setup.log\"",  // one backslash
      engine::RemovalParameters(m_package, temp),  // not its working folder
      L"-uninst -s -f1\"" + m_setup + L"\\Uninstall.iss\"",
  };
  Behave("normal", 0);
  for (const std::wstring& line : lines) {
    ::DeleteFileW(Log().c_str());
    fw::CHandle engine(Run(line));
    EXPECT_EQ(drivertest::ExitCodeAfter(engine.Get(), 10000), 2u) << testing::PrintToString(line);
    EXPECT_NE(drivertest::ReadText(Log()).find("rejected command line"), std::string::npos)
        << testing::PrintToString(line);
    // A wait of 0 checks the queue once without sleeping, since the engine has already ended.
    EXPECT_EQ(NextNotice(0), -1) << testing::PrintToString(line);
  }
  EXPECT_FALSE(Installed(L"Demo.exe"));
}

TEST_F(StandInEngine, MisbehavioursFromTheFileBesideIt) {
  struct Case {
    const char* mode;
    int noticeWhileRunning;  // wParam of a notice that comes before the process ends, or -1
    DWORD exitCode;          // STILL_ACTIVE: still running after the wait
    int noticeAfterExit;     // -1: none
    bool installs;           // the payload is there once a notice arrived or the process ended
  };
  const Case cases[] = {
      {"no-notice", -1, 0, -1, true},
      {"notice-first", 1, 0, -1, true},
      {"wparam2-first", 2, 0, 0, true},
      {"crash", -1, EXCEPTION_ACCESS_VIOLATION, -1, false},
      {"hang", -1, STILL_ACTIVE, -1, false},
      {"child-notice", -1, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ::DeleteFileW((m_installDir + L"\\Demo.exe").c_str());
    Behave(c.mode, 800);
    fw::CHandle engine(Run(InstallLine()));
    // Such a notice must arrive while the engine is still alive; the zero-wait exit code check
    // confirms it is STILL_ACTIVE at that moment.
    if (c.noticeWhileRunning >= 0) {
      EXPECT_EQ(NextNotice(5000), c.noticeWhileRunning);
      EXPECT_EQ(drivertest::ExitCodeAfter(engine.Get(), 0), static_cast<DWORD>(STILL_ACTIVE));
    }
    // A hang is expected to outlast the wait, so the wait is cut to 2000 ms; every other case gets
    // 10000 ms to finish.
    EXPECT_EQ(drivertest::ExitCodeAfter(engine.Get(), c.exitCode == STILL_ACTIVE ? 2000 : 10000), c.exitCode);
    // Ends the hung engine so it does not outlive its case and keep files in the package folder
    // open.
    if (c.exitCode == STILL_ACTIVE) ::TerminateProcess(engine.Get(), 1);
    // Waits long only when a notice is expected after exit. For example, "wparam2-first" expects 0
    // within 10000 ms, while "crash" gets 300 ms to show that none comes.
    EXPECT_EQ(NextNotice(c.noticeAfterExit >= 0 ? 10000 : 300), c.noticeAfterExit);
    EXPECT_EQ(Installed(L"Demo.exe"), c.installs) << drivertest::ReadText(Log());
  }
}

}  // namespace
