// The install and uninstall workers against the stand-in engine, a real registry record and real
// folders: what each way an engine run can end leaves behind, and what the main window is told.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineRunner.h"
#include "driver/InstallRecord.h"
#include "driver_support.h"
#include "framework/Thread.h"
#include "res/resource.h"

namespace {

using Step = std::pair<WPARAM, LPARAM>;

BOOL CALLBACK FirstVisible(HWND hWnd, LPARAM out) {
  if (!::IsWindowVisible(hWnd)) return TRUE;
  *reinterpret_cast<HWND*>(out) = hWnd;
  return FALSE;
}

// Whether the thread that runs `window` is in a single-threaded apartment, asked on that thread
// itself: a hook of its window messages looks when the window is sent WM_NULL.
HRESULT g_apartmentAnswer = E_FAIL;
LRESULT CALLBACK AskApartment(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_NULL) {
    g_apartmentAnswer = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(g_apartmentAnswer)) ::CoUninitialize();
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
bool ThreadIsInApartment(HWND window) {
  HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &AskApartment, nullptr, ::GetWindowThreadProcessId(window, nullptr));
  if (!hook) return false;
  g_apartmentAnswer = E_FAIL;
  ::SendMessageW(window, WM_NULL, 0, 0);
  ::UnhookWindowsHookEx(hook);
  return g_apartmentAnswer == RPC_E_CHANGED_MODE;
}

// Stands in for the main window: the engine finds it by its class and title, its notices go to
// the real main window object, and the steps the workers send are recorded.
struct FakeMainWindow {
  static FakeMainWindow* s_current;
  CApplicationDlg* dlg = nullptr;
  std::vector<Step> steps;
  HWND hWnd = nullptr;

  static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (msg == WM_SETUP_STEP) {
      s_current->steps.emplace_back(wParam, lParam);
      return 0;
    }
    if (msg == WM_ENGINE_DONE) {
      LRESULT result = 0;
      s_current->dlg->ProcessWindowMessage(hWnd, msg, wParam, lParam, result);
      return result;
    }
    return ::DefSubclassProc(hWnd, msg, wParam, lParam);
  }
};
FakeMainWindow* FakeMainWindow::s_current = nullptr;

