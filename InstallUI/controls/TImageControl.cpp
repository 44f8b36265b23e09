#include "controls/TImageControl.h"

#include <commctrl.h>

#include <climits>
#include <utility>

#include "controls/FocusCue.h"
#include "controls/TextPlacement.h"
#include "framework/StartTrace.h"
#include "framework/Window.h"

HFONT CreateTextFont(int height, int weight, const std::wstring& face) {
  return ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, face.c_str());
}

HCURSOR HandCursor() {
  static const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
  return hand;
}

CTImageControl::CTImageControl(HCURSOR cursor, int textInset)
    : m_pFont(CreateTextFont(m_nFontHeight, m_nFontWeight, m_strFontFace)), m_hCursor(cursor), m_nTextInset(textInset) {}

void CTImageControl::Repaint() const {
  HWND hWnd = ControlWindow();
  if (hWnd) fw::InvalidateShown(hWnd, TRUE);
}

void CTImageControl::SetImages(std::wstring normal, std::wstring hover, std::wstring pressed) {
  m_strImageNormal = std::move(normal);
  m_strImageHover = hover.empty() ? m_strImageNormal : std::move(hover);
  m_strImagePressed = pressed.empty() ? m_strImageHover : std::move(pressed);
  Repaint();
}

void CTImageControl::SetTextFont(int height, int weight, std::wstring face) {
  m_nFontHeight = height;
  m_nFontWeight = weight;
  m_strFontFace = std::move(face);
  m_nFontDpi = WindowDpi(ControlWindow());
  m_pFont.Reset(CreateTextFont(ScaleToDpi(m_nFontHeight, m_nFontDpi), m_nFontWeight, m_strFontFace));
  Repaint();
}

void CTImageControl::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed) {
  m_clrTextNormal = normal;
  m_clrTextHover = hover;
  m_clrTextPressed = pressed;
  Repaint();
}

void CTImageControl::SetTextPlacement(int mode, int margin) {
  m_nTextPlacement = mode;
  m_nTextMargin = margin;
  Repaint();
}

void CTImageControl::SetText(std::wstring text) {
  m_strText = std::move(text);
  Repaint();
}

void CTImageControl::ResetWindowState() {
  m_dcBack.Destroy();
  m_strText.clear();
  m_bHover = 0;
  m_bPressed = 0;
  m_bTrackArmed = 1;
}

void CTImageControl::FollowDpi(int dpi) {
  if (dpi == m_nFontDpi) return;
  m_nFontDpi = dpi;
  m_pFont.Reset(CreateTextFont(ScaleToDpi(m_nFontHeight, dpi), m_nFontWeight, m_strFontFace));
}

const CImagePng* CTImageControl::ScaledImage(const std::wstring& path, int dpi) {
  if (dpi != m_nScaledDpi) {
    m_scaledImages.clear();
    m_nScaledDpi = dpi;
  }
  for (const CScaledImage& kept : m_scaledImages)
    if (kept.path == path) return kept.image.get();
  CScaledImage made{path, std::make_unique<CImagePng>()};
  // One that does not load is kept empty: it is not tried again at every paint.
  if (!LoadPngForDpi(*made.image, path, dpi)) made.image.reset();
  m_scaledImages.push_back(std::move(made));
  return m_scaledImages.back().image.get();
}

