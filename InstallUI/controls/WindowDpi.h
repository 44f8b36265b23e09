// The DPI a window is drawn at, and what follows from it: 96-DPI figures at that DPI and skin
// images at that scale.
#pragma once

#include <windows.h>

#include <string>

#include "controls/DisplayScale.h"

class CImagePng;

#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The DPI of the screen the system reports to the whole program.
int SystemDpi();
// The DPI of `window`'s top-level window: the one its last WM_DPICHANGED gave it, else what the
// system says of the window (GetDpiForWindow where the system has it), else the system DPI.
int WindowDpi(HWND window);
// Keeps the DPI a WM_DPICHANGED gave the top-level window `root`: Wine keeps one DPI for all
// monitors, so its own answer would not follow the move.
void NoteWindowDpi(HWND root, int dpi);
// Drops the note before the window goes.
void ForgetWindowDpi(HWND root);

// `figure` (a 96-DPI figure) at the DPI of `window`.
inline int ScaleForWindow(HWND window, int figure) { return ScaleToDpi(figure, WindowDpi(window)); }

// The skin file to draw at `dpi` and the percent it was made for: the variant closest at or
// above the scale (`Skin\150\btn_ok.png` beside `Skin\btn_ok.png`), else the largest below, else
// the file itself (100).
std::wstring SkinFileForDpi(const std::wstring& path, int dpi, int* madeFor);

// Loads the PNG `path` premultiplied, at the size it takes at `dpi` (ImageSizeAtDpi): its
// variant for that scale as it is when it has that size, else the nearest variant resampled.
// At 96 DPI the file itself, as drawn always.
bool LoadPngForDpi(CImagePng& image, const std::wstring& path, int dpi);
