// The end of the user's session (log-off, shut-down, restart, the Restart Manager's request to
// close): agreed while no setup engine runs, held off while one does, and when it comes all the
// same, the run ends as a confirmed exit prompt ends it, before the system ends the process.
#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "driver/ApplicationDlg.h"
#include "framework/SystemLibrary.h"

namespace {

const wchar_t* SessionEndReason(LPARAM reason) {
  if (reason & ENDSESSION_CLOSEAPP) return L"the Restart Manager asks the program to close";
  if (reason & ENDSESSION_LOGOFF) return L"the user logs off";
  return L"the system shuts down or restarts";
}

// Bound at run time: systems before Vista lack them.
using BlockReasonCreateFn = BOOL(WINAPI*)(HWND, LPCWSTR);
using BlockReasonDestroyFn = BOOL(WINAPI*)(HWND);

}  // namespace

BOOL CApplicationDlg::AnswerSessionEndQuery(LPARAM reason) {
  if (!IsEngineRunning()) {
    RunLog(L"the session is ending (%ls): agreed, no setup engine runs", SessionEndReason(reason));
    return TRUE;
  }
  RunLog(L"the session is ending (%ls): asked to wait, the setup engine %ls", SessionEndReason(reason),
         m_hEngineProcess.IsSet() ? L"runs" : L"has ended and its finished notice is due");
  BlockSessionEnd();
  return FALSE;
}

void CApplicationDlg::EndWithSession(LPARAM reason) {
  m_bSessionEnded = true;
  const bool engineRan = IsEngineRunning();
  bool terminated = false;
  if (engineRan) {
    RunLog(L"the session ends (%ls) while the setup engine runs: ended as from the exit prompt",
           SessionEndReason(reason));
    // Also releases a worker that waits for the notice of an engine that has ended, before
    // it is stopped: it then settles the run by itself, with nothing left to terminate.
    terminated = AbortEngine();
  } else {
    RunLog(L"the session ends (%ls): the program closes", SessionEndReason(reason));
  }
  // The system may end the process as soon as this message is answered: the workers settle the
  // record now (an aborted install takes it back, an aborted removal keeps it).
  if (!StopWorker(m_hInstallThread) || !StopWorker(m_hUninstallThread)) EndAfterTermination();
  UnblockSessionEnd();
  // An aborted run counts as left by the user; otherwise what the run reached stands (an
  // operation that finished before the session ended is still done).
  if (terminated)
    SetRunResult(exitcode::kUserLeft, L"the session ended while the setup engine ran: the run was aborted");
  else if (!engineRan)
    SetRunResult(RunExitCode(), L"the session ended");
  // Otherwise the engine had ended before its notice: the worker's own outcome stands.
  // Any prompt goes without an answer, then the window.
  for (int open = 0; open < 8; ++open) {
    HWND prompt = OpenPrompt();
    if (!prompt) break;
    if (fw::CDialog* dialog = fw::CDialog::FromDialogHandle(prompt))
      dialog->EndDialog(IDCANCEL);
    else
      ::SendMessageW(prompt, WM_COMMAND, IDCANCEL, 0);
    // A framework prompt ends when its loop next runs; it no longer counts as open.
    ::EnableWindow(prompt, FALSE);
  }
  EndDialog(IDOK);
  // The system may end the process as soon as this returns: the log's last line, with the exit
  // code, is written now.
  RunLogClose();
}

void CApplicationDlg::BlockSessionEnd() {
  static const auto create = fw::SystemFunction<BlockReasonCreateFn>(L"user32.dll", "ShutdownBlockReasonCreate");
  // The operation that runs, whether or not its page is seen (a quiet run shows none).
  const bool install = m_nOperation == SETUP_OP_INSTALL;
  const std::wstring text = TranslateText(install ? L"Installing..." : L"Uninstalling...");
  const BOOL given = create && create(m_hWnd, text.c_str());
  m_bSessionBlocked = true;
  RunLog(L"reason given to the system: %ls%ls", text.c_str(), given ? L"" : L" (not taken by this system)");
}

void CApplicationDlg::UnblockSessionEnd() {
  if (!m_bSessionBlocked) return;
  static const auto destroy = fw::SystemFunction<BlockReasonDestroyFn>(L"user32.dll", "ShutdownBlockReasonDestroy");
  if (destroy) destroy(m_hWnd);
  m_bSessionBlocked = false;
  RunLog(L"reason withdrawn: the session may end");
}