void CTImageControl::Paint(HWND hWnd) {
  fw::CPaintDC paint(hWnd);
  HDC dc = paint.Get();
  RECT client{};
  ::GetClientRect(hWnd, &client);
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  if (!dc || cw <= 0 || ch <= 0) return;
  const int dpi = WindowDpi(hWnd);
  FollowDpi(dpi);

  // Taken once: the parent's pixels under the control at its first paint, and again when a
  // new DPI has given the control another size.
  if (m_dcBack && (m_dcBack.Width() != cw || m_dcBack.Height() != ch)) m_dcBack.Destroy();
  if (!m_dcBack && m_dcBack.Create(dc, cw, ch)) ::BitBlt(m_dcBack.Get(), 0, 0, cw, ch, dc, 0, 0, SRCCOPY);

  // Double-buffered so the control never shows a half-drawn state.
  fw::CMemoryCanvas canvas;
  if (!canvas.Create(dc, cw, ch)) return;
  HDC mem = canvas.Get();
  if (m_dcBack) ::BitBlt(mem, 0, 0, cw, ch, m_dcBack.Get(), 0, 0, SRCCOPY);

  const std::wstring* path = &m_strImageNormal;
  COLORREF colour = m_clrTextNormal;
  if (m_bHover && m_bPressed) {
    path = &m_strImagePressed;
    colour = m_clrTextPressed;
  } else if (m_bHover) {
    path = &m_strImageHover;
    colour = m_clrTextHover;
  }

  // What the user sees as the control, for the focus cue to go around: the image and the text
  // where they are drawn (an image may be smaller than the window), the whole window otherwise.
  RECT shown{0, 0, 0, 0};
  if (!path->empty() && dpi != BASE_DPI) {
    // At another scale the image is made once for the DPI (from its variant or resampled).
    if (const CImagePng* image = ScaledImage(*path, dpi)) {
      image->Draw(mem, 0, 0);
      shown.right = image->GetWidth();
      shown.bottom = image->GetHeight();
    }
  } else if (!path->empty()) {
    // Decoded at every paint; a file that does not load leaves the image out.
    if (m_image.Load(*path)) {
      PremultiplyAlpha(m_image);
      m_image.Draw(mem, 0, 0);
      shown.right = m_image.GetWidth();
      shown.bottom = m_image.GetHeight();
    }
    m_image.Destroy();
  }

  ::SetBkMode(mem, TRANSPARENT);
  // The window text at the first paint (already translated) is what the control keeps.
  if (m_strText.empty()) {
    int length = ::GetWindowTextLengthW(hWnd);
    if (length > 0) {
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      int got = ::GetWindowTextW(hWnd, &text[0], length + 1);
      text.resize(got > 0 ? static_cast<size_t>(got) : 0);
      m_strText = std::move(text);
    }
  }
  if (IsHighContrast()) {
    // The system's colours, on a face of their own, stay readable over any skin.
    colour = ::GetSysColor(COLOR_BTNTEXT);
    ::SetBkMode(mem, OPAQUE);
    ::SetBkColor(mem, ::GetSysColor(COLOR_BTNFACE));
  }
  if (!m_strText.empty()) {
    fw::CSelectObject font(mem, m_pFont.Get());
    ::SetTextColor(mem, colour);
    const int length = m_strText.size() > INT_MAX ? INT_MAX : static_cast<int>(m_strText.size());
    SIZE extent{};
    CTextPoint at{0, 0};
    if (m_strText.find(L'\n') == std::wstring::npos) {
      ::GetTextExtentPoint32W(mem, m_strText.c_str(), length, &extent);
      at = PlaceText(m_nTextPlacement, cw, ch, extent.cx, extent.cy, ScaleToDpi(m_nTextMargin, dpi),
                     ScaleToDpi(m_nTextInset, dpi));
      ::TextOutW(mem, at.x, at.y, m_strText.c_str(), length);
    } else {
      // A text of several lines (a notice that says where a log is): each line wrapped to the
      // control's width, a word too long for it (a path) broken where it must, the block placed
      // as a one-line text would be and its lines aligned as the placement's column says.
      const UINT align = m_nTextPlacement == 4 || m_nTextPlacement == 7 || m_nTextPlacement == 8 ? DT_CENTER
                         : m_nTextPlacement == 1 || m_nTextPlacement == 6                  ? DT_RIGHT
                                                                                              : DT_LEFT;
      const UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | align;
      RECT block{0, 0, cw, 0};
      ::DrawTextW(mem, m_strText.c_str(), length, &block, format | DT_CALCRECT);
      extent = {cw, block.bottom - block.top};
      at = PlaceText(m_nTextPlacement, cw, ch, extent.cx, extent.cy, 0, 0);
      RECT where{0, at.y, cw, at.y + extent.cy};
      ::DrawTextW(mem, m_strText.c_str(), length, &where, format);
    }
    // A little room, so the cue does not touch the letters.
    const int roomX = ScaleToDpi(3, dpi), roomY = ScaleToDpi(2, dpi);
    const RECT text{at.x - roomX, at.y - roomY, at.x + extent.cx + roomX, at.y + extent.cy + roomY};
    ::UnionRect(&shown, &shown, &text);
  }
  if (::IsRectEmpty(&shown)) shown = client;
  ::IntersectRect(&shown, &shown, &client);

  // Only what can be used shows the cue; a status text takes the focus so that it is read out,
  // not to suggest it can be pressed.
  if ((::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_TABSTOP) && ShowsFocusCue(hWnd)) DrawFocusCue(mem, shown, colour, dpi);

  ::BitBlt(dc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY);
  fw::StartMark(L"image control painted");
}

LRESULT CTImageControl::HandlePaint(UINT, WPARAM, LPARAM, BOOL&) {
  Paint(ControlWindow());
  return 0;
}

LRESULT CTImageControl::HandleCueChange(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // The standard processing may draw the system's own look straight away; the repaint asked
  // for here comes after it and puts the skin and its focus cue back.
  Repaint();
  bHandled = FALSE;
  return 0;
}

LRESULT CTImageControl::HandleSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (!TakesMouse() || !m_hCursor) {
    bHandled = FALSE;
    return 0;
  }
  ::SetCursor(m_hCursor);
  return TRUE;
}

LRESULT CTImageControl::HandleMouseMove(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (!TakesMouse()) return 0;
  // A label does not capture the mouse: a press released outside it never reaches it, and
  // without this it would come back showing pressed with no button down.
  if (m_bPressed && !(wParam & MK_LBUTTON)) {
    m_bPressed = 0;
    Repaint();
  }
  if (m_bTrackArmed) {
    m_bTrackArmed = 0;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = ControlWindow();
    track.dwHoverTime = 10;
    ::_TrackMouseEvent(&track);
    m_bHover = 1;
    Repaint();
  }
  return 0;
}

LRESULT CTImageControl::HandleMouseLeave(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (!TakesMouse()) return 0;
  m_bTrackArmed = 1;
  m_bHover = 0;
  Repaint();
  return 0;
}

LRESULT CTImageControl::HandleLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (!TakesMouse()) return 0;
  m_bPressed = 1;
  Repaint();
  return 0;
}

LRESULT CTImageControl::HandleLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (!TakesMouse()) return 0;
  m_bPressed = 0;
  Repaint();
  return 0;
}
