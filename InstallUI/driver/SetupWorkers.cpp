// The two worker procedures: each stops the product's program, runs the engine, learns that it
// has finished and settles the installation record.
#include <vector>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineKinds.h"
#include "driver/EngineRunner.h"
#include "driver/InstallRecord.h"
#include "driver/ProcessStop.h"
#include "framework/Com.h"
#include "pages/SetupMessages.h"

namespace {

// A run without a user whose engine has ended without its notice does not wait for good. Once
// the engine's process and every process it started (its job) have ended, the notice has had
// its chance: it comes within moments or never. Without a job the children cannot be seen, so
// they get a long while.
constexpr DWORD kNoticeAfterJobMs = 10000;
constexpr DWORD kNoticeWithoutJobMs = 300000;

// Whether every process of the job has ended; true when there is no job to ask.
bool JobEmpty(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr)) return true;
  return info.ActiveProcesses == 0;
}

// The unattended wait for the notice: true when it came (or the program is ending).
bool WaitForNoticeBounded(CApplicationDlg* dlg) {
  HANDLE handles[] = {dlg->m_engineFinished.Get(), dlg->m_workerStop.Get()};
  const DWORD count = handles[1] ? 2 : 1;
  HANDLE job = dlg->m_engineJob.Get();
  if (job) {
    // A bootstrapper's child may do the work long after the engine itself has ended.
    while (!JobEmpty(job))
      if (::WaitForMultipleObjects(count, handles, FALSE, 100) != WAIT_TIMEOUT) return true;
  }
  const DWORD bound = job ? kNoticeAfterJobMs : kNoticeWithoutJobMs;
  if (::WaitForMultipleObjects(count, handles, FALSE, bound) != WAIT_TIMEOUT) return true;
  RunLog(L"no finished notice %lu s after the setup engine%ls ended: the run is taken as ended without its notice",
         static_cast<unsigned long>(bound / 1000), job ? L" and every process it started" : L"");
  return false;
}

// Whether the run was aborted from the exit prompt. The abort lock is held only to read the flag,
// never across a send to the main window, whose exit path takes the same lock on the
// user-interface thread.
bool TakeAborted() {
  bool locked = ::WaitForSingleObject(theApp.m_hEngineEvent, 2000) == WAIT_OBJECT_0;
  bool aborted = theApp.m_bEngineAborted != FALSE;
  if (locked) ::SetEvent(theApp.m_hEngineEvent);
  return aborted;
}

