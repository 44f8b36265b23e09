#include "controls/TPicture.h"

#include <climits>
#include <cstring>
#include <memory>

#include "framework/Thread.h"

namespace {

// Decodes one picture file held in a global memory block. With bStreamOwnsBlock the block is
// freed with the stream, also when the stream cannot be made.
IPicture* DecodePicture(HGLOBAL hBlock, DWORD nSize, bool bStreamOwnsBlock) {
  IStream* pStream = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(hBlock, bStreamOwnsBlock ? TRUE : FALSE, &pStream)) || !pStream) {
    if (bStreamOwnsBlock) ::GlobalFree(hBlock);
    return nullptr;
  }
  IPicture* pPicture = nullptr;
  HRESULT hr = E_FAIL;
  if (nSize <= static_cast<DWORD>(LONG_MAX))
    hr = ::OleLoadPicture(pStream, static_cast<LONG>(nSize), FALSE, IID_IPicture,
                          reinterpret_cast<void**>(&pPicture));
  pStream->Release();
  if (FAILED(hr)) {
    if (pPicture) pPicture->Release();
    return nullptr;
  }
  return pPicture;
}

// Renders a picture whole into a rectangle; HIMETRIC sources run bottom-up, hence the flip.
bool RenderPicture(IPicture* pPicture, HDC hDC, int x, int y, int cx, int cy) {
  OLE_XSIZE_HIMETRIC nWidth = 0;
  OLE_YSIZE_HIMETRIC nHeight = 0;
  if (FAILED(pPicture->get_Width(&nWidth)) || FAILED(pPicture->get_Height(&nHeight))) return false;
  return SUCCEEDED(pPicture->Render(hDC, x, y, cx, cy, 0, nHeight, nWidth, -nHeight, nullptr));
}

void FillSurface(HDC hDC, const RECT& rect, COLORREF colour) {
  fw::CBrush brush(::CreateSolidBrush(colour));
  if (brush) ::FillRect(hDC, &rect, brush.Get());
}

// Releases a decoded picture that is not stored yet.
struct PictureRelease {
  void operator()(IPicture* pPicture) const { pPicture->Release(); }
};
using CPictureOwner = std::unique_ptr<IPicture, PictureRelease>;

// GlobalLock for one scope.
class CGlobalLock {
 public:
  explicit CGlobalLock(HGLOBAL hBlock) : m_hBlock(hBlock), m_pData(::GlobalLock(hBlock)) {}
  ~CGlobalLock() { Unlock(); }
  CGlobalLock(const CGlobalLock&) = delete;
  CGlobalLock& operator=(const CGlobalLock&) = delete;
  const uint8_t* Data() const { return static_cast<const uint8_t*>(m_pData); }
  void Unlock() {
    if (m_pData) ::GlobalUnlock(m_hBlock);
    m_pData = nullptr;
  }

 private:
  HGLOBAL m_hBlock;
  void* m_pData;
};

}  // namespace

DWORD CTPicture::FrameDelayMs(uint32_t nDelay) {
  // A frame without a graphic control extension has no delay of its own: taken literally,
  // its marker would hold the frame for 49 days.
  if (nDelay < 5 || nDelay > 0xFFFF) return 100;
  return nDelay * 10;
}

CTPicture::CTPicture() = default;

CTPicture::~CTPicture() {
  // Unbound first: no message may reach the control while its parts go.
  UnsubclassWindow();
  Stop();
  // A thread that overran the stop wait has its stop request and ends after the frame it is
  // rendering; it holds its share of the state it draws with, and the last share frees it.
  // The control goes now.
  m_hThread.Reset();
  if (m_pPicture) {
    m_pPicture->Release();
    m_pPicture = nullptr;
  }
}

bool CTPicture::Load(const std::wstring& strPath) {
  int madeFor = 100;
  const std::wstring file_path = SkinFileForDpi(strPath, WindowDpi(m_hWnd), &madeFor);
  // Nothing shown is touched until the whole file is in memory.
  fw::CFileHandle file(::CreateFileW(file_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.HighPart != 0) return false;
  const DWORD nSize = size.LowPart;
  fw::CGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, nSize));
  if (!block) return false;
  bool bRead = false;
  {
    CGlobalLock data(block.Get());
    if (!data.Data()) return false;
    DWORD nRead = 0;
    // A short read would leave the tail of the block undefined.
    bRead = ::ReadFile(file.Get(), const_cast<uint8_t*>(data.Data()), nSize, &nRead, nullptr) && nRead == nSize;
  }
  if (!bRead) return false;
  file.Reset();
  m_nMadeFor = madeFor;
  const bool loaded = LoadFromMemory(block.Get(), nSize);
  m_nMadeFor = 100;
  return loaded;
}