class Workers : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = {theApp.m_strExeDir, theApp.m_strRegCompany, theApp.m_strRegProduct, theApp.m_strRegInstallDirValue,
               theApp.m_strProgramName, theApp.m_strInstallDir, theApp.m_strTempDir, theApp.m_strRecordedInstallDir,
               theApp.m_strSetupTitle, theApp.m_strRegGuid};
    std::wstring tag = std::to_wstring(::GetCurrentProcessId());
    m_root = drivertest::TempDir() + L"installui_workers_" + tag;
    m_package = m_root + L"\\pkg\\";
    for (const wchar_t* dir : {L"", L"\\pkg", L"\\pkg\\Setup", L"\\pkg\\Setup\\payload", L"\\pkg\\Setting"})
      ::CreateDirectoryW((m_root + dir).c_str(), nullptr);
    InstallEngine(m_package + L"Setup\\");
    ::CopyFileW(drivertest::FromUnix(PRODUCT_EXE).c_str(), (m_package + L"Setup\\payload\\program.exe").c_str(), FALSE);
    for (const wchar_t* file : {L"netadapter.inf", L"netadapter.sys", L"netadapter.cat"})
      drivertest::WriteText(m_package + L"Setup\\payload\\" + file, "driver");
    m_product = L"Worker" + tag;
    drivertest::WriteText(m_package + L"Setting\\Setting.ini",
                          "[Setting]\r\nregister_company=WorkerCo\r\nregister_product=" +
                              std::string(m_product.begin(), m_product.end()) + "\r\nprogram_name=Demo\r\n");
    theApp.m_strExeDir = m_package;
    theApp.m_strRegCompany = L"WorkerCo";
    theApp.m_strRegProduct = m_product;
    theApp.m_strRegInstallDirValue = L"InstallDir";
    theApp.m_strProgramName = L"Demo";
    theApp.m_strInstallDir = m_root + L"\\Programs\\WorkerCo\\" + m_product;
    theApp.m_strTempDir = drivertest::TempDir();
    theApp.m_strSetupTitle = L"WorkerCo_" + m_product + L"_Setup";
    theApp.m_strRegGuid = L"00000000-0000-0000-0000-" + tag;

    m_window.dlg = &m_dlg;
    FakeMainWindow::s_current = &m_window;
    m_window.hWnd = ::CreateWindowExW(0, L"#32770", theApp.m_strSetupTitle.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
    ::SetWindowSubclass(m_window.hWnd, &FakeMainWindow::Proc, 1, 0);
    theApp.m_hMainWnd = m_window.hWnd;
    Behave("normal", 300);
    OpenLog();
  }
  void TearDown() override {
    RunLogClose();
    m_dlg.StopWorker(m_dlg.m_hInstallThread);
    m_dlg.StopWorker(m_dlg.m_hUninstallThread);
    theApp.m_hMainWnd = nullptr;
    ::DestroyWindow(m_window.hWnd);
    if (m_product_process) {
      ::TerminateProcess(m_product_process, 1);
      ::CloseHandle(m_product_process);
    }
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\WorkerCo\\" + m_product).c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WorkerCo");
    DeleteDirectoryTree(m_root);
    std::wstring* fields[] = {&theApp.m_strExeDir, &theApp.m_strRegCompany, &theApp.m_strRegProduct,
                              &theApp.m_strRegInstallDirValue, &theApp.m_strProgramName, &theApp.m_strInstallDir,
                              &theApp.m_strTempDir, &theApp.m_strRecordedInstallDir, &theApp.m_strSetupTitle,
                              &theApp.m_strRegGuid};
    for (size_t i = 0; i < m_saved.size(); ++i) *fields[i] = m_saved[i];
    theApp.m_bEngineAborted = FALSE;
  }

  // The run log of this test, in its scratch folder (each opening starts it afresh).
  void OpenLog() {
    RunLogOutcome(L"the main window closed");
    ASSERT_TRUE(RunLogOpen(m_root + L"\\", theApp.m_strSetupTitle));
  }
  static std::string Log() { return drivertest::ReadText(RunLogPath()); }
  // The log once the run has ended, with its last line.
  static std::string ClosedLog() {
    std::wstring path = RunLogPath();
    RunLogClose();
    return drivertest::ReadText(path);
  }
  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
  // Every one of `lines` is somewhere in `log`.
  static void ExpectLogHas(const std::string& log, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }

  void InstallEngine(const std::wstring& dir) const {
    ::CopyFileW(drivertest::FromUnix(SETUP_ENGINE_EXE).c_str(), (dir + L"setup.exe").c_str(), FALSE);
  }
  void Behave(const std::string& mode, int milliseconds, const std::wstring& dir = L"") const {
    drivertest::WriteText((dir.empty() ? m_package + L"Setup\\" : dir) + L"setup_behaviour.ini",
                          "[behaviour]\r\nmode=" + mode + "\r\nduration_ms=" + std::to_string(milliseconds) + "\r\n");
  }
  // Delivers what the worker sends until `done` holds or the time is up.
  template <typename Done>
  bool PumpUntil(Done done, DWORD milliseconds = 15000) {
    DWORD start = ::GetTickCount();
    while (!done()) {
      if (::GetTickCount() - start > milliseconds) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    return true;
  }
  bool Ended(const fw::CHandle& thread) { return ::WaitForSingleObject(thread.Get(), 0) == WAIT_OBJECT_0; }
  fw::CHandle& Start(bool install) {
    fw::CHandle& thread = install ? m_dlg.m_hInstallThread : m_dlg.m_hUninstallThread;
    thread = fw::StartThread(install ? &InstallWorker : &UninstallWorker, &m_dlg);
    return thread;
  }
  bool Recorded() {
    theApp.m_strRecordedInstallDir.clear();
    return theApp.IsInstalled() != FALSE;
  }
  bool Installed(const wchar_t* file) const { return drivertest::Exists(theApp.m_strInstallDir + L"\\" + file); }
  // The failure notice a worker shows on its own thread, once it is up.
  HWND WaitForNotice(const fw::CHandle& thread) {
    HWND found = nullptr;
    PumpUntil([&] {
      ::EnumThreadWindows(::GetThreadId(thread.Get()), &FirstVisible, reinterpret_cast<LPARAM>(&found));
      return found != nullptr;
    }, 10000);
    return found;
  }
  void Install() {
    fw::CHandle& thread = Start(true);
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
    ASSERT_TRUE(Installed(L"Demo.exe"));
    m_window.steps.clear();
  }

  std::vector<std::wstring> m_saved;
  std::wstring m_root, m_package, m_product;
  CApplicationDlg m_dlg;
  FakeMainWindow m_window;
  HANDLE m_product_process = nullptr;
};

