/*
 * Works out the DPI a window draws at, and loads skin images sized for that DPI. WindowDpi first
 * takes a DPI noted on the top-level window as a window property by NoteWindowDpi. Failing that,
 * it asks the system for the window's DPI through a function looked up at run time, and falls back
 * to the screen's DPI, measured once. SkinFileForDpi picks a skin variant from the percent-named
 * folders beside the file, and LoadPngForDpi loads that variant premultiplied and resamples it
 * when its size at the DPI differs.
 */
#include "controls/WindowDpi.h"

#include <atomic>
#include <vector>

#include "controls/ImagePng.h"
#include "framework/Handles.h"
#include "framework/System.h"
#include "framework/SystemLibrary.h"

namespace {

// The DPI is stored as the property's handle value itself, so a null read means no note;
// NoteWindowDpi never stores zero or less.
const wchar_t kNotedDpi[] = L"InstallUI.Dpi";
// Until a window has been given a DPI of its own there is no property to read (a read is a
// round trip to the window manager on some systems, and the drawing code asks often).
std::atomic<bool> g_anyNoted{false};

}  // namespace

int SystemDpi() {
  // Measured on the first call only; a failed screen DC or a non-positive answer gives BASE_DPI.
  static const int dpi = [] {
    fw::CWindowDC screen(nullptr);
    const int value = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return value > 0 ? value : BASE_DPI;
  }();
  return dpi;
}

int WindowDpi(HWND window) {
  HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
  if (!root) return SystemDpi();
  if (g_anyNoted.load()) {
    if (HANDLE noted = ::GetPropW(root, kNotedDpi)) return static_cast<int>(reinterpret_cast<INT_PTR>(noted));
  }
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up by name once, so systems without it still run; a null pointer or zero answer falls
  // to the system DPI.
  static const GetDpiForWindowFn getDpiForWindow =
      fw::SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  const UINT dpi = getDpiForWindow ? getDpiForWindow(root) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

void NoteWindowDpi(HWND root, int dpi) {
  if (!root || dpi <= 0) return;
  // Never lowered again, so property reads are skipped only until the first window is noted.
  g_anyNoted = true;
  ::SetPropW(root, kNotedDpi, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void ForgetWindowDpi(HWND root) {
  if (root && g_anyNoted.load()) ::RemovePropW(root, kNotedDpi);
}

std::wstring SkinFileForDpi(const std::wstring& path, int dpi, int* madeFor) {
  const int percent = ScalePercent(dpi);
  *madeFor = 100;
  // No folder search here, and madeFor stays 100.
  if (percent == 100 || path.empty()) return path;
  // The folders named by a percentage beside the file that hold a file of its name.
  const size_t slash = path.find_last_of(L"\\/");
  // A bare file name gives an empty folder, so the search runs in the current directory.
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  std::vector<int> available;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      const int value = ScaleFolderPercent(found.cFileName);
      if (value && fw::FileExists(VariantPath(path, value))) available.push_back(value);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  *madeFor = ChooseVariantPercent(available, percent);
  return VariantPath(path, *madeFor);
}

bool LoadPngForDpi(CImagePng& image, const std::wstring& path, int dpi) {
  int madeFor = 100;
  const std::wstring file = SkinFileForDpi(path, dpi, &madeFor);
  if (!image.Load(file)) return false;
  PremultiplyAlpha(image);
  const int width = ImageSizeAtDpi(image.GetWidth(), madeFor, dpi);
  const int height = ImageSizeAtDpi(image.GetHeight(), madeFor, dpi);
  // A variant that already has the target size is kept as loaded.
  if (width == image.GetWidth() && height == image.GetHeight()) return true;
  CImagePng scaled;
  // On failure the image still holds the unscaled, premultiplied variant.
  if (!scaled.ResampleFrom(image, width, height)) return false;
  image.Swap(scaled);
  return true;
}