bool CTPicture::LoadFromMemory(HGLOBAL hData, DWORD nSize) {
  if (!UnLoad()) return false;
  // A size beyond the block would have the parser read past it.
  if (!hData || nSize == 0 || ::GlobalSize(hData) < nSize) return false;
  bool bLoaded = false;
  try {
    bLoaded = LoadData(hData, nSize);
  } catch (...) {
    // Out of memory in the middle: everything taken so far has its owner; let it go.
    bLoaded = false;
  }
  if (!bLoaded) ReleaseContent();
  return bLoaded;
}

bool CTPicture::LoadData(HGLOBAL hData, DWORD nSize) {
  CGlobalLock data(hData);
  if (!data.Data()) return false;
  if (!m_splitter.Open(data.Data(), nSize)) {
    data.Unlock();
    return LoadSinglePicture(hData, nSize);
  }
  CPictureState& state = *m_state;
  m_bIsGif = TRUE;
  state.m_nWidth = m_splitter.ScreenWidth();
  state.m_nHeight = m_splitter.ScreenHeight();
  const uint32_t nBlocks = m_splitter.CountGraphicBlocks();
  const uint64_t nScreenPixels = static_cast<uint64_t>(state.m_nWidth) * static_cast<uint64_t>(state.m_nHeight);
  if (nBlocks > MAX_GIF_FRAMES || nScreenPixels > MAX_GIF_PIXELS) {
    m_splitter.Close();
    return false;
  }
  // The frames' own sizes, before anything is decoded; one image is decoded whole below.
  m_splitter.Rewind();
  std::vector<uint8_t> wrapped;
  CGifFrameValues values;
  uint64_t nFramePixels = 0;
  while (m_splitter.NextFrame(wrapped, values)) {
    nFramePixels += static_cast<uint64_t>(values.nWidth) * static_cast<uint64_t>(values.nHeight);
    if (nFramePixels > MAX_GIF_FRAME_PIXELS) {
      m_keptFrames.clear();
      m_splitter.Close();
      return false;
    }
    if (nBlocks >= 2) m_keptFrames.emplace_back(std::move(wrapped), values);
  }
  // Decoding is most of a load: a control nobody sees yet (a page prepared while hidden)
  // leaves it to its first paint.
  if (nBlocks >= 2 && (!m_hWnd || ::IsWindowVisible(m_hWnd))) DecodeKeptFrames();
  // The data goes back to the caller: the parser must not keep pointing into it.
  m_splitter.Close();
  data.Unlock();

  if (nBlocks == 0) return false;
  if (nBlocks == 1) {
    m_pPicture = DecodePicture(hData, nSize, false);
    if (!m_pPicture) return false;
  } else if (state.m_frames.empty() && m_keptFrames.empty()) {
    return false;
  }
  return PrepareSurface(state.m_nWidth, state.m_nHeight);
}

void CTPicture::DecodeKeptFrames() {
  // Only before the animation thread runs: it reads the frames without the lock.
  std::vector<gif_frame>& frames = m_state->m_frames;
  frames.reserve(frames.size() + m_keptFrames.size());
  for (auto& kept : m_keptFrames) {
    const std::vector<uint8_t>& wrapped = kept.first;
    HGLOBAL hFrame = ::GlobalAlloc(GMEM_FIXED, wrapped.size());
    if (!hFrame) break;
    std::memcpy(reinterpret_cast<void*>(hFrame), wrapped.data(), wrapped.size());
    // The stream owns the frame's block from here on.
    CPictureOwner picture(DecodePicture(hFrame, static_cast<DWORD>(wrapped.size()), true));
    if (!picture) continue;
    frames.emplace_back(picture.get(), kept.second);
    picture.release();  // the frame owns it now
  }
  m_keptFrames.clear();
}

bool CTPicture::LoadSinglePicture(HGLOBAL hData, DWORD nSize) {
  m_pPicture = DecodePicture(hData, nSize, false);
  if (!m_pPicture) return false;
  OLE_XSIZE_HIMETRIC nWidth = 0;
  OLE_YSIZE_HIMETRIC nHeight = 0;
  if (FAILED(m_pPicture->get_Width(&nWidth)) || FAILED(m_pPicture->get_Height(&nHeight))) return false;
  fw::CWindowDC screen(m_hWnd);
  if (!screen) return false;
  m_state->m_nWidth = ::MulDiv(nWidth, ::GetDeviceCaps(screen.Get(), LOGPIXELSX), 2540);
  m_state->m_nHeight = ::MulDiv(nHeight, ::GetDeviceCaps(screen.Get(), LOGPIXELSY), 2540);
  return PrepareSurface(m_state->m_nWidth, m_state->m_nHeight);
}

