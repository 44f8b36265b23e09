// The base of every skinned dialog: a bitmap background stretched over the client area,
// rounded corners through a window region, dragging by the client area, and no reaction to
// Enter or Escape.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "controls/WindowDpi.h"
#include "framework/Handles.h"

class CTDialog : public fw::CDialog {
 public:
  explicit CTDialog(UINT idTemplate) : fw::CDialog(idTemplate) {}

  // Loads a .bmp file as the background (replacing any earlier one) and repaints. An empty
  // path does nothing; a file that does not load leaves the dialog without a background.
  // At a scale other than 100 % the file's variant for the window's DPI is taken when the skin
  // has one (it is stretched all the same).
  void LoadBackground(std::wstring path);

  // Moves the window and everything in it to `dpi`: `suggested` is the rectangle the system
  // suggests, of which only the top-left corner is taken (null: the same corner); the size is
  // the window's 96-DPI size at `dpi`. The children take their 96-DPI rectangles at that DPI,
  // those holding the template font a copy of it at that DPI, and every window inside hears
  // WM_DPICHANGED_AFTERPARENT once; a control with a font of its own follows the DPI itself.
  // The page shown, focus and states stay.
  void FollowDpi(int dpi, const RECT* suggested);

  // The template's geometry at the window's DPI: each figure of the template its 96-DPI pixels
  // times N / 96, in one step (font heights do not scale evenly, so the template's own result
  // at N DPI is off by a few per cent). The window and its direct children are moved and sized
  // to that. At 96 DPI the template stays as it is.
  void FitTemplateToDpi();

  // Enter and Escape go to the focused control like any other key; the dialog manager never
  // sees them, so neither presses the default button nor cancels.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  fw::CBitmap m_bmpBack;
  int m_bDrag = 0;
  int m_nFilletRadius = 0;
  int m_bRegionReady = 0;

  BEGIN_MSG_MAP(CTDialog)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroyWindow)
    MESSAGE_HANDLER(WM_DPICHANGED, OnDpiChanged)
    MESSAGE_HANDLER(WM_DPICHANGED_AFTERPARENT, OnDpiChangedAfterParent)
    MESSAGE_HANDLER(WM_GETDPISCALEDSIZE, OnGetDpiScaledSize)
    CHAIN_MSG_MAP(fw::CDialog)
  END_MSG_MAP()

  // Begins and ends the paint itself; a derived paint handler calls it instead of painting.
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled);

 protected:
  // What a dialog adjusts itself after FollowDpi (the licence dialog its text's height).
  virtual void AfterDpiChange() {}
  // Topmost on Windows 2000 / XP / Server 2003.
  void OnCreate() override;
  // The rounding starts again for the next window of this object.
  void OnFinalMessage() override;

 private:
  LRESULT OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
  LRESULT OnDestroyWindow(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnDpiChanged(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
  // The system asks for the window's size at a new DPI before it suggests a rectangle: the size
  // FollowDpi gives it.
  LRESULT OnGetDpiScaledSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
  // The window's size at `dpi`: its client area's 96-DPI size there, with its frame.
  SIZE WindowSizeAt(int dpi);
  // A page inside a window that changed DPI: its children, background and own adjustments
  // follow, once for each DPI (the system sends the notice too, where it drives the change).
  LRESULT OnDpiChangedAfterParent(UINT, WPARAM, LPARAM, BOOL& bHandled);
  // Rounds the corners from the second paint on; the first only asks for that second paint.
  void ApplyCornerRounding(int cw, int ch);

  // The size and radius of the region last given to the window.
  int m_nRegionWidth = -1;
  int m_nRegionHeight = -1;
  int m_nRegionRadius = -1;

  // The DPI the window and its children are laid out for (the one they were made at until the
  // first change); the window follows a change of DPI only once.
  int LaidOutDpi() const;
  // Notes the 96-DPI rectangles of the direct children and of the client area, at the first
  // change of DPI: scaled from there, changes back and forth never add up rounding.
  void NoteLayout();
  // Moves and sizes the direct children to `dpi` and hands those holding the template font a
  // copy at that DPI.
  void LayOutChildren(int dpi);

  std::wstring m_strBackPath;  // the background as given, for a change of DPI
  struct CChildLayout {
    HWND window;
    RECT rect96;  // left, top, width and height at 96 DPI, in the parent's client coordinates
    bool templateFont;  // it held the template font
  };
  std::vector<CChildLayout> m_layout;
  bool m_bLayoutNoted = false;
  SIZE m_client96{0, 0};
  int m_nLaidOutDpi = 0;
  // The font of the template, which the dialog manager made and deletes with the window, the
  // DPI it was made at, and the copy at the current DPI the children hold (when it differs).
  HFONT m_hTemplateFont = nullptr;
  int m_nTemplateFontDpi = 0;
  fw::CFont m_scaledFont;
};

// Windows NT 5.x (2000, XP, Server 2003).
bool IsNt5x();
