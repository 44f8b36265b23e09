/*
 * Install progress page built on CProgressPage with the install IDs; Done runs the stored starter,
 * then sends the install close step.
 */
#include "pages/ProcessDlg.h"

#include "app/ApplicationApp.h"
#include "pages/SetupMessages.h"

CProcessDlg::CProcessDlg() : CProgressPage(IDD_PROCESS_DIALOG, IDC_PIC_INSTALL, IDC_LBL_INSTALLING, IDC_BTN_DONE) {}

void CProcessDlg::ApplyLooks() {
  ApplyBlackLabelLook(m_lblStatus);
  LookButtonHeight(m_lblStatus);
  LookCentred(m_lblStatus);
  ApplyButtonLook(m_btnDone);
  m_btnDone.SetImages(theApp.m_strSkinInstallButton, L"", L"");
}

void CProcessDlg::InstallDone() {
  // When the function is empty nothing starts, and the main window is still told to close.
  if (m_startInstalledProgram) m_startInstalledProgram();
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_CLOSE);
}
