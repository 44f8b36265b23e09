#include "pages/RestartDlg.h"

#include "app/ApplicationApp.h"

namespace {
// The window text too, so that whatever reads the window (a screen reader) finds what is shown.
template <typename Control>
void ShowText(Control& control, const wchar_t* english) {
  const std::wstring text = TranslateText(english);
  control.SetWindowText(text);
  control.SetText(text);
}
}  // namespace

void CRestartDlg::ApplyLooks() {
  CExitDlg::ApplyLooks();
  ShowText(m_lblQuestion, L"Restart the computer now?");
  ShowText(m_btnOK, L"Now");
  ShowText(m_btnCancel, L"Later");
}
