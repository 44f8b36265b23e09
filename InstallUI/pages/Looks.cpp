// The three text looks of the image buttons and labels, from the settings, and the adjustments
// that follow a look.
#include "app/ApplicationApp.h"
#include "controls/TButtonPng.h"
#include "controls/TImageControl.h"
#include "controls/TStaticPng.h"
#include "pages/PagePattern.h"

// Button text uses the button font settings and orange in all three colour slots, with the same
// placement LookCentred sets.
void ApplyButtonLook(CTButtonPng& control) {
  control.SetTextFont(theApp.m_nButtonFontHeight, theApp.m_nButtonFontWeight, theApp.m_strFontName);
  control.SetTextColors(theApp.m_clrOrange, theApp.m_clrOrange, theApp.m_clrOrange);
  control.SetTextPlacement(4, 0);
}

// Label text uses the static font settings and black in every slot. The Look adjustments below
// then alter one aspect each.
void ApplyBlackLabelLook(CTStaticPng& control) {
  control.SetTextFont(theApp.m_nStaticFontHeight, theApp.m_nStaticFontWeight, theApp.m_strFontName);
  control.SetTextColors(theApp.m_clrBlack, theApp.m_clrBlack, theApp.m_clrBlack);
  control.SetTextPlacement(5, 0);
}

// Identical to the black label look except for the grey colour.
void ApplyGreyLabelLook(CTStaticPng& control) {
  control.SetTextFont(theApp.m_nStaticFontHeight, theApp.m_nStaticFontWeight, theApp.m_strFontName);
  control.SetTextColors(theApp.m_clrGray, theApp.m_clrGray, theApp.m_clrGray);
  control.SetTextPlacement(5, 0);
}

// Keeps the height and face already set, so a base look must come first.
void LookBold(CTImageControl& control) {
  control.SetTextFont(control.m_nFontHeight, FW_BOLD, control.m_strFontFace);
}

// Only the height changes, to the welcome height; the weight and face stay as they were.
void LookLarge(CTImageControl& control) {
  control.SetTextFont(theApp.m_nWelcomeFontHeight, control.m_nFontWeight, control.m_strFontFace);
}

void LookButtonHeight(CTImageControl& control) {
  control.SetTextFont(theApp.m_nButtonFontHeight, control.m_nFontWeight, control.m_strFontFace);
}

void LookCentred(CTImageControl& control) { control.SetTextPlacement(4, 0); }

void LookTextWhite(CTImageControl& control) {
  control.SetTextColors(theApp.m_clrWhite, theApp.m_clrWhite, theApp.m_clrWhite);
}

void LookTextBlack(CTImageControl& control) {
  control.SetTextColors(theApp.m_clrBlack, theApp.m_clrBlack, theApp.m_clrBlack);
}

void LookTextGrey(CTImageControl& control) {
  control.SetTextColors(theApp.m_clrGray, theApp.m_clrGray, theApp.m_clrGray);
}

// The hand cursor marks the label as clickable once MakeClickable has run.
void LookClickable(CTStaticPng& label) {
  label.MakeClickable();
  label.m_hCursor = HandCursor();
}
