/*
 * Loads image files through the GDI+ flat API, looked up at run time in the system library, into a
 * 32-bit DIB section that CImagePng owns and draws with GDI. One process-wide session starts GDI+
 * on the first Load. It counts CImagePng objects through their constructor and destructor and
 * shuts GDI+ down when the count reaches zero, or at static destruction. Load decodes straight
 * into the DIB's memory, and PremultiplyAlpha is a separate later step. ResampleFrom filters its
 * source as premultiplied data.
 */
#include "controls/ImagePng.h"

#include <utility>

#include "controls/AlphaBlend.h"
#include "controls/DisplayScale.h"
#include "controls/Premultiply.h"
#include "framework/Lock.h"
#include "framework/StartTrace.h"
#include "framework/SystemLibrary.h"

namespace {

// The few pieces of the GDI+ flat API the loader uses.
using GpStatus = int;
using GpPixelFormat = INT;
// Opaque: only pointers to it are handled.
struct GpBitmap;
struct GpStartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
// With SuppressBackgroundThread, the hook the program runs in place of GDI+'s own thread.
struct GpStartupOutput {
  GpStatus(WINAPI* NotificationHook)(ULONG_PTR* token);
  void(WINAPI* NotificationUnhook)(ULONG_PTR token);
};
struct GpRect {
  INT X, Y, Width, Height;
};
struct GpBitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  GpPixelFormat PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};
constexpr GpStatus GP_OK = 0;
constexpr GpPixelFormat GP_FORMAT_ALPHA = 0x00040000;
constexpr GpPixelFormat GP_FORMAT_PALPHA = 0x00080000;
constexpr GpPixelFormat GP_FORMAT_32BPP_ARGB = 0x0026200A;
constexpr UINT GP_FLAGS_HAS_ALPHA = 0x0002;
constexpr UINT GP_LOCK_READ = 0x0001;
constexpr UINT GP_LOCK_USER_BUFFER = 0x0004;
// A decoded image above this many pixels is refused rather than allocated.
constexpr unsigned long long MAX_PIXELS = 16ull * 1024 * 1024;

using StartupFn = GpStatus(WINAPI*)(ULONG_PTR*, const GpStartupInput*, GpStartupOutput*);
using ShutdownFn = void(WINAPI*)(ULONG_PTR);
using CreateFromFileFn = GpStatus(WINAPI*)(const WCHAR*, GpBitmap**);
using GetPixelFormatFn = GpStatus(WINAPI*)(GpBitmap*, GpPixelFormat*);
using GetFlagsFn = GpStatus(WINAPI*)(GpBitmap*, UINT*);
using GetSizeFn = GpStatus(WINAPI*)(GpBitmap*, UINT*);
using LockBitsFn = GpStatus(WINAPI*)(GpBitmap*, const GpRect*, UINT, GpPixelFormat, GpBitmapData*);
using UnlockBitsFn = GpStatus(WINAPI*)(GpBitmap*, GpBitmapData*);
using DisposeFn = GpStatus(WINAPI*)(GpBitmap*);

struct CGdiplusApi {
  StartupFn startup = nullptr;
  ShutdownFn shutdown = nullptr;
  CreateFromFileFn createFromFile = nullptr;
  GetPixelFormatFn getPixelFormat = nullptr;
  GetFlagsFn getFlags = nullptr;
  GetSizeFn getWidth = nullptr;
  GetSizeFn getHeight = nullptr;
  LockBitsFn lockBits = nullptr;
  UnlockBitsFn unlockBits = nullptr;
  DisposeFn dispose = nullptr;

  // True only when all ten entry points are found; otherwise Start returns null and tries to
  // resolve them again on the next call.
  bool Resolve() {
    const wchar_t* dll = L"gdiplus.dll";
    startup = fw::SystemFunction<StartupFn>(dll, "GdiplusStartup");
    shutdown = fw::SystemFunction<ShutdownFn>(dll, "GdiplusShutdown");
    createFromFile = fw::SystemFunction<CreateFromFileFn>(dll, "GdipCreateBitmapFromFile");
    getPixelFormat = fw::SystemFunction<GetPixelFormatFn>(dll, "GdipGetImagePixelFormat");
    getFlags = fw::SystemFunction<GetFlagsFn>(dll, "GdipGetImageFlags");
    getWidth = fw::SystemFunction<GetSizeFn>(dll, "GdipGetImageWidth");
    getHeight = fw::SystemFunction<GetSizeFn>(dll, "GdipGetImageHeight");
    lockBits = fw::SystemFunction<LockBitsFn>(dll, "GdipBitmapLockBits");
    unlockBits = fw::SystemFunction<UnlockBitsFn>(dll, "GdipBitmapUnlockBits");
    dispose = fw::SystemFunction<DisposeFn>(dll, "GdipDisposeImage");
    return startup && shutdown && createFromFile && getPixelFormat && getFlags && getWidth && getHeight &&
           lockBits && unlockBits && dispose;
  }
};

