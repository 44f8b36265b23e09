/*
 * Wires the exit prompt's five controls to their dialog items and styles them from the
 * application's settings and skin paths. Each control first gets a base look, then adjustments on
 * top. The background comes from the exit skin path.
 */
#include "pages/ExitDlg.h"

#include "app/ApplicationApp.h"

CExitDlg::CExitDlg() : CTPageDialog(IDD_EXIT_DIALOG, true) {}

void CExitDlg::DoDataExchange() {
  DDX_Control(IDC_BTN_CLOSE, m_btnClose);
  DDX_Control(IDC_LBL_TITLE, m_lblTitle);
  DDX_Control(IDC_LBL_EXIT_QUESTION, m_lblQuestion);
  DDX_Control(IDC_BTN_OK, m_btnOK);
  DDX_Control(IDC_BTN_EXIT_CANCEL, m_btnCancel);
}

std::wstring CExitDlg::BackgroundPath() const { return theApp.m_strSkinExitBack; }

void CExitDlg::ApplyLooks() {
  ApplyBlackLabelLook(m_lblTitle);
  ApplyBlackLabelLook(m_lblQuestion);
  // The adjustments keep the weight, face or colours the base look just set. Applied before it,
  // they would be overwritten.
  LookButtonHeight(m_lblQuestion);
  LookCentred(m_lblQuestion);
  LookBold(m_lblTitle);
  ApplyButtonLook(m_btnOK);
  ApplyButtonLook(m_btnCancel);
  LookTextWhite(m_btnOK);
  LookTextBlack(m_btnCancel);
  m_btnClose.SetImages(theApp.m_strSkinCloseNormal, theApp.m_strSkinCloseMove, L"");
  m_btnOK.SetImages(theApp.m_strSkinOkButton, L"", L"");
  m_btnCancel.SetImages(theApp.m_strSkinCancelButton, L"", L"");
}
