// The licence agreement: the current language's licence text, read-only, with Accept (1) and
// Cancel or the close button (2).
#pragma once

#include <string>

#include "controls/TButtonPng.h"
#include "controls/TStaticPng.h"
#include "framework/Controls.h"
#include "pages/PagePattern.h"
#include "res/resource.h"

// The licence text box. A multi-line edit answers Escape by closing its dialog and Enter by
// pressing the default button; here neither key does anything.
class CLicenseEdit : public fw::CRichEditCtrl {
 public:
  BEGIN_MSG_MAP(CLicenseEdit)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKey)
    MESSAGE_HANDLER(WM_CHAR, OnKey)
    MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDlgCode)
  END_MSG_MAP()

 private:
  // Tab and Shift+Tab leave the text for the next control instead of staying in it.
  LRESULT OnGetDlgCode(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    LRESULT code = DefaultProc(uMsg, wParam, lParam);
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    return code;
  }
  LRESULT OnKey(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = wParam == VK_ESCAPE || wParam == VK_RETURN;
    return 0;
  }
};

// The text of a licence file, of at most kLicenseReadLimit bytes of it; empty when the file is
// missing, cannot be read, or its path would not fit a path buffer.
std::wstring ReadLicenseText(const std::wstring& path);

class CWarrantDlg : public CTPageDialog {
 public:
  CWarrantDlg();

  // Shows the licence file m_strLicenseFile as UTF-16 LE text up to its first zero character,
  // read-only, in the configured background colour and character format. A file that is missing
  // or cannot be read gives an empty text in the same state.
  void LoadLicenseText();

  CTButtonPng m_btnClose;
  CTStaticPng m_lblTitle;
  CTButtonPng m_btnCancel;
  CTButtonPng m_btnAccept;
  CLicenseEdit m_editLicense;

  BEGIN_MSG_MAP(CWarrantDlg)
    COMMAND_HANDLER(IDC_BTN_ACCEPT, BN_CLICKED, OnAcceptButton)
    COMMAND_HANDLER(IDC_BTN_LICENSE_CANCEL, BN_CLICKED, OnCancelButton)
    COMMAND_HANDLER(IDC_BTN_CLOSE, BN_CLICKED, OnCancelButton)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

 protected:
  void DoDataExchange() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;
  void AfterLooks() override { LoadLicenseText(); }
  void AfterDpiChange() override { ApplyLicenseFormat(); }

 private:
  // The text's face, height (a 96-DPI figure, at the dialog's DPI), weight and colour.
  void ApplyLicenseFormat();
  LRESULT OnAcceptButton(WORD, WORD, HWND, BOOL&) { OnOK(); return 0; }
  LRESULT OnCancelButton(WORD, WORD, HWND, BOOL&) { OnCancel(); return 0; }
};
