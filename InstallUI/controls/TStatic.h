// A text label drawn by the standard static control, in its own font and colour, with no
// background of its own so the dialog's bitmap shows around the letters.
#pragma once

#include <windows.h>

#include <string>

#include "controls/WindowDpi.h"
#include "framework/Controls.h"
#include "framework/Handles.h"

class CTStatic : public fw::CStatic {
 public:
  CTStatic();
  ~CTStatic() override;

  // Re-creates the font; shows at the next paint (no repaint is asked for).
  void SetTextFont(int height, int weight, std::wstring face);

  COLORREF m_clrText = 0;
  int m_nFontHeight = 16;
  int m_nFontWeight = 0;
  std::wstring m_strFontFace = L"Arial";
  fw::CFont m_pFont;
  int m_nFontDpi = 96;  // the DPI m_pFont was made for

  BEGIN_MSG_MAP(CTStatic)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
    MESSAGE_HANDLER(WM_DPICHANGED_AFTERPARENT, OnDpiChanged)
    REFLECTED_MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColor)
  END_MSG_MAP()

 private:
  // Gives the control `font` in place of ours, when it holds ours.
  void HandFont(HFONT font);
  // The standard control draws with the font it holds: ours, handed over before it paints.
  void HandOverFont();
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled);
  // The label owns its font: it makes it again at the window's new DPI (once, however many
  // notices come), and the control holds the new one before the old one goes.
  LRESULT OnDpiChanged(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnCtlColor(UINT, WPARAM wParam, LPARAM, BOOL&);
};