TEST_F(Workers, InstallRecordsCopiesAndFinishes) {
  fw::CHandle& thread = Start(true);
  ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
  EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_INSTALL, STEP_FINISHED}}));
  EXPECT_TRUE(Recorded());
  EXPECT_EQ(theApp.m_strRecordedInstallDir, theApp.m_strInstallDir);
  EXPECT_TRUE(Installed(L"Demo.exe"));
  std::string log = drivertest::ReadText(drivertest::TempDir() + L"setup.log");
  EXPECT_NE(log.find("mode normal"), std::string::npos) << log;
  EXPECT_FALSE(m_dlg.m_hEngineProcess.IsSet()) << "the handle is withdrawn after the run";
  const std::string setup = Narrow(m_package + L"Setup");
  ExpectLogHas(ClosedLog(), {
      "installation record written: HKLM\\Software\\WorkerCo\\" + Narrow(m_product) + " value InstallDir = " +
          Narrow(theApp.m_strInstallDir) + "\r\n",
      "starting " + setup + "\\setup.exe, verb ", ", working folder " + setup + "\\, parameters: ",
      "process ended with exit code 0 (0x00000000)\r\n",
      "finished notice from the engine (wParam ",
      "run ended: installation finished (exit code 0)\r\n",
  });
}

TEST_F(Workers, RemovalDeletesRecordAndLeftovers) {
  Install();
  theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
  fw::CHandle& thread = Start(false);
  ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
  EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_UNINSTALL, STEP_FINISHED}}));
  EXPECT_FALSE(Recorded());
  EXPECT_FALSE(drivertest::Exists(m_root + L"\\Programs\\WorkerCo")) << "product and empty company folder go";
  EXPECT_TRUE(drivertest::Exists(m_root + L"\\Programs"));
  const std::string company = Narrow(m_root + L"\\Programs\\WorkerCo");
  ExpectLogHas(ClosedLog(), {
      "installation record deleted: HKLM\\SOFTWARE\\WorkerCo\\" + Narrow(m_product) + " value InstallDir\r\n",
      "folder removed: " + company + "\\" + Narrow(m_product) + "\r\n",
      "folder removed: " + company + "\r\n",
      "run ended: removal finished (exit code 0)\r\n",
  });
}

TEST_F(Workers, RemovalFallsBackToTheParentFoldersEngine) {
  Install();
  theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
  DeleteDirectoryTree(m_package + L"Setup");
  InstallEngine(m_root + L"\\");
  ::CreateDirectoryW((m_root + L"\\Setting").c_str(), nullptr);
  ::CopyFileW((m_package + L"Setting\\Setting.ini").c_str(), (m_root + L"\\Setting\\Setting.ini").c_str(), FALSE);
  Behave("normal", 0, m_root + L"\\");
  fw::CHandle& thread = Start(false);
  ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
  EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_UNINSTALL, STEP_FINISHED}}));
  std::string log = drivertest::ReadText(drivertest::TempDir() + L"setup.log");
  std::wstring wide = m_root + L"\\\\Uninstall.iss";
  EXPECT_NE(log.find(std::string(wide.begin(), wide.end())), std::string::npos) << log;
  EXPECT_FALSE(Recorded());
}

