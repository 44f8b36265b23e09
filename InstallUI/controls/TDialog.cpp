#include "controls/TDialog.h"

#include <utility>

#include "controls/FocusCue.h"
#include "controls/WindowDpi.h"
#include "framework/StartTrace.h"
#include "framework/System.h"

bool IsNt5x() {
  const OSVERSIONINFOW info = fw::QuerySystemVersion();
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 5;
}

void CTDialog::OnCreate() {
  fw::CDialog::OnCreate();
  if (IsNt5x()) SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CTDialog::OnFinalMessage() {
  m_bRegionReady = 0;
  m_nRegionWidth = m_nRegionHeight = m_nRegionRadius = -1;
  m_layout.clear();
  m_nLayoutDpi = 0;
  m_scaledFonts.clear();
  fw::CDialog::OnFinalMessage();
}

void CTDialog::LoadBackground(std::wstring path) {
  if (path.empty()) return;
  m_strBackPath = path;
  int madeFor = 100;
  if (m_hWnd) path = SkinFileForDpi(path, WindowDpi(m_hWnd), &madeFor);
  HANDLE image = ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  m_bmpBack.Reset(static_cast<HBITMAP>(image));
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CTDialog::PreTranslateMessage(MSG* pMsg) {
  NoteKeyboardNavigation(*pMsg);
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return FALSE;
  return fw::CDialog::PreTranslateMessage(pMsg);
}

void CTDialog::ApplyCornerRounding(int cw, int ch) {
  if (m_nFilletRadius <= 0) return;
  const int radius = ScaleForWindow(m_hWnd, m_nFilletRadius);
  if (!m_bRegionReady) {
    m_bRegionReady = 1;
    Invalidate(TRUE);
    return;
  }
  // Setting the same region again would only redraw the window, and that redraw would come
  // back here: set it when it is missing or its size has changed.
  RECT box{};
  if (m_nRegionWidth == cw && m_nRegionHeight == ch && m_nRegionRadius == radius &&
      ::GetWindowRgnBox(m_hWnd, &box) != ERROR)
    return;
  fw::CRgn region(::CreateRoundRectRgn(0, 0, cw + 1, ch + 1, radius, radius));
  // The window owns the region once it has taken it.
  if (region && ::SetWindowRgn(m_hWnd, region.Get(), TRUE)) {
    region.Release();
    m_nRegionWidth = cw;
    m_nRegionHeight = ch;
    m_nRegionRadius = radius;
  }
}

LRESULT CTDialog::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  fw::CPaintDC paint(m_hWnd);
  RECT client{};
  GetClientRect(&client);
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  // Without a bitmap the dialog's own erase has painted its face already. The paint is begun
  // here in both cases: a repaint asked for by the rounding must come after BeginPaint, or the
  // dialog manager's BeginPaint would validate it away.
  if (m_bmpBack) {
    HDC dc = paint.Get();
    fw::CMemoryDC mem(::CreateCompatibleDC(dc));
    if (mem) {
      fw::CSelectObject select(mem.Get(), m_bmpBack.Get());
      BITMAP info{};
      ::GetObjectW(m_bmpBack.Get(), sizeof(info), &info);
      ::SetStretchBltMode(dc, COLORONCOLOR);
      ::StretchBlt(dc, 0, 0, cw, ch, mem.Get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
  }
  ApplyCornerRounding(cw, ch);
  fw::StartMark(L"dialog painted");
  fw::StartTraceFirstPaint();
  return 0;
}

LRESULT CTDialog::OnDpiChanged(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  FollowDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
  return 0;
}

namespace {

// The dialog manager's base units of `font` (pixels of 4 dialog units across and 8 down): the
// average width of the letters and the height of the font.
bool BaseUnits(HFONT font, SIZE* units) {
  fw::CWindowDC screen(nullptr);
  if (!screen) return false;
  HGDIOBJ old = ::SelectObject(screen.Get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  SIZE extent{};
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const bool ok = ::GetTextMetricsW(screen.Get(), &metrics) && ::GetTextExtentPoint32W(screen.Get(), kLetters, 52, &extent);
  ::SelectObject(screen.Get(), old);
  if (!ok) return false;
  units->cx = (extent.cx / 26 + 1) / 2;
  units->cy = metrics.tmHeight;
  return units->cx > 0 && units->cy > 0;
}

}  // namespace

void CTDialog::FitTemplateToDpi() {
  const int dpi = WindowDpi(m_hWnd);
  if (dpi == BASE_DPI) return;
  // What the template makes at this DPI, and what it makes at 96 DPI: the dialog's font at its
  // 96-DPI height measured the way the dialog manager measures it.
  RECT unit{0, 0, 4, 8};
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  LOGFONTW logFont{};
  if (!font || !::MapDialogRect(m_hWnd, &unit) || unit.right <= 0 || unit.bottom <= 0 ||
      ::GetObjectW(font, sizeof(logFont), &logFont) != sizeof(logFont))
    return;
  logFont.lfHeight = ::MulDiv(logFont.lfHeight, BASE_DPI, dpi);
  logFont.lfWidth = ::MulDiv(logFont.lfWidth, BASE_DPI, dpi);
  fw::CFont font96(::CreateFontIndirectW(&logFont));
  SIZE units96{};
  if (!font96 || !BaseUnits(font96.Get(), &units96)) return;
  // Wanted: the 96-DPI pixels times dpi / 96.
  const int fromX = unit.right * BASE_DPI, fromY = unit.bottom * BASE_DPI;
  const int toX = units96.cx * dpi, toY = units96.cy * dpi;
  if (fromX == toX && fromY == toY) return;
  auto x = [&](LONG v) { return ::MulDiv(v, toX, fromX); };
  auto y = [&](LONG v) { return ::MulDiv(v, toY, fromY); };

  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  const int frameX = (window.right - window.left) - client.right, frameY = (window.bottom - window.top) - client.bottom;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(child, nullptr, x(r.left), y(r.top), x(r.right) - x(r.left), y(r.bottom) - y(r.top),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  SetWindowPos(nullptr, 0, 0, x(client.right) + frameX, y(client.bottom) + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

LRESULT CTDialog::OnDpiChangedAfterParent(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (!m_strBackPath.empty()) LoadBackground(m_strBackPath);
  AfterDpiChange();
  bHandled = FALSE;
  return 0;
}

namespace {

BOOL CALLBACK CollectChild(HWND child, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
  return TRUE;
}

// A rich edit keeps its text's format of its own: a new font would reset it.
bool TakesTemplateFont(HWND window) {
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  return ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name, 8, L"RichEdit", 8) != CSTR_EQUAL;
}

LONG ScaleCoordinate(LONG value, int to, int from) { return ::MulDiv(value, to, from); }

}  // namespace

void CTDialog::FollowDpi(int dpi, const RECT* suggested) {
  if (!m_hWnd || dpi <= 0) return;
  const int old = WindowDpi(m_hWnd);
  RECT window{};
  GetWindowRect(&window);
  RECT target = window;
  if (suggested) {
    target = *suggested;
  } else {
    target.right = target.left + ScaleCoordinate(window.right - window.left, dpi, old);
    target.bottom = target.top + ScaleCoordinate(window.bottom - window.top, dpi, old);
  }
  if (dpi == old) {
    SetWindowPos(nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (::GetAncestor(m_hWnd, GA_ROOT) == m_hWnd) NoteWindowDpi(m_hWnd, dpi);

  if (m_layout.empty()) {
    std::vector<HWND> children;
    ::EnumChildWindows(m_hWnd, &CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
      RECT rect{};
      ::GetWindowRect(child, &rect);
      ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
      HFONT font = TakesTemplateFont(child) ? reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)) : nullptr;
      m_layout.push_back(CChildLayout{child, rect, font});
    }
    m_nLayoutDpi = old;
  }

  // The template fonts at the new DPI, one for each font the children had.
  std::vector<fw::CFont> fonts;
  std::vector<std::pair<HFONT, HFONT>> fontFor;
  for (const CChildLayout& entry : m_layout) {
    if (!entry.font) continue;
    bool known = false;
    for (const auto& pair : fontFor) known = known || pair.first == entry.font;
    if (known) continue;
    HFONT scaled = entry.font;
    LOGFONTW logFont{};
    if (dpi != m_nLayoutDpi && ::GetObjectW(entry.font, sizeof(logFont), &logFont) == sizeof(logFont)) {
      logFont.lfHeight = ScaleCoordinate(logFont.lfHeight, dpi, m_nLayoutDpi);
      logFont.lfWidth = ScaleCoordinate(logFont.lfWidth, dpi, m_nLayoutDpi);
      fw::CFont made(::CreateFontIndirectW(&logFont));
      if (made) {
        scaled = made.Get();
        fonts.push_back(std::move(made));
      }
    }
    fontFor.emplace_back(entry.font, scaled);
  }

  SetWindowPos(nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  for (const CChildLayout& entry : m_layout) {
    if (!::IsWindow(entry.window)) continue;
    const RECT& r = entry.rect;
    const LONG left = ScaleCoordinate(r.left, dpi, m_nLayoutDpi), top = ScaleCoordinate(r.top, dpi, m_nLayoutDpi);
    ::SetWindowPos(entry.window, nullptr, left, top, ScaleCoordinate(r.right, dpi, m_nLayoutDpi) - left,
                   ScaleCoordinate(r.bottom, dpi, m_nLayoutDpi) - top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    for (const auto& pair : fontFor)
      if (entry.font && pair.first == entry.font) ::SendMessageW(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(pair.second), FALSE);
  }
  // The children hold the new fonts now: the ones of the previous DPI may go.
  m_scaledFonts = std::move(fonts);

  if (!m_strBackPath.empty()) LoadBackground(m_strBackPath);
  for (const CChildLayout& entry : m_layout)
    if (::IsWindow(entry.window)) ::SendMessageW(entry.window, WM_DPICHANGED_AFTERPARENT, 0, 0);
  AfterDpiChange();
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT CTDialog::OnDestroyWindow(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ForgetKeyboardCues(m_hWnd);
  ForgetWindowDpi(m_hWnd);
  bHandled = FALSE;
  return 0;
}

LRESULT CTDialog::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  if (m_bDrag) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
  bHandled = FALSE;
  return 0;
}
