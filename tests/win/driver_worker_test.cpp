// The install and uninstall workers against the stand-in engine, a real registry record and real
// folders: what each way an engine run can end leaves behind, and what the main window is told.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineRunner.h"
#include "driver/EngineKinds.h"
#include "driver/InstallRecord.h"
#include "driver/ProcessStop.h"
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
// WM_STOP_WORKER (sent to the fake window) stops the worker whose handle member lParam points
// to, as the session's end does while another stop waits; the answer is the stop's result.
constexpr UINT WM_STOP_WORKER = WM_APP + 7;

struct FakeMainWindow {
  static FakeMainWindow* s_current;
  CApplicationDlg* dlg = nullptr;
  std::vector<Step> steps;
  HWND hWnd = nullptr;

  static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (msg == WM_STOP_WORKER) return s_current->dlg->StopWorker(*reinterpret_cast<fw::CHandle*>(lParam)) ? 1 : 2;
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
    m_savedEngine = theApp.m_engine;
    m_savedUnattended = theApp.m_unattended;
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
    EndStandInEngines();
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
    theApp.m_engine = m_savedEngine;
    theApp.m_unattended = m_savedUnattended;
    theApp.m_strRecordedProductCode.clear();
  }

  // Every stand-in engine this test started has ended before the next test: a child that does the
  // work after its parent has ended would otherwise post its notice to the next test's window,
  // which has the same title. A held one is let go; one that hangs on purpose is ended.
  void EndStandInEngines() const {
    Release();
    const DWORD start = ::GetTickCount();
    while (FindProcessByName(L"setup.exe") && ::GetTickCount() - start < 10000) ::Sleep(20);
    for (int i = 0; i < 16 && TerminateProcessByName(L"setup.exe"); ++i) ::Sleep(20);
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
  // The engine works until Release() (its hold file appears).
  void BehaveHeld(const std::string& mode) const {
    drivertest::WriteText(m_package + L"Setup\\setup_behaviour.ini",
                          "[behaviour]\r\nmode=" + mode + "\r\nhold=" + Narrow(HoldFile()) + "\r\n");
  }
  std::wstring HoldFile() const { return m_root + L"\\release"; }
  void Release() const { drivertest::WriteText(HoldFile(), "go"); }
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

  // A setup of the exe kind: the stand-in engine, which ends with 0 when given its own install
  // command line and with 2 when given any other.
  void ExeKind(const std::wstring& successCodes, const std::wstring& restartCodes, bool ownCommandLine) {
    theApp.m_engine = EngineSettings{};
    theApp.m_engine.kind = EngineKind::EXE;
    theApp.m_engine.kindText = L"exe";
    theApp.m_engine.install = L"Setup\\setup.exe";
    theApp.m_engine.installArgs = ownCommandLine ? L"-s -f2\"" + theApp.m_strTempDir + L"setup.log\"" : L"/S /D={dir}";
    theApp.m_engine.uninstall = L"{package}\\Setup\\setup.exe";
    theApp.m_engine.uninstallArgs = L"/S /LOG={log}";
    theApp.m_engine.successCodes = successCodes;
    theApp.m_engine.restartCodes = restartCodes;
  }
  // Waits until the worker is past the engine's process, its notice still due.
  bool AwaitingNotice() {
    return PumpUntil([&] { return m_dlg.m_bAwaitingNotice && !m_dlg.m_hEngineProcess.IsSet(); });
  }

  std::vector<std::wstring> m_saved;
  EngineSettings m_savedEngine;
  UnattendedOptions m_savedUnattended;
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

// A setup program of the exe kind: no notice is waited for, its exit code decides. A failed run
// shows what happened and where the log is, then the page to try again from; a failed install
// leaves no record, a failed removal keeps it.
TEST_F(Workers, ExeKindSettledByItsExitCode) {
  const struct {
    const char* name;
    bool install;
    const wchar_t* success;
    const wchar_t* restart;
    bool ownCommandLine;  // the stand-in ends with 0, else with 2
    LPARAM step;          // what the main window is told
    bool recordAfter;
    bool restartNeeded;
    const char* lastLine;
  } cases[] = {
      {"install", true, L"0", L"3010,1641", true, STEP_FINISHED, true, false, "installation finished (exit code 0)"},
      {"install asking for a restart", true, L"0", L"2", false, STEP_FINISHED, true, true,
       "installation finished, a restart is needed (exit code 3010)"},
      {"install failed", true, L"0", L"3010", false, STEP_RETRY, false, false, "installation failed (exit code 1603)"},
      {"removal", false, L"0,2", L"3010", false, STEP_FINISHED, false, false, "removal finished (exit code 0)"},
      {"removal failed", false, L"0", L"3010", false, STEP_RETRY, true, false, "removal failed (exit code 1603)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExeKind(c.success, c.restart, c.ownCommandLine);
    WriteInstallRecord();
    theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
    m_dlg.m_bRestartNeeded = false;
    m_dlg.m_bEngineNoticed = false;
    m_window.steps.clear();
    OpenLog();
    fw::CHandle& thread = Start(c.install);
    if (c.step == STEP_RETRY) {
      HWND notice = WaitForNotice(thread);
      ASSERT_TRUE(notice) << "no notice";
      wchar_t shown[512] = {};
      ::GetWindowTextW(::GetDlgItem(notice, IDC_LBL_NOTICE), shown, 512);
      const std::wstring expected = std::wstring(c.install ? L"The installation failed." : L"The uninstallation failed.") +
                                    L"\n" + L"The log is in " + (c.install ? RunLogPath() : EngineLogFile());
      EXPECT_EQ(std::wstring(shown), expected);
      ::PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDC_BTN_OK, BN_CLICKED), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
    EXPECT_EQ(m_window.steps, (std::vector<Step>{{c.install ? SETUP_OP_INSTALL : SETUP_OP_UNINSTALL, c.step}}));
    EXPECT_EQ(Recorded(), c.recordAfter);
    EXPECT_EQ(m_dlg.m_bRestartNeeded.load(), c.restartNeeded);
    const std::string setup = Narrow(m_package + L"Setup");
    ExpectLogHas(ClosedLog(), {
        "starting " + setup + "\\setup.exe, verb ",
        ", working folder " + setup + "\\, parameters: ",
        "engine exit code ",
        std::string("run ended: ") + c.lastLine + "\r\n",
    });
  }
}

// An [Engine] value naming a placeholder the program does not know: the run is a failed launch,
// logged with the placeholder.
TEST_F(Workers, UnknownPlaceholderIsAFailedLaunch) {
  ExeKind(L"0", L"3010", true);
  theApp.m_engine.installArgs = L"/S /D={dir} /T={temp}";
  fw::CHandle& thread = Start(true);
  HWND notice = WaitForNotice(thread);
  ASSERT_TRUE(notice);
  ::PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDC_BTN_OK, BN_CLICKED), 0);
  ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
  EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_INSTALL, STEP_CLOSE}}));
  EXPECT_FALSE(Recorded());
  ExpectLogHas(ClosedLog(), {"[Engine] install_args names the unknown placeholder {temp}: the engine is not started\r\n",
                             "run ended: the installation program could not be started (exit code 1603)\r\n"});
}

