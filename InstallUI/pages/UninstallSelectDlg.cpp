/*
 * Uninstall confirmation page: its two buttons send the uninstall begin or close step to the main
 * window, and the question label gets the static font at the welcome height.
 */
#include "pages/UninstallSelectDlg.h"

#include "app/ApplicationApp.h"
#include "pages/SetupMessages.h"

CUninstallSelectDlg::CUninstallSelectDlg() : CTPageDialog(IDD_UNINSTALL_SELECT_DIALOG, false) {}

void CUninstallSelectDlg::DoDataExchange() {
  DDX_Control(IDC_LBL_QUESTION, m_lblQuestion);
  DDX_Control(IDC_BTN_UNINSTALL_CANCEL, m_btnUninstallCancel);
  DDX_Control(IDC_BTN_UNINSTALL, m_btnUninstall);
}

std::wstring CUninstallSelectDlg::BackgroundPath() const { return theApp.m_strSkinChildBack; }

void CUninstallSelectDlg::ApplyLooks() {
  ApplyButtonLook(m_btnUninstall);
  m_btnUninstall.SetImages(theApp.m_strSkinUninstallButton, L"", L"");
  // Grey overrides the text colour that the button look has just set.
  LookTextGrey(m_btnUninstall);
  ApplyButtonLook(m_btnUninstallCancel);
  m_btnUninstallCancel.SetImages(theApp.m_strSkinUninstallCancelButton, L"", L"");
  // A plain label drawn by the system, centred by its template style.
  m_lblQuestion.SetTextFont(theApp.m_nStaticFontHeight, theApp.m_nStaticFontWeight, theApp.m_strFontName);
  m_lblQuestion.m_clrText = theApp.m_clrBlack;
  // Keeps the weight and face the first call set, and swaps in the welcome text's height.
  m_lblQuestion.SetTextFont(theApp.m_nWelcomeFontHeight, m_lblQuestion.m_nFontWeight, m_lblQuestion.m_strFontFace);
}

LRESULT CUninstallSelectDlg::OnUninstallClicked(WORD, WORD, HWND, BOOL&) {
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_UNINSTALL, STEP_BEGIN);
  return 0;
}

// This is the same close step that the uninstall progress page's Done sends.
LRESULT CUninstallSelectDlg::OnUninstallCancelClicked(WORD, WORD, HWND, BOOL&) {
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_UNINSTALL, STEP_CLOSE);
  return 0;
}
