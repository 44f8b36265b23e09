#include "controls/TCheckBox.h"

#include "controls/FocusCue.h"
#include "controls/WindowDpi.h"
#include "framework/Handles.h"

LRESULT CTCheckBox::OnPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
  LRESULT result = DefaultProc(uMsg, wParam, lParam);
  if (ShowsFocusCue(m_hWnd)) {
    fw::CWindowDC dc(m_hWnd);
    RECT client;
    GetClientRect(&client);
    if (dc.Get()) DrawFocusCue(dc.Get(), client, ::GetSysColor(COLOR_WINDOWTEXT), WindowDpi(m_hWnd));
  }
  return result;
}

LRESULT CTCheckBox::OnCueChange(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // After whatever the system draws for the change, the next paint adds the cue again.
  Invalidate(FALSE);
  bHandled = FALSE;
  return 0;
}