// The engine has ended; its notice may still be due. Returns whether the run was aborted.
bool WaitForEngineFinished(CApplicationDlg* dlg) {
  if (theApp.m_unattended.Unattended())
    WaitForNoticeBounded(dlg);
  else
    dlg->m_engineFinished.Wait(INFINITE);
  dlg->m_engineJob.Reset();
  const bool aborted = TakeAborted();
  dlg->m_bAwaitingNotice = false;
  // Woken by the program's end, or given up waiting: whatever the run did is not known.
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

// Set as the worker's procedure returns (declared after CWorkerThread, so before COM ends): from
// here on it sends nothing and waits for nothing of the main window's.
class CReturning {
 public:
  explicit CReturning(std::atomic<bool>& flag) : m_flag(flag) { m_flag = false; }
  ~CReturning() { m_flag = true; }

 private:
  std::atomic<bool>& m_flag;
};

void StopRunningProgram(CApplicationDlg* dlg) {
  // Never an engine we started ourselves, whatever the program's name says.
  std::vector<DWORD> spared;
  if (DWORD engine = dlg->m_hEngineProcess.ProcessId()) spared.push_back(engine);
  const std::wstring name = theApp.m_strProgramName + L".exe";
  if (TerminateProcessByName(name, spared)) RunLog(L"a running %ls was stopped", name.c_str());
}

// The record's changes that failed count against the run, whatever the engine did: a record
// that is not what the installed product needs makes the next start offer the wrong thing.
struct CRecordCheck {
  bool failed = false;
  void Write() {
    if (!WriteInstallRecord()) failed = true;
  }
  void Delete() {
    // Nothing to delete is no failure (a removal forced with -u without a record).
    if (!DeleteInstallRecord(theApp.m_strRegInstallDirValue) && ::GetLastError() != ERROR_FILE_NOT_FOUND) failed = true;
  }
  void Settle(bool install) const {
    if (!failed) return;
    RunLog(L"the installation record could not be %ls: the run counts as failed", install ? L"written" : L"deleted");
    SetRunResult(exitcode::kFailed, install ? L"the installation record could not be written"
                                            : L"the installation record could not be deleted");
  }
};

// The words the failure notice uses for what happened.
const wchar_t* FailureText(engine::Outcome outcome, bool install) {
  if (outcome == engine::Outcome::BUSY) return L"Another installation is in progress. Please try again later.";
  if (outcome == engine::Outcome::CANCELLED)
    return install ? L"The installation was cancelled." : L"The uninstallation was cancelled.";
  return install ? L"The installation failed." : L"The uninstallation failed.";
}

// A kind whose exit code decides: the run is over once its process has ended. Success finishes
// as any run does; anything else shows its notice and goes back to the page to try again from.
void SettleByExitCode(CApplicationDlg* dlg, bool install, const CEngineRunDetails& details, CRecordCheck& record) {
  const WPARAM operation = install ? SETUP_OP_INSTALL : SETUP_OP_UNINSTALL;
  if (TakeAborted()) {
    SetRunResult(exitcode::kUserLeft, install ? L"installation aborted from the exit prompt"
                                              : L"removal aborted from the exit prompt");
    if (install) {
      record.Delete();
      ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, operation, STEP_FINISHED);
    }
    return;
  }
  const engine::Outcome outcome = theApp.m_engine.kind == EngineKind::MSI
                                      ? engine::MsiOutcome(details.exitCode)
                                      : engine::ExeOutcome(details.exitCode, theApp.m_engine);
  const std::wstring log = details.engineLog.empty() ? std::wstring(L"none named") : details.engineLog;
  RunLog(L"engine exit code %lu: %ls; engine log: %ls", static_cast<unsigned long>(details.exitCode),
         engine::OutcomeMeaning(outcome), log.c_str());
  const std::wstring what = install ? L"installation" : L"removal";
  if (!engine::Succeeded(outcome)) {
    SetRunResult(engine::OutcomeExitCode(outcome), what + L" " + engine::OutcomeMeaning(outcome));
    // A failed install leaves nothing to remove; a failed removal left the product in place.
    if (install) record.Delete();
    record.Settle(install);
    // The notice points at the engine's log, else at the program's own.
    ReportEngineFailure(dlg, FailureText(outcome, install), details.engineLog.empty() ? RunLogPath() : details.engineLog,
                        operation);
    return;
  }
  if (outcome == engine::Outcome::RESTART) {
    dlg->m_bRestartNeeded = true;
    SetRunResult(exitcode::kRestartRequired, what + L" finished, a restart is needed");
  } else {
    SetRunResult(exitcode::kDone, what + L" finished");
  }
  if (!install) {
    record.Delete();
    RemoveLeftoverDirectories();
  }
  record.Settle(install);
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, operation, STEP_FINISHED);
}

}  // namespace

unsigned __stdcall InstallWorker(void* mainWindow) {
  auto* dlg = static_cast<CApplicationDlg*>(mainWindow);
  CWorkerThread thread;
  CReturning returning(dlg->m_bInstallReturning);
  StopRunningProgram(dlg);
  CRecordCheck record;
  record.Write();  // recorded before the engine runs
  const bool notice = engine::TraitsOf(theApp.m_engine.kind).expectsNotice;
  CEngineRunDetails details;
  EngineRun run = LaunchInstallEngine(dlg, &details);
  if (details.recordFailed) record.failed = true;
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
  if (!notice) {
    SettleByExitCode(dlg, true, details, record);
    return 0;
  }
  if (WaitForEngineFinished(dlg)) {
    SetRunResult(exitcode::kUserLeft, L"installation aborted from the exit prompt");
    record.Delete();
  } else if (dlg->m_bEngineNoticed) {
    SetRunResult(exitcode::kDone, L"installation finished");
  }
  record.Settle(true);
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_FINISHED);
  return 0;
}

unsigned __stdcall UninstallWorker(void* mainWindow) {
  auto* dlg = static_cast<CApplicationDlg*>(mainWindow);
  CWorkerThread thread;
  CReturning returning(dlg->m_bUninstallReturning);
  StopRunningProgram(dlg);
  const bool notice = engine::TraitsOf(theApp.m_engine.kind).expectsNotice;
  CEngineRunDetails details;
  const EngineRun run = LaunchUninstallEngine(dlg, &details);
  if (run != EngineRun::Ended) return 0;  // the record stays
  CRecordCheck record;
  if (!notice) {
    SettleByExitCode(dlg, false, details, record);
    return 0;
  }
  if (WaitForEngineFinished(dlg)) {  // aborted: record and files stay
    SetRunResult(exitcode::kUserLeft, L"removal aborted from the exit prompt");
    return 0;
  }
  if (dlg->m_bEngineNoticed) SetRunResult(exitcode::kDone, L"removal finished");
  record.Delete();
  RemoveLeftoverDirectories();
  record.Settle(false);
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_UNINSTALL, STEP_FINISHED);
  return 0;
}
