// The agreement box: the system's own check box (it toggles itself, also with Space), with the
// skin's focus cue drawn around it, since a box without text shows no focus of its own.
#pragma once

#include "framework/Controls.h"

class CTCheckBox : public fw::CButton {
 public:
  BEGIN_MSG_MAP(CTCheckBox)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_SETFOCUS, OnCueChange)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnCueChange)
    MESSAGE_HANDLER(WM_UPDATEUISTATE, OnCueChange)
    MESSAGE_HANDLER(BM_SETSTATE, OnCueChange)
    MESSAGE_HANDLER(BM_SETCHECK, OnCueChange)
  END_MSG_MAP()

 private:
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnCueChange(UINT, WPARAM, LPARAM, BOOL& bHandled);
};
