#include "controls/TStatic.h"

#include <utility>

#include "controls/FocusCue.h"
#include "controls/TImageControl.h"

CTStatic::CTStatic() : m_pFont(CreateTextFont(m_nFontHeight, m_nFontWeight, m_strFontFace)) {}

// Unbound before the font goes: a reflected colour message must not find it gone.
CTStatic::~CTStatic() { UnsubclassWindow(); }

void CTStatic::SetTextFont(int height, int weight, std::wstring face) {
  m_nFontHeight = height;
  m_nFontWeight = weight;
  m_strFontFace = std::move(face);
  m_pFont.Reset(CreateTextFont(m_nFontHeight, m_nFontWeight, m_strFontFace));
}

void CTStatic::HandOverFont() {
  // Without a redraw: this runs inside the paint.
  const WPARAM font = reinterpret_cast<WPARAM>(m_pFont.Get());
  if (m_pFont && m_hWnd && static_cast<WPARAM>(SendMessage(WM_GETFONT)) != font) SendMessage(WM_SETFONT, font, FALSE);
}

LRESULT CTStatic::OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  HandOverFont();
  bHandled = FALSE;  // the standard control paints
  return 0;
}

LRESULT CTStatic::OnCtlColor(UINT, WPARAM wParam, LPARAM, BOOL&) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  ::SetTextColor(dc, m_clrText);
  // A paint that did not come through WM_PAINT (a parent's own drawing of the control).
  HandOverFont();
  if (IsHighContrast()) {
    // The system's colours over a face of their own, readable whatever the skin shows.
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    ::SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
  }
  ::SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
}
