// The notices of a failed launch and of a failed run, shown by the worker that launched.
#include <windows.h>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineRunner.h"
#include "pages/NotifyDlg.h"
#include "pages/SetupMessages.h"

// A stop request ends an open notice: its modal loop ends on the WM_QUIT that StopWorker posts.
void ReportLaunchFailure(CApplicationDlg* dlg, const wchar_t* text, WPARAM operation) {
  RunLog(L"launch failed: %ls", text);
  SetRunResult(exitcode::kFailed, operation == SETUP_OP_INSTALL ? L"the installation program could not be started"
                                                                 : L"the uninstallation program could not be started");
  if (dlg->IsStopping()) return;
  // No notice in a run without a user: the log has it.
  if (!theApp.m_unattended.Unattended()) {
    CNotifyDlg notice;
    notice.SetNotifyText(TranslateText(text));
    notice.DoModal();
  }
  if (!dlg->IsStopping()) ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, operation, STEP_CLOSE);
}

void ReportEngineFailure(CApplicationDlg* dlg, const wchar_t* text, const std::wstring& log, WPARAM operation) {
  RunLog(L"not successful: %ls", text);
  if (dlg->IsStopping()) return;
  if (theApp.m_unattended.Unattended()) {
    // Nobody to try again: the run ends with the engine's result.
    ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, operation, STEP_CLOSE);
    return;
  }
  CNotifyDlg notice;
  notice.SetNotifyText(TranslateText(text) + L"\n" + FormatText(L"The log is in %s", log.c_str()));
  notice.DoModal();
  if (!dlg->IsStopping()) ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, operation, STEP_RETRY);
}