// The session's end while the engine's process has ended but its notice is still due (an
// engine that never sends it; one whose child does the work): the run is at work, so the end
// is refused; when it comes all the same, the waiting worker is released and ends by itself,
// nothing is terminated, the record stays as the exit prompt would leave it, and the log's
// last line is written before the answer returns.
TEST_F(Workers, SessionEndWhileTheNoticeIsDue) {
  for (const char* mode : {"no-notice", "child-notice"}) {
    SCOPED_TRACE(mode);
    BehaveHeld(mode);
    if (std::string(mode) == "no-notice") Release();  // works at once, ends without a notice
    OpenLog();
    const std::wstring log = RunLogPath();
    CApplicationDlg dlg;  // a window of its own for each row: the session's end is once per run
    m_window.dlg = &dlg;
    fw::CHandle& thread = dlg.m_hInstallThread;
    thread = fw::StartThread(&InstallWorker, &dlg);
    ASSERT_TRUE(PumpUntil([&] { return dlg.m_bAwaitingNotice && !dlg.m_hEngineProcess.IsSet(); }));
    EXPECT_FALSE(dlg.AnswerSessionEndQuery(0)) << "taken as idle";
    dlg.EndWithSession(0);
    EXPECT_FALSE(thread) << "the worker was not stopped";
    EXPECT_FALSE(theApp.m_bEngineAborted);
    EXPECT_TRUE(Recorded());
    // Written before the answer: the file is complete now.
    const std::string text = drivertest::ReadText(log);
    ExpectLogHas(text, {"asked to wait, the setup engine has ended and its finished notice is due\r\n",
                        "reason given to the system: Installing...",
                        "run ended: the setup engine ended without its finished notice (exit code 1603)\r\n"});
    EXPECT_EQ(text.find("was terminated"), std::string::npos) << text;
    EXPECT_EQ(text.find("run ended:"), text.rfind("run ended:")) << "one last line";
    Release();
    m_window.dlg = &m_dlg;
    ::DeleteFileW(HoldFile().c_str());
  }
}