// GDI+ for the whole process: started by the first load, shut down when the last image object
// goes (or at exit). One lock guards the start, the count of image objects and the shut-down.
class CGdiplusSession {
 public:
  // Built on first use and destroyed at exit, when its destructor stops GDI+ if it still runs.
  static CGdiplusSession& Instance() {
    static CGdiplusSession session;
    return session;
  }

  void AddImage() {
    fw::CLock lock(m_cs);
    ++m_nImages;
  }
  void RemoveImage() {
    fw::CLock lock(m_cs);
    // The count never goes below zero; the last image gone stops GDI+, and a later Load starts it
    // again.
    if (m_nImages > 0 && --m_nImages == 0) StopLocked();
  }
  // The API when GDI+ is running (starting it if needed), else null.
  const CGdiplusApi* Start() {
    fw::CLock lock(m_cs);
    if (m_bStarted) return &m_api;
    if (!m_bResolved) m_bResolved = m_api.Resolve();
    if (!m_bResolved) return nullptr;
    // Without a thread of its own: GDI+ hooks into the thread that starts it (the user-interface
    // thread, whose message loop serves it), which saves a thread and its stack. Where the hook
    // cannot be had, GDI+ starts with its thread as before.
    GpStartupInput input{1, nullptr, TRUE, FALSE};
    GpStartupOutput output{};
    if (m_api.startup(&m_token, &input, &output) != GP_OK) return nullptr;
    // When the hook is missing or refuses, GDI+ is shut down and restarted with its own thread.
    // The output is cleared so that no unhook function is kept.
    if (!output.NotificationHook || !output.NotificationUnhook ||
        output.NotificationHook(&m_hookToken) != GP_OK) {
      m_api.shutdown(m_token);
      input.SuppressBackgroundThread = FALSE;
      if (m_api.startup(&m_token, &input, nullptr) != GP_OK) return nullptr;
      output = GpStartupOutput{};
    }
    m_unhook = output.NotificationUnhook;
    m_bStarted = true;
    fw::StartMark(L"GDI+ started");
    return &m_api;
  }
  bool IsRunning() {
    fw::CLock lock(m_cs);
    return m_bStarted;
  }

 private:
  CGdiplusSession() = default;
  ~CGdiplusSession() { StopLocked(); }
  // Unhooks before shutting down, the reverse of the order Start set them up in; the caller holds
  // the lock.
  void StopLocked() {
    if (!m_bStarted) return;
    if (m_unhook) m_unhook(m_hookToken);
    m_unhook = nullptr;
    m_hookToken = 0;
    m_api.shutdown(m_token);
    m_token = 0;
    m_bStarted = false;
  }

  fw::CCriticalSection m_cs;
  CGdiplusApi m_api;
  bool m_bResolved = false;
  bool m_bStarted = false;
  ULONG_PTR m_token = 0;
  // Null when GDI+ runs its own thread.
  void(WINAPI* m_unhook)(ULONG_PTR) = nullptr;  // set while GDI+ runs on the program's hook
  ULONG_PTR m_hookToken = 0;
  int m_nImages = 0;
};

// Disposes a GDI+ bitmap at the end of a scope.
class CGpBitmapOwner {
 public:
  // Keeps a reference to the API table, which lives in the session for the life of the process.
  CGpBitmapOwner(const CGdiplusApi& api, GpBitmap* bitmap) : m_api(api), m_pBitmap(bitmap) {}
  ~CGpBitmapOwner() {
    if (m_pBitmap) m_api.dispose(m_pBitmap);
  }
  CGpBitmapOwner(const CGpBitmapOwner&) = delete;
  CGpBitmapOwner& operator=(const CGpBitmapOwner&) = delete;

 private:
  const CGdiplusApi& m_api;
  GpBitmap* m_pBitmap;
};

}  // namespace

// Every image object, loaded or not, keeps GDI+ from being shut down while it exists.
CImagePng::CImagePng() { CGdiplusSession::Instance().AddImage(); }

CImagePng::~CImagePng() {
  Destroy();
  CGdiplusSession::Instance().RemoveImage();
}

bool CImagePng::IsGdiplusRunning() { return CGdiplusSession::Instance().IsRunning(); }

void CImagePng::Destroy() {
  m_bitmap.Reset();
  // `m_pBits` pointed into the DIB just released, so it is cleared with it.
  m_pBits = nullptr;
  m_nWidth = m_nHeight = m_nPitch = m_nBitsPerPixel = 0;
  m_bHasAlpha = false;
}

