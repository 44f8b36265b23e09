/*
 * Looks up the GDI+ flat entry points in the system copy of gdiplus.dll by name, starts GDI+,
 * turns a bitmap handle or an image file into a GDI+ image, saves it with the PNG encoder and
 * shuts GDI+ down again. Each public function builds a temporary CEncoder, so one startup and one
 * shutdown bracket a single encode. Every image a call creates is disposed after the save, whether
 * or not the save succeeded.
 */
#include "PngWriter.h"

#include "framework/SystemLibrary.h"

namespace {

using GpStatus = int;
// Opaque handle type; only pointers to it are passed to the loaded functions, so it needs no
// definition.
struct GpImage;
// Laid out field by field like the startup input that GdiplusStartup reads; the constructor asks
// for version 1 with no debug callback.
struct GpStartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
constexpr GpStatus GP_OK = 0;
const CLSID PNG_ENCODER = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

using StartupFn = GpStatus(WINAPI*)(ULONG_PTR*, const GpStartupInput*, void*);
using ShutdownFn = void(WINAPI*)(ULONG_PTR);
using FromHbitmapFn = GpStatus(WINAPI*)(HBITMAP, HPALETTE, GpImage**);
using LoadImageFn = GpStatus(WINAPI*)(const WCHAR*, GpImage**);
using SaveFn = GpStatus(WINAPI*)(GpImage*, const WCHAR*, const CLSID*, const void*);
using DisposeFn = GpStatus(WINAPI*)(GpImage*);

// GDI+ started for one encode and shut down after it. Each start has its own token, so this
// does not disturb a session the image loader keeps in the same process.
class CEncoder {
 public:
  CEncoder() {
    const wchar_t* dll = L"gdiplus.dll";
    auto startup = fw::SystemFunction<StartupFn>(dll, "GdiplusStartup");
    m_shutdown = fw::SystemFunction<ShutdownFn>(dll, "GdiplusShutdown");
    m_fromHbitmap = fw::SystemFunction<FromHbitmapFn>(dll, "GdipCreateBitmapFromHBITMAP");
    m_loadImage = fw::SystemFunction<LoadImageFn>(dll, "GdipLoadImageFromFile");
    m_save = fw::SystemFunction<SaveFn>(dll, "GdipSaveImageToFile");
    m_dispose = fw::SystemFunction<DisposeFn>(dll, "GdipDisposeImage");
    // If any entry point is missing, GDI+ is never started and m_bStarted stays false, so
    // SaveBitmap and Convert return false before calling through a null pointer.
    if (!startup || !m_shutdown || !m_fromHbitmap || !m_loadImage || !m_save || !m_dispose) return;
    GpStartupInput input{1, nullptr, FALSE, FALSE};
    // The token filled in here is the one the destructor hands to GdiplusShutdown.
    m_bStarted = startup(&m_token, &input, nullptr) == GP_OK;
  }
  ~CEncoder() {
    if (m_bStarted) m_shutdown(m_token);
  }
  CEncoder(const CEncoder&) = delete;
  CEncoder& operator=(const CEncoder&) = delete;

  bool SaveBitmap(HBITMAP bitmap, const std::wstring& path) const {
    GpImage* image = nullptr;
    // The null palette is passed for the handle's palette; each step short-circuits, so a null
    // bitmap or a failed conversion never reaches Save.
    return m_bStarted && bitmap && m_fromHbitmap(bitmap, nullptr, &image) == GP_OK && Save(image, path);
  }
  bool Convert(const std::wstring& source, const std::wstring& path) const {
    GpImage* image = nullptr;
    return m_bStarted && m_loadImage(source.c_str(), &image) == GP_OK && Save(image, path);
  }

 private:
  // Saves and disposes the image.
  bool Save(GpImage* image, const std::wstring& path) const {
    // A failed save still disposes the image, so no GDI+ image outlives the encoder.
    if (!image) return false;
    const bool saved = m_save(image, path.c_str(), &PNG_ENCODER, nullptr) == GP_OK;
    m_dispose(image);
    return saved;
  }

  ShutdownFn m_shutdown = nullptr;
  FromHbitmapFn m_fromHbitmap = nullptr;
  LoadImageFn m_loadImage = nullptr;
  SaveFn m_save = nullptr;
  DisposeFn m_dispose = nullptr;
  ULONG_PTR m_token = 0;
  bool m_bStarted = false;
};

}  // namespace

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path) { return CEncoder().SaveBitmap(bitmap, path); }

bool ConvertImageToPng(const std::wstring& source, const std::wstring& path) {
  return CEncoder().Convert(source, path);
}

