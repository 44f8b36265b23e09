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
  m_nLaidOutDpi = WindowDpi(m_hWnd);
  if (IsNt5x()) SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CTDialog::OnFinalMessage() {
  m_bRegionReady = 0;
  m_nRegionWidth = m_nRegionHeight = m_nRegionRadius = -1;
  m_layout.clear();
  m_bLayoutNoted = false;
  m_nLaidOutDpi = 0;
  m_hTemplateFont = nullptr;
  m_nTemplateFontDpi = 0;
  m_scaledFont.Reset();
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
  m_nLaidOutDpi = dpi;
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
  // The dialog manager places each figure of the template on its own (position, width,
  // height): each is found at 96 DPI and scaled from there.
  auto x = [&](LONG v) { return ScaleToDpi(TemplateFigureAt96(v, unit.right, units96.cx, 4), dpi); };
  auto y = [&](LONG v) { return ScaleToDpi(TemplateFigureAt96(v, unit.bottom, units96.cy, 8), dpi); };

  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  const int frameX = (window.right - window.left) - client.right, frameY = (window.bottom - window.top) - client.bottom;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(child, nullptr, x(r.left), y(r.top), x(r.right - r.left), y(r.bottom - r.top),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  SetWindowPos(nullptr, 0, 0, x(client.right) + frameX, y(client.bottom) + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

int CTDialog::LaidOutDpi() const { return m_nLaidOutDpi > 0 ? m_nLaidOutDpi : WindowDpi(m_hWnd); }

LRESULT CTDialog::OnDpiChangedAfterParent(UINT, WPARAM, LPARAM, BOOL&) {
  const int dpi = WindowDpi(m_hWnd);
  if (dpi == LaidOutDpi()) return 0;  // followed already
  LayOutChildren(dpi);
  if (!m_strBackPath.empty()) LoadBackground(m_strBackPath);
  AfterDpiChange();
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

}  // namespace

void CTDialog::NoteLayout() {
  if (m_bLayoutNoted) return;
  m_bLayoutNoted = true;
  const int from = LaidOutDpi();
  m_hTemplateFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  m_nTemplateFontDpi = from;
  RECT client{};
  GetClientRect(&client);
  m_client96 = SIZE{UnscaleFromDpi(client.right, from), UnscaleFromDpi(client.bottom, from)};
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const RECT rect96{UnscaleFromDpi(r.left, from), UnscaleFromDpi(r.top, from), UnscaleFromDpi(r.right - r.left, from),
                      UnscaleFromDpi(r.bottom - r.top, from)};
    // Only the template's font is ours to scale; a control that made its own keeps it.
    const bool templateFont = m_hTemplateFont && TakesTemplateFont(child) &&
                              reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)) == m_hTemplateFont;
    m_layout.push_back(CChildLayout{child, rect96, templateFont});
  }
}

void CTDialog::LayOutChildren(int dpi) {
  NoteLayout();
  // The template font at the new DPI: the template's own at the DPI it was made for.
  HFONT font = m_hTemplateFont;
  fw::CFont made;
  LOGFONTW logFont{};
  if (m_hTemplateFont && dpi != m_nTemplateFontDpi &&
      ::GetObjectW(m_hTemplateFont, sizeof(logFont), &logFont) == sizeof(logFont)) {
    logFont.lfHeight = ::MulDiv(logFont.lfHeight, dpi, m_nTemplateFontDpi);
    logFont.lfWidth = ::MulDiv(logFont.lfWidth, dpi, m_nTemplateFontDpi);
    made.Reset(::CreateFontIndirectW(&logFont));
    if (made) font = made.Get();
  }
  for (const CChildLayout& entry : m_layout) {
    if (!::IsWindow(entry.window) || ::GetParent(entry.window) != m_hWnd) continue;
    const RECT& r = entry.rect96;
    ::SetWindowPos(entry.window, nullptr, ScaleToDpi(r.left, dpi), ScaleToDpi(r.top, dpi), ScaleToDpi(r.right, dpi),
                   ScaleToDpi(r.bottom, dpi), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (entry.templateFont) ::SendMessageW(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The children hold the new font now: the one of the previous DPI may go.
  m_scaledFont = std::move(made);
  m_nLaidOutDpi = dpi;
}

SIZE CTDialog::WindowSizeAt(int dpi) {
  NoteLayout();
  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  const int frameX = (window.right - window.left) - client.right, frameY = (window.bottom - window.top) - client.bottom;
  return SIZE{ScaleToDpi(m_client96.cx, dpi) + frameX, ScaleToDpi(m_client96.cy, dpi) + frameY};
}

LRESULT CTDialog::OnGetDpiScaledSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  auto* size = reinterpret_cast<SIZE*>(lParam);
  const int dpi = LOWORD(wParam);
  if (!size || dpi <= 0) return FALSE;
  *size = WindowSizeAt(dpi);
  return TRUE;
}

void CTDialog::FollowDpi(int dpi, const RECT* suggested) {
  if (!m_hWnd || dpi <= 0) return;
  RECT window{};
  GetWindowRect(&window);
  const POINT corner = suggested ? POINT{suggested->left, suggested->top} : POINT{window.left, window.top};
  if (dpi == LaidOutDpi()) {
    SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (::GetAncestor(m_hWnd, GA_ROOT) == m_hWnd) NoteWindowDpi(m_hWnd, dpi);

  const SIZE size = WindowSizeAt(dpi);
  SetWindowPos(nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  LayOutChildren(dpi);
  if (!m_strBackPath.empty()) LoadBackground(m_strBackPath);
  // Every window inside hears of it once its parent has been laid out (parents come first).
  std::vector<HWND> inside;
  ::EnumChildWindows(m_hWnd, &CollectChild, reinterpret_cast<LPARAM>(&inside));
  for (HWND child : inside)
    if (::IsWindow(child)) ::SendMessageW(child, WM_DPICHANGED_AFTERPARENT, 0, 0);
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
