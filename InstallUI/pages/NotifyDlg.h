// The notice: one text and OK (1); the close button gives 2. Every message the program itself
// gives the user goes through it.
#pragma once

#include <string>

#include "controls/TButtonPng.h"
#include "controls/TStaticPng.h"
#include "pages/PagePattern.h"
#include "res/resource.h"

class CNotifyDlg : public CTPageDialog {
 public:
  CNotifyDlg();

  // The text to show, already translated. Empty: the label's own (translated) template text.
  void SetNotifyText(std::wstring text);

  CTButtonPng m_btnClose;
  CTStaticPng m_lblTitle;
  CTStaticPng m_lblNotice;
  CTButtonPng m_btnOK;
  std::wstring m_strNotifyText;

  BEGIN_MSG_MAP(CNotifyDlg)
    COMMAND_HANDLER(IDC_BTN_OK, BN_CLICKED, OnOKButton)
    COMMAND_HANDLER(IDC_BTN_CLOSE, BN_CLICKED, OnCloseButton)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

 protected:
  void DoDataExchange() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;

 private:
  LRESULT OnOKButton(WORD, WORD, HWND, BOOL&) { OnOK(); return 0; }
  LRESULT OnCloseButton(WORD, WORD, HWND, BOOL&) { OnCancel(); return 0; }
};

// Shows the translation of `english` in a notice, modally; the way every page tells the user.
void ShowNotice(const wchar_t* english);
