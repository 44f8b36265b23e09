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

  // Moves the window and everything in it to `dpi`: `suggested` is its new rectangle (null:
  // the same top-left corner, the size scaled). Child windows take their rectangles and
  // template fonts at that DPI, and hear WM_DPICHANGED_AFTERPARENT; what draws itself follows
  // at its next paint. The page shown, focus and states stay.
  void FollowDpi(int dpi, const RECT* suggested);

  // The template's geometry at the window's DPI: N / 96 times what it makes at 96 DPI (font
  // heights do not scale evenly, so the template's own result at N DPI is off by a few per
  // cent). The window and its direct children are moved and sized to that. At 96 DPI the
  // template stays as it is.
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
  // A page inside a window that changed DPI: its background and own adjustments follow.
  LRESULT OnDpiChangedAfterParent(UINT, WPARAM, LPARAM, BOOL& bHandled);
  // Rounds the corners from the second paint on; the first only asks for that second paint.
  void ApplyCornerRounding(int cw, int ch);

  // The size and radius of the region last given to the window.
  int m_nRegionWidth = -1;
  int m_nRegionHeight = -1;
  int m_nRegionRadius = -1;

  std::wstring m_strBackPath;  // the background as given, for a change of DPI
  // Every window inside this one as it was at the first change of DPI: scaled from there, so
  // changes back and forth never add up rounding.
  struct CChildLayout {
    HWND window;
    RECT rect;  // in its parent's client coordinates
    HFONT font;
  };
  std::vector<CChildLayout> m_layout;
  int m_nLayoutDpi = 0;
  std::vector<fw::CFont> m_scaledFonts;  // the template fonts at the current DPI
};

// Windows NT 5.x (2000, XP, Server 2003).
bool IsNt5x();
