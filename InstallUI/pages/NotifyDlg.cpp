#include "pages/NotifyDlg.h"

#include <utility>

#include "app/ApplicationApp.h"
#include "controls/WindowDpi.h"

CNotifyDlg::CNotifyDlg() : CTPageDialog(IDD_NOTIFY_DIALOG, true) {}

void CNotifyDlg::SetNotifyText(std::wstring text) { m_strNotifyText = std::move(text); }

void CNotifyDlg::DoDataExchange() {
  DDX_Control(IDC_BTN_CLOSE, m_btnClose);
  DDX_Control(IDC_LBL_TITLE, m_lblTitle);
  DDX_Control(IDC_LBL_NOTICE, m_lblNotice);
  DDX_Control(IDC_BTN_OK, m_btnOK);
}

std::wstring CNotifyDlg::BackgroundPath() const { return theApp.m_strSkinExitBack; }

void CNotifyDlg::ApplyLooks() {
  ApplyBlackLabelLook(m_lblTitle);
  ApplyBlackLabelLook(m_lblNotice);
  LookButtonHeight(m_lblNotice);
  LookCentred(m_lblNotice);
  // An empty text leaves the label drawing its window text. A set one becomes the window text
  // as well, so whatever reads the window (a screen reader) finds the message shown.
  if (!m_strNotifyText.empty()) m_lblNotice.SetWindowText(m_strNotifyText);
  m_lblNotice.SetText(m_strNotifyText);
  // A notice of several lines takes the room between the title and OK; one line keeps the
  // label as it is.
  if (m_strNotifyText.find(L'\n') != std::wstring::npos) {
    RECT title{}, ok{}, label{};
    m_lblTitle.GetWindowRect(&title);
    m_btnOK.GetWindowRect(&ok);
    m_lblNotice.GetWindowRect(&label);
    for (RECT* rect : {&title, &ok, &label}) ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
    const int gap = ScaleForWindow(m_hWnd, 4);
    const int top = title.bottom + gap, bottom = ok.top - gap;
    if (bottom > top)
      m_lblNotice.SetWindowPos(nullptr, label.left, top, label.right - label.left, bottom - top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LookBold(m_lblTitle);
  ApplyButtonLook(m_btnOK);
  LookTextWhite(m_btnOK);
  m_btnClose.SetImages(theApp.m_strSkinCloseNormal, theApp.m_strSkinCloseMove, L"");
  m_btnOK.SetImages(theApp.m_strSkinOkButton, L"", L"");
}

void ShowNotice(const wchar_t* english) {
  CNotifyDlg notice;
  notice.SetNotifyText(TranslateText(english));
  notice.DoModal();
}
