// The exit prompt: "Sure to exit?" with OK (1) and Cancel or the close button (2).
#pragma once

#include "controls/TButtonPng.h"
#include "controls/TStaticPng.h"
#include "pages/PagePattern.h"
#include "res/resource.h"

// Built on CTPageDialog with IDD_EXIT_DIALOG. The base class calls the overrides below to bind
// controls, find the background and apply looks.
class CExitDlg : public CTPageDialog {
 public:
  CExitDlg();

  // Bound to their dialog items in DoDataExchange.
  CTButtonPng m_btnClose;
  CTStaticPng m_lblTitle;
  CTStaticPng m_lblQuestion;
  CTButtonPng m_btnOK;
  CTButtonPng m_btnCancel;

  // The close button shares the Cancel handler, so both end the dialog alike. Other messages go on
  // to CTPageDialog.
  BEGIN_MSG_MAP(CExitDlg)
    COMMAND_HANDLER(IDC_BTN_OK, BN_CLICKED, OnOKButton)
    COMMAND_HANDLER(IDC_BTN_EXIT_CANCEL, BN_CLICKED, OnCancelButton)
    COMMAND_HANDLER(IDC_BTN_CLOSE, BN_CLICKED, OnCancelButton)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

 protected:
  void DoDataExchange() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;

 private:
  LRESULT OnOKButton(WORD, WORD, HWND, BOOL&) { OnOK(); return 0; }
  LRESULT OnCancelButton(WORD, WORD, HWND, BOOL&) { OnCancel(); return 0; }
};