// A run without a user whose engine ends without its notice: after the bounded wait it is taken
// as ended without its notice (1603), the worker finishes; one whose child does the work and
// then notifies is waited for and finishes as usual.
TEST_F(Workers, UnattendedRunDoesNotWaitForANoticeForGood) {
  theApp.m_unattended.quiet = true;
  for (const char* mode : {"no-notice", "child-notice"}) {
    SCOPED_TRACE(mode);
    const bool child = std::string(mode) == "child-notice";
    BehaveHeld(mode);
    if (!child) Release();
    m_dlg.m_bEngineNoticed = false;
    m_window.steps.clear();
    OpenLog();
    fw::CHandle& thread = Start(true);
    ASSERT_TRUE(AwaitingNotice());
    if (child) Release();
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }, 30000));
    EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_INSTALL, STEP_FINISHED}}));
    const std::string log = ClosedLog();
    if (child) {
      ExpectLogHas(log, {"run ended: installation finished (exit code 0)\r\n"});
    } else {
      ExpectLogHas(log, {"no finished notice 10 s after the setup engine and every process it started ended",
                         "run ended: the setup engine ended without its finished notice (exit code 1603)\r\n"});
    }
    ::DeleteFileW(HoldFile().c_str());
  }
}

// The session's end reason names the operation that runs, also when no page is seen (a quiet
// run shows none).
TEST_F(Workers, SessionBlockReasonNamesTheRunningOperation) {
  for (WPARAM operation : {SETUP_OP_INSTALL, SETUP_OP_UNINSTALL}) {
    SCOPED_TRACE(operation);
    BehaveHeld("normal");
    WriteInstallRecord();
    theApp.m_strRecordedInstallDir = theApp.m_strInstallDir;
    OpenLog();
    LRESULT result = 0;
    m_dlg.ProcessWindowMessage(m_window.hWnd, WM_SETUP_STEP, operation, STEP_BEGIN, result);
    ASSERT_TRUE(PumpUntil([&] { return m_dlg.m_hEngineProcess.IsSet(); }));
    EXPECT_FALSE(m_dlg.AnswerSessionEndQuery(0));
    ExpectLogHas(Log(), {std::string("reason given to the system: ") +
                         (operation == SETUP_OP_INSTALL ? "Installing..." : "Uninstalling...")});
    Release();
    fw::CHandle& thread = operation == SETUP_OP_INSTALL ? m_dlg.m_hInstallThread : m_dlg.m_hUninstallThread;
    ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
    ::DeleteFileW(HoldFile().c_str());
  }
}

unsigned __stdcall Linger(void* milliseconds) {
  ::Sleep(static_cast<DWORD>(reinterpret_cast<uintptr_t>(milliseconds)));
  return 0;
}

// Stopping a worker: a second stop of it while the first waits (the session's end arriving
// meanwhile) waits as well and leaves the handle to the first; a worker that says it is only
// returning is waited for past the 2000 ms, not terminated.
TEST_F(Workers, StoppingAWorkerTwiceOrWhileItReturns) {
  {
    SCOPED_TRACE("a second stop while the first waits");
    m_dlg.m_hInstallThread = fw::StartThread(&Linger, reinterpret_cast<void*>(uintptr_t{600}));
    LRESULT nested = 0;
    std::thread sender([&] {
      nested = ::SendMessageW(m_window.hWnd, WM_STOP_WORKER, 0, reinterpret_cast<LPARAM>(&m_dlg.m_hInstallThread));
    });
    ::Sleep(100);  // the send waits for the stop below to deliver it
    EXPECT_TRUE(m_dlg.StopWorker(m_dlg.m_hInstallThread)) << "the first stop lost its worker";
    sender.join();
    EXPECT_EQ(nested, 1) << "the second stop";
    EXPECT_FALSE(m_dlg.m_hInstallThread);
  }
  {
    SCOPED_TRACE("a returning worker");
    m_dlg.m_hUninstallThread = fw::StartThread(&Linger, reinterpret_cast<void*>(uintptr_t{2600}));
    m_dlg.m_bUninstallReturning = true;
    EXPECT_TRUE(m_dlg.StopWorker(m_dlg.m_hUninstallThread)) << "terminated";
    m_dlg.m_bUninstallReturning = false;
  }
  m_dlg.m_workerStop.Reset();
}

// A record that cannot be written counts against the run, whatever the engine did: 1603 with a
// line saying so, the pages going on as ever.
TEST_F(Workers, RecordThatCannotBeWrittenFailsTheRun) {
  theApp.m_strRegInstallDirValue = std::wstring(17000, L'v');  // longer than any value name may be
  fw::CHandle& thread = Start(true);
  ASSERT_TRUE(PumpUntil([&] { return Ended(thread); }));
  EXPECT_EQ(m_window.steps, (std::vector<Step>{{SETUP_OP_INSTALL, STEP_FINISHED}}));
  ExpectLogHas(ClosedLog(), {"the installation record could not be written: the run counts as failed\r\n",
                             "run ended: the installation record could not be written (exit code 1603)\r\n"});
}

}  // namespace
