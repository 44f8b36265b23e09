// Writing images as PNG files, for the gallery and the end-to-end screenshots (the program
// itself never writes an image). GDI+ comes from the system folder at run time.
#pragma once

#include <windows.h>

#include <string>

#include "framework/Handles.h"

// Encodes a bitmap (selected into no DC) as a PNG file.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path);
// The first frame of an image file (a GIF animation, say) re-encoded as PNG.
bool ConvertImageToPng(const std::wstring& source, const std::wstring& path);

// The window as the user sees it: its own pixels, black outside its window region (the rounded
// corners). Read from the window's surface, so no message has to run first; empty on failure.
fw::CBitmap CaptureWindow(HWND hWnd);
bool SaveWindowAsPng(HWND hWnd, const std::wstring& path);
