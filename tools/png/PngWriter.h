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