RECT CPictureState::OnSurface(int left, int top, int width, int height) const {
  auto x = [this](int value) { return m_nWidth > 0 ? ::MulDiv(value, m_nDrawWidth, m_nWidth) : value; };
  auto y = [this](int value) { return m_nHeight > 0 ? ::MulDiv(value, m_nDrawHeight, m_nHeight) : value; };
  return RECT{x(left), y(top), x(left + width), y(top + height)};
}

bool CTPicture::PrepareSurface(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return false;
  fw::CWindowDC screen(m_hWnd);
  if (!screen) return false;
  const int dpi = WindowDpi(m_hWnd);
  const int drawWidth = ImageSizeAtDpi(nWidth, m_nMadeFor, dpi), drawHeight = ImageSizeAtDpi(nHeight, m_nMadeFor, dpi);
  {
    CPictureState& state = *m_state;
    fw::CLock lock(state.m_lock);
    if (!state.m_hMemDC.Create(screen.Get(), drawWidth, drawHeight)) return false;
    // Frames stretched to another size are smoothed; at their own size they are copied.
    if (drawWidth != nWidth || drawHeight != nHeight) {
      ::SetStretchBltMode(state.m_hMemDC.Get(), HALFTONE);
      ::SetBrushOrgEx(state.m_hMemDC.Get(), 0, 0, nullptr);
    }
    state.m_hSavedDC.Destroy();
    state.m_nDpi = dpi;
    state.m_nMadeFor = m_nMadeFor;
    state.m_nDrawWidth = drawWidth;
    state.m_nDrawHeight = drawHeight;
    state.m_clrBackground = ::GetSysColor(COLOR_BTNFACE);
    const RECT rect{0, 0, drawWidth, drawHeight};
    ::FillRect(state.m_hMemDC.Get(), &rect, reinterpret_cast<HBRUSH>(COLOR_MENU + 1));
  }
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, drawWidth, drawHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_bReady = TRUE;
  return true;
}

LRESULT CTPicture::OnDpiChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  CPictureState& state = *m_state;
  // Once for each DPI, however many notices of it come.
  if (!m_bReady || WindowDpi(m_hWnd) == state.m_nDpi) return 0;
  const COLORREF background = state.m_clrBackground;
  m_nMadeFor = state.m_nMadeFor;
  const bool prepared = PrepareSurface(state.m_nWidth, state.m_nHeight);
  m_nMadeFor = 100;
  if (!prepared) return 0;
  {
    // A running animation draws its next frame onto the new surface; until then it shows the
    // frames' background.
    fw::CLock lock(state.m_lock);
    state.m_clrBackground = background;
    FillSurface(state.m_hMemDC.Get(), RECT{0, 0, state.m_nDrawWidth, state.m_nDrawHeight}, background);
  }
  if (m_pPicture) Draw();
  Invalidate(FALSE);
  return 0;
}

bool CTPicture::Draw() {
  if (!m_bReady) return false;
  CPictureState& state = *m_state;
  if (m_bIsGif && state.m_frames.size() + m_keptFrames.size() > 1) {
    // One thread per control: a second one would draw over the first and lose its handle.
    if (m_hThread || !state.m_hStopEvent) return false;
    if (m_hWnd && !::IsWindowVisible(m_hWnd)) {
      m_bStartOnPaint = TRUE;
      return true;
    }
    return StartAnimation();
  }
  if (!m_pPicture) return false;
  bool bRendered = false;
  {
    fw::CLock lock(state.m_lock);
    bRendered = RenderPicture(m_pPicture, state.m_hMemDC.Get(), 0, 0, state.m_nDrawWidth, state.m_nDrawHeight);
  }
  if (bRendered && m_hWnd) fw::InvalidateShown(m_hWnd, FALSE);
  return bRendered;
}

bool CTPicture::StartAnimation() {
  m_bStartOnPaint = FALSE;
  DecodeKeptFrames();
  if (m_state->m_frames.size() < 2) return false;
  m_state->m_hWnd = m_hWnd;
  // The thread's own share of the state, released by the thread when it ends.
  auto share = std::make_unique<std::shared_ptr<CPictureState>>(m_state);
  fw::CHandle thread = fw::StartThread(&CTPicture::AnimationThreadProc, share.get(), true);
  if (!thread) return false;
  if (::ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
    // It never ran, so it holds nothing; its share goes with `share`.
    ::TerminateThread(thread.Get(), 0);
    return false;
  }
  share.release();  // the thread's now
  m_hThread = std::move(thread);
  return true;
}