TEST_F(Workers, LaunchFailuresShowTheNoticeThenClose) {
  struct Case {
    bool install;
    bool recordAfter;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.install ? "install" : "removal");
    DeleteDirectoryTree(m_package + L"Setup");  // nothing in the parent folder nor the InstallShield folder
    if (!c.install) WriteInstallRecord();
    OpenLog();
    m_window.steps.clear();
    fw::CHandle& thread = Start(c.install);
    HWND notice = WaitForNotice(thread);
    ASSERT_TRUE(notice) << "no notice";
    // The worker's shell calls need COM, which the program takes on no other thread for it.
    EXPECT_TRUE(ThreadIsInApartment(notice)) << "the worker runs without COM";
    EXPECT_TRUE(m_window.steps.empty()) << "closes only after the notice";
    EXPECT_EQ(drivertest::ExitCodeAfter(thread.Get(), 0), static_cast<DWORD>(STILL_ACTIVE));
    ::PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDC_BTN_OK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
    WPARAM op = c.install ? SETUP_OP_INSTALL : SETUP_OP_UNINSTALL;
    EXPECT_EQ(m_window.steps, (std::vector<Step>{{op, STEP_CLOSE}}));
    EXPECT_EQ(Recorded(), c.recordAfter);
    if (c.install) {
      ExpectLogHas(Log(), {Narrow(m_package) + "Setup\\setup.exe not found\r\n",
                           "launch failed: Cann't launch the installation program!\r\n",
                           "installation record deleted: "});
    } else {
      // The last place tried, the InstallShield folder, has no engine either.
      ExpectLogHas(Log(), {"\\setup.exe failed: system error ",
                           "launch failed: Cann't launch the uninstallation program!\r\n"});
    }
    ExpectLogHas(ClosedLog(), {std::string("run ended: the ") + (c.install ? "installation" : "uninstallation") +
                               " program could not be started (exit code 1603)\r\n"});
  }
}

// Leaving from the exit prompt while the engine runs: it ends with exit code 0, an aborted
// install takes its record back, an aborted removal keeps record and files.
TEST_F(Workers, AbortedRunsFromTheExitPath) {
  for (bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "removal");
    theApp.m_bEngineAborted = FALSE;
    if (!install) {
      Behave("normal", 0);
      Install();
      theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
    }
    Behave("hang", 0);
    theApp.m_bEngineAborted = FALSE;
    m_window.steps.clear();
    OpenLog();
    fw::CHandle& thread = Start(install);
    ASSERT_TRUE(PumpUntil([&] { return m_dlg.m_hEngineProcess.IsSet(); }));
    DWORD enginePid = m_dlg.m_hEngineProcess.ProcessId();
    HANDLE engine = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, enginePid);
    ::Sleep(300);
    m_dlg.AbortEngine();
    EXPECT_TRUE(theApp.m_bEngineAborted);
    EXPECT_EQ(drivertest::ExitCodeAfter(engine, 5000), 0u);
    ::CloseHandle(engine);
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
    EXPECT_EQ(Recorded(), !install);
    if (install) {
      EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_INSTALL, STEP_FINISHED}}));
    } else {
      EXPECT_TRUE(m_window.steps.empty());
      EXPECT_TRUE(Installed(L"Demo.exe"));
    }
    ExpectLogHas(ClosedLog(), {"the running setup engine was terminated\r\n",
                               std::string("run ended: ") + (install ? "installation" : "removal") +
                                   " aborted from the exit prompt (exit code 1602)\r\n"});
  }
}

