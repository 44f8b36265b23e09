// An image label: drawn like the image button, but it reacts to the mouse only once it has
// been made clickable.
#pragma once

#include "controls/TImageControl.h"
#include "framework/Controls.h"

class CTStaticPng : public fw::CStatic, public CTImageControl {
 public:
  CTStaticPng();
  ~CTStaticPng() override;

  // Adds SS_NOTIFY once, so the label gets mouse messages and reports clicks to its parent,
  // and makes it a tab stop: Tab reaches it and Space clicks it, like a button.
  void MakeClickable();

  int m_bClickable = 0;

  BEGIN_MSG_MAP(CTStaticPng)
    IMAGE_CONTROL_MESSAGES()
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(WM_KEYUP, OnKeyUp)
  END_MSG_MAP()

 protected:
  HWND ControlWindow() const override { return m_hWnd; }
  void OnFinalMessage() override;
  bool TakesMouse() const override { return m_bClickable == 1; }

 private:
  LRESULT OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);

  bool m_bSpaceDown = false;  // Space went down on the label and has not come up
};
