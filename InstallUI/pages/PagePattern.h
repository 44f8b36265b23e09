// How every wizard page and prompt initialises, and the small adjustments their layouts apply
// after a look.
#pragma once

#include <windows.h>

#include <string>

#include "controls/TDialog.h"

class CTButtonPng;
class CTImageControl;
class CTStaticPng;

// A page (child window, square, fixed) or a prompt (pop-up: draggable, rounded corners).
// OnInitDialog runs, in this order: the framework's initialisation (control binding),
// TranslateWindow, LoadBackground, drag and rounding for pop-ups, ApplyLooks, AfterLooks; then
// the system sets the default focus.
class CTPageDialog : public CTDialog {
 public:
  CTPageDialog(UINT idTemplate, bool popup) : CTDialog(idTemplate), m_bPopup(popup) {}

  bool IsPopup() const { return m_bPopup; }

  // Puts the focus on the dialog's main action (Install Now, Uninstall, Done, OK, Accept)
  // when it is shown; on a progress page still at work, on its status text. Nothing happens
  // while a prompt above holds the keyboard.
  void FocusMainAction();
  // A pop-up without an owner is centred over the main window.
  void PlaceOverMainWindow();

  // A hosted page leaves its keys to the window that hosts it, whose dialog manager takes Tab
  // through its own controls and the page's alike.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  BEGIN_MSG_MAP(CTPageDialog)
    MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
    MESSAGE_HANDLER(WM_FOCUS_MAIN_ACTION, OnFocusMainAction)
    CHAIN_MSG_MAP(CTDialog)
  END_MSG_MAP()

 protected:
  // Posted when a page appears: its controls' visibility settles first.
  static constexpr UINT WM_FOCUS_MAIN_ACTION = WM_APP + 10;

  BOOL OnInitDialog() override;

  // The background bitmap of this dialog (a skin path of theApp).
  virtual std::wstring BackgroundPath() const = 0;
  // The looks and adjustments of the layout, in the dialog's order.
  virtual void ApplyLooks() {}
  // What a dialog still does once its looks are set (the licence dialog loads its text).
  virtual void AfterLooks() {}

 private:
  LRESULT OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);
  LRESULT OnFocusMainAction(UINT, WPARAM, LPARAM, BOOL&);
  // The names assistive tools read for controls without a text of their own, and Tab in
  // reading order where the template's order differs.
  void PrepareForAssistiveTools();

  bool m_bPopup;
};

// The three text looks, from the settings: face, weight, height, colour of every state, placement.
void ApplyButtonLook(CTButtonPng& control);       // button font, orange, centred (mode 4)
void ApplyBlackLabelLook(CTStaticPng& control);   // label font, black, at the left (mode 5)
void ApplyGreyLabelLook(CTStaticPng& control);    // label font, grey, at the left (mode 5)

// Adjustments that follow a look and override part of it.
void LookBold(CTImageControl& control);          // weight 700
void LookLarge(CTImageControl& control);         // height of the welcome text
void LookButtonHeight(CTImageControl& control);  // height of the button texts
void LookCentred(CTImageControl& control);       // mode 4, margin 0
void LookTextWhite(CTImageControl& control);
void LookTextBlack(CTImageControl& control);
void LookTextGrey(CTImageControl& control);
// Reports clicks to the page as commands and shows the hand cursor over the label.
void LookClickable(CTStaticPng& label);
