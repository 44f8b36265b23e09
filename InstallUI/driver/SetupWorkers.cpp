// The two worker procedures: each stops the product's program, runs the engine, learns that it
// has finished and settles the installation record.
#include <vector>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineRunner.h"
#include "driver/InstallRecord.h"
#include "driver/ProcessStop.h"
#include "framework/Com.h"
#include "pages/SetupMessages.h"

namespace {

// The engine has ended; its notice may still be due. Returns whether the run was aborted from
// the exit prompt. The abort lock is held only to read the flag, never across a send to the
// main window, whose exit path takes the same lock on the user-interface thread.
bool WaitForEngineFinished(CApplicationDlg* dlg) {
  dlg->m_engineFinished.Wait(INFINITE);
  bool locked = ::WaitForSingleObject(theApp.m_hEngineEvent, 2000) == WAIT_OBJECT_0;
  bool aborted = theApp.m_bEngineAborted != FALSE;
  if (locked) ::SetEvent(theApp.m_hEngineEvent);
  // Woken by the program's end, not by the engine: whatever the run did is not known.
  if (!aborted && !dlg->m_bEngineNoticed)
    SetRunResult(exitcode::kFailed, L"the setup engine ended without its finished notice");
  return aborted;
}

// The worker's thread: COM for the shell, and a message queue from the start, so that a stop
// request posted to it before its notice opens is kept for the notice's modal loop.
class CWorkerThread {
 public:
  CWorkerThread() : m_com(fw::CComScope::APARTMENT) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  }

 private:
  fw::CComScope m_com;
};

void StopRunningProgram(CApplicationDlg* dlg) {
  // Never an engine we started ourselves, whatever the program's name says.
  std::vector<DWORD> spared;
  if (DWORD engine = dlg->m_hEngineProcess.ProcessId()) spared.push_back(engine);
  const std::wstring name = theApp.m_strProgramName + L".exe";
  if (TerminateProcessByName(name, spared)) RunLog(L"a running %ls was stopped", name.c_str());
}

}  // namespace

unsigned __stdcall InstallWorker(void* mainWindow) {
  auto* dlg = static_cast<CApplicationDlg*>(mainWindow);
  CWorkerThread thread;
  StopRunningProgram(dlg);
  WriteInstallRecord();  // recorded before the engine runs
  EngineRun run = LaunchInstallEngine(dlg);
  if (run == EngineRun::NotLaunched) {
    DeleteInstallRecord(theApp.m_strRegInstallDirValue);
    return 0;
  }
  if (run == EngineRun::Abandoned) {
    // Terminated, but not yet gone within the wait: the engine ends all the same, and an
    // aborted install keeps no record.
    if (theApp.m_bEngineAborted) DeleteInstallRecord(theApp.m_strRegInstallDirValue);
    return 0;
  }
  if (WaitForEngineFinished(dlg)) {
    SetRunResult(exitcode::kUserLeft, L"installation aborted from the exit prompt");
    DeleteInstallRecord(theApp.m_strRegInstallDirValue);
  } else if (dlg->m_bEngineNoticed) {
    SetRunResult(exitcode::kDone, L"installation finished");
  }
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_FINISHED);
  return 0;
}

unsigned __stdcall UninstallWorker(void* mainWindow) {
  auto* dlg = static_cast<CApplicationDlg*>(mainWindow);
  CWorkerThread thread;
  StopRunningProgram(dlg);
  if (LaunchUninstallEngine(dlg) != EngineRun::Ended) return 0;  // the record stays
  if (WaitForEngineFinished(dlg)) {  // aborted: record and files stay
    SetRunResult(exitcode::kUserLeft, L"removal aborted from the exit prompt");
    return 0;
  }
  if (dlg->m_bEngineNoticed) SetRunResult(exitcode::kDone, L"removal finished");
  DeleteInstallRecord(theApp.m_strRegInstallDirValue);
  RemoveLeftoverDirectories();
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_UNINSTALL, STEP_FINISHED);
  return 0;
}
