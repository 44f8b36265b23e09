// Helpers of the skinned-control tests: fixture paths, message pumping and pixel reading from
// real windows on the (virtual) screen.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "Driving.h"

namespace ctltest {

constexpr UINT IDD_SKIN_CONTROLS = 910;
constexpr UINT IDD_SKIN_PROMPT = 911;
constexpr UINT IDD_SKIN_PAGE = 912;
constexpr int IDC_EDIT = 911;
constexpr int IDC_BUTTON = 912;
constexpr int IDC_LABEL = 913;
constexpr int IDC_PLAIN = 914;

// A file of tests/win/data as a Windows path (the source tree is on drive Z: under Wine).
inline std::wstring DataPath(const char* name) {
  return drive::FromUnixPath((std::string(TEST_SOURCE_DIR) + "/tests/win/data/" + name).c_str());
}

using drive::Pump;

// Paints everything pending, parent first, and lets the pixels reach the screen surface.
inline void Settle(HWND hWnd) {
  ::RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump(30);
  ::GdiFlush();
}

// The pixel at (x, y) of the client area of hWnd as shown.
inline COLORREF PixelAt(HWND hWnd, int x, int y) {
  HDC dc = ::GetDC(hWnd);
  COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(hWnd, dc);
  return c;
}

inline bool Near(COLORREF a, COLORREF b, int tolerance = 3) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The client area of hWnd as drawn, for scanning.
class CCapture : public drive::CPixels {
 public:
  explicit CCapture(HWND hWnd) : drive::CPixels(hWnd, drive::Area::Client) {}

  // Bounding box of the pixels that differ from `background` by more than a little.
  RECT Differing(COLORREF background) const {
    RECT box{Width(), Height(), -1, -1};
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (!Near(At(x, y), background, 40)) {
          if (x < box.left) box.left = x;
          if (y < box.top) box.top = y;
          if (x > box.right) box.right = x;
          if (y > box.bottom) box.bottom = y;
        }
    return box;
  }
  // Whether some pixel has exactly this colour.
  bool Contains(COLORREF colour) const {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (At(x, y) == colour) return true;
    return false;
  }
};

}  // namespace ctltest
