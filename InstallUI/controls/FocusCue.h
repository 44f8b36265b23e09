// What the skinned controls add for keyboard and low-vision users: the focus cue they draw
// themselves, and the system's high-contrast colours in place of the skin's.
#pragma once

#include <windows.h>

// The system's high-contrast mode is on.
bool IsHighContrast();

// Whether `control` has the focus and focus cues are shown: once the keyboard has moved the
// focus or pressed a control in its window. So a mouse user sees the skin as it is drawn.
// (The system's "always show keyboard cues" setting is not asked: Wine reports it on by
// default, which would put a cue on every first control.)
bool ShowsFocusCue(HWND control);
// A key that moves the focus or presses a control (Tab, an arrow, Space) went to a dialog:
// from now on its top-level window shows focus cues.
void NoteKeyboardNavigation(const MSG& msg);
// A prompt opened from a window that shows focus cues shows them at once.
void InheritKeyboardCues(HWND prompt);
// Drops the window's mark before it is destroyed.
void ForgetKeyboardCues(HWND window);

// A frame one pixel inside `box`: dots alternating between `colour` and black or white,
// whichever stands out from it, so it shows on any skin; in high contrast a solid frame, two
// pixels wide, in the system's highlight colour. Insets and widths are 96-DPI figures, drawn at
// `dpi`.
void DrawFocusCue(HDC dc, const RECT& box, COLORREF colour, int dpi = 96);
