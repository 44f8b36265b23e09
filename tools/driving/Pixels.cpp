/*
 * Captures screen or window pixels once into a 32-bit memory DIB and answers questions about them
 * afterwards. The constructor does the only capture, At reads single pixels from the DIB bits, and
 * Count scans a rectangle that is clipped to the picture. Save and Bitmap hand out copies made by
 * CopyImage, so the bitmap held in the canvas's DC never leaves it. After a failed capture the
 * width stays 0, and Save and Bitmap check for that.
 */
#include <algorithm>
#include <climits>

#include "Driving.h"
#include "PngWriter.h"

namespace drive {

CPixels::CPixels(HWND window, Area area) {
  // By default the whole screen is captured; a window replaces this with its client rectangle
  // (origin 0,0) or its window rectangle (screen coordinates).
  RECT rect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (window && !(area == Area::Client ? ::GetClientRect(window, &rect) : ::GetWindowRect(window, &rect))) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // A failed rectangle query or DIB creation leaves the size at 0.
  if (width <= 0 || height <= 0 || !m_canvas.CreateDib(width, height)) return;
  if (area == Area::Screen) {
    fw::CWindowDC screen(nullptr);
    ::BitBlt(m_canvas.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
  } else {
    // The window's own surface, so no message has to run in its thread first.
    const HDC source = area == Area::Client ? ::GetDC(window) : ::GetWindowDC(window);
    ::BitBlt(m_canvas.Get(), 0, 0, width, height, source, 0, 0, SRCCOPY);
    ::ReleaseDC(window, source);
    fw::CRgn region(::CreateRectRgn(0, 0, 0, 0));
    // Only for Window: the part outside the window region is painted black. ERROR means the window
    // has no region, and the picture stays whole.
    if (area == Area::Window && region && ::GetWindowRgn(window, region.Get()) != ERROR) {
      fw::CRgn outside(::CreateRectRgn(0, 0, width, height));
      ::CombineRgn(outside.Get(), outside.Get(), region.Get(), RGN_DIFF);
      ::FillRgn(m_canvas.Get(), outside.Get(), static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
  }
  ::GdiFlush();
  // The size is set only after a successful capture, so 0 marks a failed one.
  m_nWidth = width;
  m_nHeight = height;
}

COLORREF CPixels::At(int x, int y) const {
  // There is no bounds check: x must be in [0, width) and y in [0, height). The pixel value holds
  // red in bits 16-23 and blue in the low byte, and RGB puts them back into COLORREF order.
  const DWORD v = m_canvas.Bits()[y * m_nWidth + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int CPixels::Count(const RECT& area, bool (*match)(COLORREF), RECT* box) const {
  // The box starts inverted, so when nothing matches, right (-1) stays below left (LONG_MAX).
  RECT found{LONG_MAX, LONG_MAX, -1, -1};
  int count = 0;
  // The area is clipped to the picture: left -5 and right 10 on a picture 8 wide scan x from 0 to
  // 7.
  for (int y = std::max<int>(0, area.top); y < std::min<int>(m_nHeight, area.bottom); ++y)
    for (int x = std::max<int>(0, area.left); x < std::min<int>(m_nWidth, area.right); ++x)
      if (match(At(x, y))) {
        ++count;
        found.left = std::min<LONG>(found.left, x);
        found.top = std::min<LONG>(found.top, y);
        // Right and bottom are exclusive, so a single match at (3,4) gives the box 3,4,4,5.
        found.right = std::max<LONG>(found.right, x + 1);
        found.bottom = std::max<LONG>(found.bottom, y + 1);
      }
  if (box) *box = found;
  return count;
}

bool SaveAsPng(const fw::CMemoryCanvas& canvas, const std::wstring& path) {
  if (!canvas) return false;
  ::GdiFlush();
  // The encoder reads the bitmap, which must not be selected into a DC meanwhile: a copy.
  fw::CBitmap copy(static_cast<HBITMAP>(::CopyImage(canvas.Bitmap(), IMAGE_BITMAP, 0, 0, 0)));
  return copy && SaveBitmapAsPng(copy.Get(), path);
}

// A failed capture (width 0) returns false without touching the canvas.
bool CPixels::Save(const std::wstring& path) const { return m_nWidth > 0 && SaveAsPng(m_canvas, path); }

fw::CBitmap CPixels::Bitmap() const {
  if (m_nWidth <= 0) return fw::CBitmap();
  ::GdiFlush();
  return fw::CBitmap(static_cast<HBITMAP>(::CopyImage(m_canvas.Bitmap(), IMAGE_BITMAP, 0, 0, 0)));
}

}  // namespace drive
