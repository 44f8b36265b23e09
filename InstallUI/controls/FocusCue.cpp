/*
 * Tracks, in a property on each top-level window, whether the keyboard has been used there, and
 * draws the focus frame. NoteKeyboardNavigation sets the mark from the message loop.
 * InheritKeyboardCues copies it from an owner's top-level window to a new prompt. ShowsFocusCue
 * reads it from the control's root, and ForgetKeyboardCues removes it before the window goes.
 */
#include "controls/FocusCue.h"

#include "controls/DisplayScale.h"
#include "framework/Handles.h"

bool IsHighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  // A failed query counts as high contrast being off.
  return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

namespace {
// Marks a top-level window whose user has used the keyboard in it.
const wchar_t kKeyboardUsed[] = L"InstallUI.KeyboardUsed";
}  // namespace

void NoteKeyboardNavigation(const MSG& msg) {
  // Only WM_KEYDOWN counts, so Alt combinations, which arrive as WM_SYSKEYDOWN, do not turn cues
  // on.
  if (msg.message != WM_KEYDOWN || !msg.hwnd) return;
  switch (msg.wParam) {
    case VK_TAB:
    case VK_SPACE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      break;
    default:
      return;
  }
  HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
  // The mark is on the root, so every control in that top-level window shares one flag; it is set
  // only once.
  if (root && !::GetPropW(root, kKeyboardUsed)) ::SetPropW(root, kKeyboardUsed, reinterpret_cast<HANDLE>(1));
}

void InheritKeyboardCues(HWND prompt) {
  HWND owner = ::GetWindow(prompt, GW_OWNER);
  HWND root = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
  if (root && ::GetPropW(root, kKeyboardUsed)) ::SetPropW(prompt, kKeyboardUsed, reinterpret_cast<HANDLE>(1));
}

void ForgetKeyboardCues(HWND window) { ::RemovePropW(window, kKeyboardUsed); }

bool ShowsFocusCue(HWND control) {
  if (!control || ::GetFocus() != control) return false;
  HWND root = ::GetAncestor(control, GA_ROOT);
  return root && ::GetPropW(root, kKeyboardUsed);
}

void DrawFocusCue(HDC dc, const RECT& box, COLORREF colour, int dpi) {
  // Boxes under 3 pixels in either direction get no frame.
  if (box.right - box.left < 3 || box.bottom - box.top < 3) return;
  // Each 96-DPI pixel of the frame becomes `width` rings.
  const int width = ScaleToDpi(1, dpi) > 1 ? ScaleToDpi(1, dpi) : 1;
  if (IsHighContrast()) {
    fw::CBrush brush(::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT)));
    RECT outer = box;
    // Each FrameRect draws one pixel ring, and the rect shrinks by 1 on each side per ring, giving
    // a solid band 2 × `width` pixels deep.
    for (int ring = 0; ring < 2 * width; ++ring) {
      ::FrameRect(dc, &outer, brush.Get());
      ::InflateRect(&outer, -1, -1);
    }
    return;
  }
  // Perceived brightness decides the partner colour.
  const int brightness = (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
  const COLORREF partner = brightness < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  for (int ring = 0; ring < width; ++ring) {
    const int inset = width + ring;
    const int left = box.left + inset, top = box.top + inset, right = box.right - 1 - inset,
              bottom = box.bottom - 1 - inset;
    // Stops once a ring would cross itself inside a small box.
    if (right <= left || bottom <= top) break;
    // At a larger scale the dots grow with the rings: a dot is `width` pixels long.
    int step = 0;
    // `step` runs on around the whole ring, so the pattern continues through corners; at width 2,
    // steps 0 and 1 are `colour` and steps 2 and 3 are the partner. Each edge loop stops short of
    // its end point, so each corner is drawn once.
    auto dot = [&](int x, int y) { ::SetPixelV(dc, x, y, ((step++ / width) & 1) ? partner : colour); };
    for (int x = left; x < right; ++x) dot(x, top);
    for (int y = top; y < bottom; ++y) dot(right, y);
    for (int x = right; x > left; --x) dot(x, bottom);
    for (int y = bottom; y > top; --y) dot(left, y);
  }
}
