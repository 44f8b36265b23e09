// What the image button and the image label share: the PNG of each state drawn with alpha over
// a copy of the background, a one-line text in the control's own font, colour and placement,
// and the normal / hover / pressed states driven by the mouse.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ImagePng.h"
#include "controls/WindowDpi.h"
#include "framework/Handles.h"

// The font of the skinned controls: height, weight and face; everything else default.
HFONT CreateTextFont(int height, int weight, const std::wstring& face);

// The system's hand cursor, loaded once: a shared cursor the system owns, and each load of it
// costs a trip to the window manager.
HCURSOR HandCursor();

class CTImageControl {
 public:
  virtual ~CTImageControl() = default;
  CTImageControl(const CTImageControl&) = delete;
  CTImageControl& operator=(const CTImageControl&) = delete;

  // An empty hover file falls back to the normal file, an empty pressed file to the hover one.
  void SetImages(std::wstring normal, std::wstring hover, std::wstring pressed);
  void SetTextFont(int height, int weight, std::wstring face);
  void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed);
  void SetTextPlacement(int mode, int margin);
  void SetText(std::wstring text);

  CImagePng m_image;  // scratch for the paint: decoded afresh each time
  std::wstring m_strImageNormal;
  std::wstring m_strImageHover;
  std::wstring m_strImagePressed;
  int m_nFontHeight = 18;
  int m_nFontWeight = 0;
  std::wstring m_strFontFace = L"Microsoft YaHei";
  fw::CFont m_pFont;
  int m_nFontDpi = BASE_DPI;  // the DPI m_pFont was made for
  COLORREF m_clrTextNormal = 0;
  COLORREF m_clrTextHover = 0;
  COLORREF m_clrTextPressed = 0;
  std::wstring m_strText;
  int m_nTextPlacement = 4;
  int m_nTextMargin = 0;
  HCURSOR m_hCursor = nullptr;
  int m_bHover = 0;
  int m_bPressed = 0;
  int m_bTrackArmed = 1;
  fw::CMemoryCanvas m_dcBack;  // what lay under the control at its first paint (at its size)

 protected:
  CTImageControl(HCURSOR cursor, int textInset);

  // The control's window, for repaints.
  virtual HWND ControlWindow() const = 0;
  // Whether the control reacts to the mouse at all.
  virtual bool TakesMouse() const { return true; }

  void Repaint() const;
  void Paint(HWND hWnd);
  // Forgets what belonged to the window that is gone: the copied background, the text taken
  // from it, the mouse states. A control bound again starts as new.
  void ResetWindowState();

  // Handlers for the derived message maps. Those that leave bHandled FALSE let the control's
  // own processing follow.
  LRESULT HandlePaint(UINT, WPARAM, LPARAM, BOOL&);
  // Focus, keyboard cues and the pushed state change what the control shows.
  LRESULT HandleCueChange(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT HandleSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT HandleMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT HandleMouseLeave(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT HandleLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT HandleLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled);

 private:
  // The state images of a scale other than 100 %, made once for the window's DPI.
  struct CScaledImage {
    std::wstring path;
    std::unique_ptr<CImagePng> image;
  };
  // The image of `path` at `dpi`, resampled or taken from its variant; null when it does not load.
  const CImagePng* ScaledImage(const std::wstring& path, int dpi);
  // The font at `dpi`, made again when the DPI has changed.
  void FollowDpi(int dpi);

  int m_nTextInset;
  std::vector<CScaledImage> m_scaledImages;
  int m_nScaledDpi = 0;
};

// The message map entries both controls use.
#define IMAGE_CONTROL_MESSAGES()                            \
  MESSAGE_HANDLER(WM_PAINT, HandlePaint)                    \
  MESSAGE_HANDLER(WM_SETCURSOR, HandleSetCursor)            \
  MESSAGE_HANDLER(WM_MOUSEMOVE, HandleMouseMove)            \
  MESSAGE_HANDLER(WM_MOUSELEAVE, HandleMouseLeave)          \
  MESSAGE_HANDLER(WM_LBUTTONDOWN, HandleLButtonDown)        \
  /* a quick second click comes as a double click */        \
  MESSAGE_HANDLER(WM_LBUTTONDBLCLK, HandleLButtonDown)      \
  MESSAGE_HANDLER(WM_LBUTTONUP, HandleLButtonUp)            \
  MESSAGE_HANDLER(WM_SETFOCUS, HandleCueChange)             \
  MESSAGE_HANDLER(WM_KILLFOCUS, HandleCueChange)            \
  MESSAGE_HANDLER(WM_UPDATEUISTATE, HandleCueChange)        \
  MESSAGE_HANDLER(BM_SETSTATE, HandleCueChange)             \
  MESSAGE_HANDLER(BM_SETSTYLE, HandleCueChange)