// The exit path has terminated the engine, but its process is still ending when the window goes
// and asks the worker to finish: the run is still settled as aborted.
TEST_F(Workers, AbortedEngineStillDyingWhenTheWorkerIsStopped) {
  for (bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "removal");
    theApp.m_bEngineAborted = FALSE;
    m_dlg.m_workerStop.Reset();
    if (!install) {
      Behave("normal", 0);
      Install();
      theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
    }
    Behave("hang", 0);
    fw::CHandle& thread = Start(install);
    ASSERT_TRUE(PumpUntil([&] { return m_dlg.m_hEngineProcess.IsSet(); }));
    HANDLE engine = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, m_dlg.m_hEngineProcess.ProcessId());
    // As the exit path and the destruction leave it, with the engine's end still to come.
    theApp.m_bEngineAborted = TRUE;
    m_dlg.m_engineFinished.Set();
    m_dlg.m_workerStop.Set();
    ::Sleep(300);
    ::TerminateProcess(engine, 0);
    ::CloseHandle(engine);
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
    EXPECT_EQ(Recorded(), !install);
    if (!install) {
      EXPECT_TRUE(Installed(L"Demo.exe"));
    }
  }
  m_dlg.m_workerStop.Reset();
}

// The program ending while a worker waits for an engine that runs on, or shows its notice: the
// worker is asked to finish and does, well within the bounded wait, touching nothing.
TEST_F(Workers, StopRequestEndsAWaitingWorkerPromptly) {
  for (const char* mode : {"hang", "no-setup"}) {
    SCOPED_TRACE(mode);
    if (std::string(mode) == "no-setup") DeleteDirectoryTree(m_package + L"Setup");
    Behave("hang", 0);
    WriteInstallRecord();
    theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
    m_dlg.m_workerStop.Reset();
    fw::CHandle& thread = Start(false);
    DWORD enginePid = 0;
    if (std::string(mode) == "hang") {
      ASSERT_TRUE(PumpUntil([&] { return m_dlg.m_hEngineProcess.IsSet(); }));
      enginePid = m_dlg.m_hEngineProcess.ProcessId();
    } else {
      ASSERT_TRUE(WaitForNotice(thread));
    }
    // Ended by the request within the bounded wait, not terminated at its end.
    EXPECT_TRUE(m_dlg.StopWorker(thread)) << "had to be terminated";
    EXPECT_TRUE(Recorded());
    if (enginePid) {
      HANDLE engine = ::OpenProcess(PROCESS_TERMINATE, FALSE, enginePid);
      ::TerminateProcess(engine, 1);
      ::CloseHandle(engine);
    }
  }
  m_dlg.m_workerStop.Reset();
}

TEST_F(Workers, RunningProductIsStoppedButNeverThisProcess) {
  std::wstring demo = m_root + L"\\Demo.exe";
  ::CopyFileW(drivertest::FromUnix(PRODUCT_EXE).c_str(), demo.c_str(), FALSE);
  m_product_process = drivertest::Start(demo, L"");
  ::WaitForInputIdle(m_product_process, 5000);
  fw::CHandle& thread = Start(true);
  ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
  EXPECT_EQ(drivertest::ExitCodeAfter(m_product_process, 5000), 0u);

  // A program name that is this very process.
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring name = self;
  name = name.substr(name.find_last_of(L'\\') + 1);
  theApp.m_strProgramName = name.substr(0, name.size() - 4);
  fw::CHandle& again = Start(true);
  ASSERT_TRUE(PumpUntil([&] { return Ended(again); }));  // still here to see it end
}

TEST_F(Workers, OnlyNoticesWithWParamZeroOrOneCount) {
  struct Case {
    WPARAM wParam;
    bool finished;
  };
  for (const Case& c : {Case{2, false}, Case{0, true}, Case{1, true}, Case{0xFFFF, false}}) {
    m_dlg.m_engineFinished.Reset();
    ::SendMessageW(m_window.hWnd, WM_ENGINE_DONE, c.wParam, 0);
    EXPECT_EQ(m_dlg.m_engineFinished.Wait(0) == WAIT_OBJECT_0, c.finished) << c.wParam;
  }
  // Two notices before the wait count as one (the event resets when a worker takes it).
  ::SendMessageW(m_window.hWnd, WM_ENGINE_DONE, 1, 0);
  ::SendMessageW(m_window.hWnd, WM_ENGINE_DONE, 1, 0);
  EXPECT_EQ(m_dlg.m_engineFinished.Wait(0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(m_dlg.m_engineFinished.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
