// What a screen of the program must show at the display's scale, against the reference
// screenshots taken at 96 DPI (tests/e2e/reference): the window N/96 times its size there, every
// image control's image where it was, scaled, every text inside its control, and at 96 DPI
// every pixel the same.
#pragma once

#include <windows.h>

#include <string>

#include "E2eSupport.h"

namespace e2e {

// The DPI the screens are drawn at: INSTALLUI_SCREEN_DPI when the run says so, else the system's.
int ScreenDpi();

// Checks the screenshot `shot` of `window` against the reference `name` (e.g.
// "install_options_en"), with gtest expectations.
void CheckScreenAgainstReference(HWND window, const CWindowPixels& shot, const std::wstring& name);

}  // namespace e2e