void CTPicture::Stop() {
  m_bStartOnPaint = FALSE;
  CPictureState& state = *m_state;
  state.m_bStop = 1;
  state.m_hStopEvent.Set();
  if (m_hThread) {
    // Still rendering after the wait: the request stays standing and the handle stays here,
    // so nothing it uses is released (see UnLoad).
    if (::WaitForSingleObject(m_hThread.Get(), STOP_WAIT_MS) != WAIT_OBJECT_0) return;
    m_hThread.Reset();
  }
  state.m_hStopEvent.Reset();
  state.m_bStop = 0;
}

bool CTPicture::UnLoad() {
  Stop();
  if (m_hThread) return false;
  ReleaseContent();
  return true;
}

void CTPicture::ReleaseContent() {
  if (m_pPicture) {
    m_pPicture->Release();
    m_pPicture = nullptr;
  }
  {
    CPictureState& state = *m_state;
    fw::CLock lock(state.m_lock);
    state.m_frames.clear();
    m_keptFrames.clear();
    state.m_hSavedDC.Destroy();
    state.m_hMemDC.Destroy();
    state.m_nCurrentFrame = 0;
    state.m_nDrawWidth = state.m_nDrawHeight = 0;
    state.m_clrBackground = RGB(255, 255, 255);
  }
  m_bReady = FALSE;
  m_bIsGif = FALSE;
  m_splitter.Close();
}

unsigned __stdcall CTPicture::AnimationThreadProc(void* pParam) {
  std::unique_ptr<std::shared_ptr<CPictureState>> share(static_cast<std::shared_ptr<CPictureState>*>(pParam));
  (*share)->Animate();
  return 0;
}

void CPictureState::Animate() {
  const HWND hWnd = m_hWnd;
  const size_t nFrames = m_frames.size();
  if (nFrames == 0) return;

  // The lock is held from a frame's disposal through the next frame's rendering, so a paint
  // never copies a half-made picture.
  m_lock.Enter();
  if (m_nCurrentFrame >= nFrames) m_nCurrentFrame = 0;
  // Undo the frame a previous run left on the surface.
  DisposeFrame(m_frames[m_nCurrentFrame]);
  while (!m_bStop) {
    const gif_frame& frame = m_frames[m_nCurrentFrame];
    bool bDrawn = false;
    if (frame.pPicture) {
      const RECT at = OnSurface(frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
      if (frame.nDisposal == 3 && at.right > at.left && at.bottom > at.top &&
          m_hSavedDC.Create(m_hMemDC.Get(), at.right - at.left, at.bottom - at.top))
        ::BitBlt(m_hSavedDC.Get(), 0, 0, at.right - at.left, at.bottom - at.top, m_hMemDC.Get(), at.left, at.top,
                 SRCCOPY);
      bDrawn = RenderFrame(frame);
    }
    m_lock.Leave();

    if (bDrawn && hWnd) fw::InvalidateShown(hWnd, FALSE);
    if (frame.pPicture) {
      if (m_bStop) return;
      m_hStopEvent.Wait(CTPicture::FrameDelayMs(frame.nDelay));
      if (m_bStop) return;
    }

    m_lock.Enter();
    if (frame.pPicture) DisposeFrame(frame);
    if (++m_nCurrentFrame >= nFrames) {
      m_nCurrentFrame = 0;
      FillSurface(m_hMemDC.Get(), RECT{0, 0, m_nDrawWidth, m_nDrawHeight}, m_clrBackground);
    }
  }
  m_lock.Leave();
}

bool CPictureState::RenderFrame(const gif_frame& frame) {
  const RECT at = OnSurface(frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
  return RenderPicture(frame.pPicture, m_hMemDC.Get(), at.left, at.top, at.right - at.left, at.bottom - at.top);
}

void CPictureState::DisposeFrame(const gif_frame& frame) {
  const RECT at = OnSurface(frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight);
  if (frame.nDisposal == 2) {
    FillSurface(m_hMemDC.Get(), at, m_clrBackground);
  } else if (frame.nDisposal == 3 && m_hSavedDC) {
    ::BitBlt(m_hMemDC.Get(), at.left, at.top, at.right - at.left, at.bottom - at.top, m_hSavedDC.Get(), 0, 0,
             SRCCOPY);
    m_hSavedDC.Destroy();
  }
}

LRESULT CTPicture::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_bStartOnPaint) StartAnimation();
  fw::CPaintDC dc(m_hWnd);
  CPictureState& state = *m_state;
  fw::CLock lock(state.m_lock);
  if (m_bReady && state.m_hMemDC)
    ::BitBlt(dc.Get(), 0, 0, state.m_nDrawWidth, state.m_nDrawHeight, state.m_hMemDC.Get(), 0, 0, SRCCOPY);
  return 0;
}

LRESULT CTPicture::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  Stop();
  bHandled = FALSE;  // the control's own destruction goes on
  return 0;
}
