#include "ScreenCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "controls/ImagePng.h"

namespace e2e {

namespace {

// Window rectangles in the test come in the screen's pixels whatever the scale.
const bool kDpiAware = [] {
  using SetProcessDPIAwareFn = BOOL(WINAPI*)();
  auto set = reinterpret_cast<SetProcessDPIAwareFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware")));
  return set && set();
}();

// The two animation controls: their frames change with time.
bool IsAnimation(int id, HWND page) {
  return (id == 1012 || id == 1020) && ::GetDlgItem(page, 1013 + (id == 1020 ? 9 : 0)) != nullptr;
}

// Ink: anything clearly darker or more coloured than the white and light grey the skin puts
// behind its controls.
bool Ink(COLORREF c) { return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < 225; }
// The labels' black and grey letters, not the faint lines of the skin behind them.
bool Letters(COLORREF c) { return std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 180; }

struct CControl {
  HWND window;
  RECT rect;  // in the screenshot
  bool image;  // an image button or the adapter picture; otherwise a text
  bool animation;
};

std::vector<CControl> Controls(HWND window) {
  const std::vector<HWND> all = drive::ChildWindows(window);
  RECT origin{};
  ::GetWindowRect(window, &origin);
  std::vector<CControl> controls;
  for (HWND child : all) {
    if (!::IsWindowVisible(child)) continue;
    wchar_t name[64] = {};
    ::GetClassNameW(child, name, 64);
    const std::wstring cls = name;
    if (cls == L"#32770" || cls.rfind(L"RichEdit", 0) == 0) continue;  // a page; the licence text
    const int id = ::GetDlgCtrlID(child);
    const LONG style = ::GetWindowLongW(child, GWL_STYLE);
    const bool checkBox = cls == L"Button" && (style & 0x0F) == BS_AUTOCHECKBOX;
    if (checkBox) continue;
    CControl c{child, {}, false, IsAnimation(id, ::GetParent(child))};
    ::GetWindowRect(child, &c.rect);
    ::OffsetRect(&c.rect, -origin.left, -origin.top);
    c.image = !c.animation && (cls == L"Button" || id == 1005);
    controls.push_back(c);
  }
  return controls;
}

// The reference screenshot, pixels top row first.
struct CReference {
  CImagePng image;
  int Width() const { return image.GetWidth(); }
  int Height() const { return image.GetHeight(); }
  COLORREF At(int x, int y) const {
    const uint8_t* p = image.GetBits() + y * image.GetPitch() + x * 4;
    return RGB(p[2], p[1], p[0]);
  }
  RECT InkBox(const RECT& area, bool (*match)(COLORREF)) const {
    RECT box{LONG_MAX, LONG_MAX, -1, -1};
    for (int y = std::max<int>(0, area.top); y < std::min<int>(Height(), area.bottom); ++y)
      for (int x = std::max<int>(0, area.left); x < std::min<int>(Width(), area.right); ++x)
        if (match(At(x, y))) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
};

LONG Scale(LONG value, int dpi) { return ::MulDiv(value, dpi, 96); }
LONG Unscale(LONG value, int dpi) { return ::MulDiv(value, 96, dpi); }

std::wstring ReferencePath(const std::wstring& name) {
  return FromUnixPath(REFERENCE_DIR) + L"\\" + name + L".png";
}

}  // namespace

int ScreenDpi() {
  if (const char* given = std::getenv("INSTALLUI_SCREEN_DPI")) return std::atoi(given) > 0 ? std::atoi(given) : 96;
  (void)kDpiAware;
  fw::CWindowDC screen(nullptr);
  return ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
}

void CheckScreenAgainstReference(HWND window, const CWindowPixels& shot, const std::wstring& name) {
  SCOPED_TRACE(testing::Message() << "against the reference " << std::string(name.begin(), name.end()));
  (void)kDpiAware;
  CReference reference;
  ASSERT_TRUE(reference.image.Load(ReferencePath(name))) << "no reference screenshot";
  const int dpi = ScreenDpi();
  const std::vector<CControl> controls = Controls(window);

  // The window N/96 times its size at 96 DPI.
  EXPECT_NEAR(shot.Width(), Scale(reference.Width(), dpi), 2) << "window width at " << dpi << " DPI";
  EXPECT_NEAR(shot.Height(), Scale(reference.Height(), dpi), 2) << "window height at " << dpi << " DPI";

  if (dpi == 96) {
    // Every pixel as it was, but for the animations' frames.
    ASSERT_EQ(shot.Width(), reference.Width());
    ASSERT_EQ(shot.Height(), reference.Height());
    int differing = 0;
    POINT first{-1, -1};
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) {
        const POINT at{x, y};
        bool animated = false;
        for (const CControl& c : controls) animated = animated || (c.animation && ::PtInRect(&c.rect, at));
        if (!animated && shot.At(x, y) != reference.At(x, y) && differing++ == 0) first = at;
      }
    EXPECT_EQ(differing, 0) << "pixels differ from the reference, the first at (" << first.x << ", " << first.y << ")";
    return;
  }

  for (const CControl& c : controls) {
    const int id = ::GetDlgCtrlID(c.window);
    SCOPED_TRACE(testing::Message() << "control " << id);
    const RECT at96{Unscale(c.rect.left, dpi), Unscale(c.rect.top, dpi), Unscale(c.rect.right, dpi),
                    Unscale(c.rect.bottom, dpi)};
    bool (*const match)(COLORREF) = c.image ? &Ink : &Letters;
    const RECT was = reference.InkBox(at96, match);
    RECT now{};
    const int ink = shot.Count(c.rect, match, &now);
    if (c.animation) continue;
    if (was.right < 0) {
      EXPECT_EQ(ink, 0) << "nothing drawn here at 96 DPI";
      continue;
    }
    ASSERT_GT(ink, 0) << "drawn at 96 DPI, missing now";
    if (c.image) {
      // The image where it was in its control, at the new scale.
      const int tolerance = 3;
      EXPECT_NEAR(now.left - c.rect.left, Scale(was.left - at96.left, dpi), tolerance) << "image's left edge";
      EXPECT_NEAR(now.top - c.rect.top, Scale(was.top - at96.top, dpi), tolerance) << "image's top edge";
      EXPECT_NEAR(c.rect.right - now.right, Scale(at96.right - was.right, dpi), tolerance) << "image's right edge";
      EXPECT_NEAR(c.rect.bottom - now.bottom, Scale(at96.bottom - was.bottom, dpi), tolerance) << "image's bottom edge";
    } else {
      // A text cut off by its control's edge shows ink in the edge's pixels: only where it came
      // within two pixels of that edge at 96 DPI already (rounding the font and the control may
      // take two pixels of room from a text that fits).
      EXPECT_FALSE(now.right >= c.rect.right && at96.right - was.right >= 3) << "the text runs past the right edge";
      EXPECT_FALSE(now.bottom >= c.rect.bottom && at96.bottom - was.bottom >= 3) << "the text runs past the bottom edge";
    }
  }
}

}  // namespace e2e
