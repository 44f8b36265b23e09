// Animation control: shows a picture file and plays an animated GIF on a thread of its own.
// Every frame is cut out of the GIF as a one-frame file and decoded once, at load, by the
// system's OLE picture loader; the thread only renders ready pictures into an off-screen
// surface and the paint handler copies that surface.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/GifFrames.h"
#include "controls/WindowDpi.h"
#include "framework/Controls.h"
#include "framework/Handles.h"
#include "framework/Lock.h"

// One decoded frame of an animated GIF. Owns its picture.
struct gif_frame {
  gif_frame(IPicture* picture, const CGifFrameValues& values)
      : pPicture(picture),
        nWidth(values.nWidth),
        nHeight(values.nHeight),
        nLeft(values.nLeft),
        nTop(values.nTop),
        nDelay(values.nDelay),
        nDisposal(values.nDisposal) {}
  ~gif_frame() {
    if (pPicture) pPicture->Release();
  }
  gif_frame(const gif_frame&) = delete;
  gif_frame& operator=(const gif_frame&) = delete;
  gif_frame(gif_frame&& other) noexcept { *this = std::move(other); }
  gif_frame& operator=(gif_frame&& other) noexcept {
    if (this != &other) {
      if (pPicture) pPicture->Release();
      pPicture = other.pPicture;
      other.pPicture = nullptr;
      nWidth = other.nWidth;
      nHeight = other.nHeight;
      nLeft = other.nLeft;
      nTop = other.nTop;
      nDelay = other.nDelay;
      nDisposal = other.nDisposal;
    }
    return *this;
  }

  IPicture* pPicture = nullptr;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nLeft = 0;
  int32_t nTop = 0;
  uint32_t nDelay = GIF_NO_DELAY;  // hundredths of a second
  int32_t nDisposal = 0;
};

// What the animation thread draws with: the surfaces, the frames and the stop request. The
// control holds it and so does its running thread; the last of the two to let go frees it, so
// the control can leave after the bounded stop wait even while the thread is still busy with a
// frame.
struct CPictureState {
  CPictureState() : m_hStopEvent(TRUE, FALSE) {}

  // The thread's work (see CTPicture::Draw).
  void Animate();
  // Both run with m_lock held.
  void DisposeFrame(const gif_frame& frame);
  bool RenderFrame(const gif_frame& frame);

  // A rectangle of the picture (its own pixels) on the surface, drawn at the surface's scale.
  RECT OnSurface(int left, int top, int width, int height) const;

  HWND m_hWnd = nullptr;  // the control, repainted after each frame
  int m_nWidth = 0;   // the picture's own size
  int m_nHeight = 0;
  // The surface is the picture at the window's DPI, m_nDrawWidth x m_nDrawHeight: the size its
  // 100 % size takes there (a skin variant for another scale is made for m_nMadeFor percent).
  int m_nDpi = BASE_DPI;
  int m_nMadeFor = 100;
  int m_nDrawWidth = 0;
  int m_nDrawHeight = 0;
  COLORREF m_clrBackground = RGB(255, 255, 255);
  unsigned m_nCurrentFrame = 0;
  std::atomic<int> m_bStop{0};
  fw::CEvent m_hStopEvent;
  fw::CMemoryCanvas m_hMemDC;    // the surface
  fw::CMemoryCanvas m_hSavedDC;  // pixels under a restore-to-previous frame
  std::vector<gif_frame> m_frames;
  // Serialises the surfaces between the animation thread and the user-interface thread.
  fw::CCriticalSection m_lock;
};

class CTPicture final : public fw::CStatic {
 public:
  // How long a frame stays on screen, in milliseconds, for its delay in hundredths.
  static DWORD FrameDelayMs(uint32_t nDelay);

  CTPicture();
  ~CTPicture() override;

  // Reads the whole file and loads it. A file that cannot be opened or read, or is empty,
  // fails before anything shown is touched, so a running animation goes on.
  // At a scale other than 100 % the file's variant for the window's DPI is read when the
  // skin has one; the frames are drawn at the control's size either way.
  bool Load(const std::wstring& strPath);
  // Replaces what is shown by the picture in the first nSize bytes of the block. The block
  // stays the caller's. A GIF of more than MAX_GIF_FRAMES frames, or beyond the pixel bounds, is
  // refused.
  bool LoadFromMemory(HGLOBAL hData, DWORD nSize);
  // Starts the animation of an animated GIF, or renders the single picture. True when the
  // animation started or the picture was rendered. On a control that is not visible (a page
  // prepared while hidden) the animation starts at its first paint: until then it costs no
  // thread, and the frames of a GIF loaded while hidden are decoded only then.
  bool Draw();
  // Stops the animation thread, waiting for it at most STOP_WAIT_MS.
  void Stop();
  // Stops and releases everything loaded. False, with nothing released, when the animation
  // thread has not ended within the stop wait: it may still be drawing.
  bool UnLoad();

  static constexpr DWORD STOP_WAIT_MS = 5000;
  // Every decoded frame holds GDI objects of its own: a GIF with thousands of frames would use
  // up the process's share of them.
  static constexpr uint32_t MAX_GIF_FRAMES = 512;
  // The surface and every decoded frame are pixels in memory: a GIF whose logical screen, or
  // whose frames together, claim more than this many is refused like one that does not load.
  static constexpr uint64_t MAX_GIF_PIXELS = 16ull * 1024 * 1024;
  static constexpr uint64_t MAX_GIF_FRAME_PIXELS = 4 * MAX_GIF_PIXELS;

  BEGIN_MSG_MAP(CTPicture)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_DPICHANGED_AFTERPARENT, OnDpiChanged)
    CHAIN_MSG_MAP(fw::CStatic)
  END_MSG_MAP()

 private:
  friend class CTPictureInspector;  // tests read the surface

  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
  // The window's DPI changed: the surface is made again at the new size, a running animation
  // goes on drawing into it from the frame it is at.
  LRESULT OnDpiChanged(UINT, WPARAM, LPARAM, BOOL& bHandled);

  // GIF frames or a single picture from the data; leaves partial state on failure.
  bool LoadData(HGLOBAL hData, DWORD nSize);
  bool LoadSinglePicture(HGLOBAL hData, DWORD nSize);
  bool PrepareSurface(int nWidth, int nHeight);
  void ReleaseContent();

  static unsigned __stdcall AnimationThreadProc(void* pParam);
  bool StartAnimation();
  // Decodes the frames kept from a load while hidden; each that decodes joins the animation.
  void DecodeKeptFrames();

  std::shared_ptr<CPictureState> m_state = std::make_shared<CPictureState>();
  BOOL m_bIsGif = FALSE;
  BOOL m_bReady = FALSE;
  BOOL m_bStartOnPaint = FALSE;  // Draw came while the control was not visible
  int m_nMadeFor = 100;  // the scale, in percent, of the file being loaded
  // The frames of a GIF loaded while the control was not visible, each a one-frame GIF file,
  // waiting for the first paint to be decoded.
  std::vector<std::pair<std::vector<uint8_t>, CGifFrameValues>> m_keptFrames;
  fw::CHandle m_hThread;
  IPicture* m_pPicture = nullptr;  // owned
  CGifFrameSplitter m_splitter;
};
