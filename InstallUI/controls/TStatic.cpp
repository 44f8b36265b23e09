#include "controls/TStatic.h"

#include <utility>

#include "controls/FocusCue.h"
#include "controls/TImageControl.h"
#include "controls/WindowDpi.h"

CTStatic::CTStatic() : m_pFont(CreateTextFont(m_nFontHeight, m_nFontWeight, m_strFontFace)) {}

// Unbound before the font goes: a reflected colour message must not find it gone. A window
// that outlives the object gives the font back first.
CTStatic::~CTStatic() {
  HandFont(nullptr);
  UnsubclassWindow();
}

void CTStatic::SetTextFont(int height, int weight, std::wstring face) {
  m_nFontHeight = height;
  m_nFontWeight = weight;
  m_strFontFace = std::move(face);
  // The control takes the new font, made at the window's DPI, before the old one is deleted.
  m_nFontDpi = WindowDpi(m_hWnd);
  fw::CFont font(CreateTextFont(ScaleToDpi(m_nFontHeight, m_nFontDpi), m_nFontWeight, m_strFontFace));
  HandFont(font.Get());
  m_pFont = std::move(font);
}

void CTStatic::HandFont(HFONT font) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  const auto held = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (held && held == m_pFont.Get() && held != font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void CTStatic::HandOverFont() {
  // The window's DPI has changed: the font follows it before this paint uses it.
  if (WindowDpi(m_hWnd) != m_nFontDpi) SetTextFont(m_nFontHeight, m_nFontWeight, m_strFontFace);
  // Without a redraw: this runs inside the paint.
  const WPARAM font = reinterpret_cast<WPARAM>(m_pFont.Get());
  if (m_pFont && m_hWnd && static_cast<WPARAM>(SendMessage(WM_GETFONT)) != font) SendMessage(WM_SETFONT, font, FALSE);
}

LRESULT CTStatic::OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  HandOverFont();
  bHandled = FALSE;  // the standard control paints
  return 0;
}

LRESULT CTStatic::OnDpiChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (WindowDpi(m_hWnd) != m_nFontDpi) SetTextFont(m_nFontHeight, m_nFontWeight, m_strFontFace);
  bHandled = FALSE;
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