bool CImagePng::Load(const std::wstring& path) {
  // Emptied first, so any failure below leaves the object empty.
  Destroy();
  if (path.empty()) return false;
  const CGdiplusApi* api = CGdiplusSession::Instance().Start();
  if (!api) return false;

  GpBitmap* source = nullptr;
  if (api->createFromFile(path.c_str(), &source) != GP_OK || !source) return false;
  // Disposes the decoded bitmap on every return from here on.
  CGpBitmapOwner owner(*api, source);

  UINT width = 0, height = 0, flags = 0;
  GpPixelFormat format = 0;
  if (api->getWidth(source, &width) != GP_OK || api->getHeight(source, &height) != GP_OK ||
      api->getPixelFormat(source, &format) != GP_OK)
    return false;
  // For example, 5000 × 4000 is 20,000,000 pixels, more than the 16,777,216 allowed, so it is
  // refused.
  if (width == 0 || height == 0 || static_cast<unsigned long long>(width) * height > MAX_PIXELS) return false;
  // A failed flags query counts as no flags, so only the format can mark the image as having
  // alpha.
  if (api->getFlags(source, &flags) != GP_OK) flags = 0;
  // Palette images with a transparent entry report it in the flags, not the format.
  const bool hasAlpha = (format & (GP_FORMAT_ALPHA | GP_FORMAT_PALPHA)) != 0 || (flags & GP_FLAGS_HAS_ALPHA) != 0;

  void* bits = nullptr;
  fw::CBitmap dib = fw::CreateDib32(static_cast<int>(width), static_cast<int>(height), &bits);
  if (!dib || !bits) return false;

  // GDI+ converts straight into the DIB's memory; ARGB in memory is B, G, R, A.
  const INT pitch = static_cast<INT>(width) * 4;
  GpRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  GpBitmapData data{};
  data.Width = width;
  data.Height = height;
  data.Stride = pitch;
  data.PixelFormat = GP_FORMAT_32BPP_ARGB;
  data.Scan0 = bits;
  // With a user buffer, GDI+ writes the converted pixels into `Scan0` at `Stride` during the lock.
  // Unlocking right after that is all that is left to do.
  if (api->lockBits(source, &rect, GP_LOCK_READ | GP_LOCK_USER_BUFFER, GP_FORMAT_32BPP_ARGB, &data) != GP_OK)
    return false;
  api->unlockBits(source, &data);
  ::GdiFlush();

  // Members change only after every step succeeded.
  m_bitmap = std::move(dib);
  m_pBits = static_cast<uint8_t*>(bits);
  m_nWidth = static_cast<int>(width);
  m_nHeight = static_cast<int>(height);
  m_nPitch = pitch;
  m_nBitsPerPixel = 32;
  m_bHasAlpha = hasAlpha;
  return true;
}

bool CImagePng::ResampleFrom(const CImagePng& source, int width, int height) {
  // `source` must be another object: Destroy empties this one before the source is read.
  Destroy();
  if (source.IsNull() || source.GetBPP() != 32 || width <= 0 || height <= 0 ||
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > MAX_PIXELS)
    return false;
  void* bits = nullptr;
  fw::CBitmap dib = fw::CreateDib32(width, height, &bits);
  if (!dib || !bits) return false;
  ::GdiFlush();
  if (!ResamplePremultiplied(source.GetBits(), source.GetWidth(), source.GetHeight(), source.GetPitch(),
                             static_cast<uint8_t*>(bits), width, height, static_cast<std::ptrdiff_t>(width) * 4))
    return false;
  m_bitmap = std::move(dib);
  m_pBits = static_cast<uint8_t*>(bits);
  m_nWidth = width;
  m_nHeight = height;
  m_nPitch = width * 4;
  m_nBitsPerPixel = 32;
  // Keeps the source's alpha flag, so Draw blends the result the same way.
  m_bHasAlpha = source.HasAlpha();
  return true;
}

void CImagePng::Swap(CImagePng& other) {
  // Exchanges every member, the DIB included, so each bits pointer stays with the bitmap it points
  // into. Both objects remain, so the session's count does not change.
  std::swap(m_bitmap, other.m_bitmap);
  std::swap(m_pBits, other.m_pBits);
  std::swap(m_nWidth, other.m_nWidth);
  std::swap(m_nHeight, other.m_nHeight);
  std::swap(m_nPitch, other.m_nPitch);
  std::swap(m_nBitsPerPixel, other.m_nBitsPerPixel);
  std::swap(m_bHasAlpha, other.m_bHasAlpha);
}

bool CImagePng::Draw(HDC dest, int x, int y) const {
  if (IsNull() || !dest) return false;
  fw::CMemoryDC source(::CreateCompatibleDC(dest));
  if (!source) return false;
  fw::CSelectObject select(source.Get(), m_bitmap.Get());
  // Images with alpha are blended onto `dest`; images without it are copied opaquely.
  if (m_bHasAlpha) return AlphaBlendCopy(dest, x, y, m_nWidth, m_nHeight, source.Get(), 0, 0) != FALSE;
  return ::BitBlt(dest, x, y, m_nWidth, m_nHeight, source.Get(), 0, 0, SRCCOPY) != FALSE;
}

void PremultiplyAlpha(CImagePng& image) {
  if (image.IsNull()) return;
  ::GdiFlush();
  PremultiplyPixels(image.GetBits(), image.GetWidth(), image.GetHeight(), image.GetPitch(), image.GetBPP());
}
