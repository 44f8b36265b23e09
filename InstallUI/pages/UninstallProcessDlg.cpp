/*
 * Uninstall progress page on CProgressPage with the uninstall IDs; Done sends the uninstall close
 * step to the main window.
 */
#include "pages/UninstallProcessDlg.h"

#include "app/ApplicationApp.h"
#include "pages/SetupMessages.h"

CUninstallProcessDlg::CUninstallProcessDlg()
    : CProgressPage(IDD_UNINSTALL_PROCESS_DIALOG, IDC_PIC_UNINSTALL, IDC_LBL_UNINSTALLING, IDC_BTN_UNINSTALL_DONE) {}

void CUninstallProcessDlg::ApplyLooks() {
  ApplyBlackLabelLook(m_lblStatus);
  LookCentred(m_lblStatus);
  LookButtonHeight(m_lblStatus);
  ApplyButtonLook(m_btnDone);
  m_btnDone.SetImages(theApp.m_strSkinUninstallCancelButton, L"", L"");
}

// Sent, not posted: the main window handles the close before this returns.
LRESULT CUninstallProcessDlg::OnDoneClicked(WORD, WORD, HWND, BOOL&) {
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_UNINSTALL, STEP_CLOSE);
  return 0;
}
