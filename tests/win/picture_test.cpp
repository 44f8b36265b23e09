// The animation control with real pictures: the demo skin's GIFs, small GIFs built here with
// known colours, a BMP, and broken data. The control is bound to a STATIC child of a hidden
// popup; the surface is read back under the control's own lock.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/TPicture.h"
#include "framework/Com.h"
#include "framework/Thread.h"

// Reads the control's state the way its paint handler does: under the surface lock.
class CTPictureInspector {
 public:
  // Holds only a reference, so the inspected control must outlive the inspector. Every accessor
  // reads the control's members directly.
  explicit CTPictureInspector(CTPicture& picture) : m_picture(picture) {}

  // A copy of the visible surface taken at one instant. When the control has no surface, width and
  // height stay 0 and pixels stays empty.
  struct Snapshot {
    unsigned nFrame = 0;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row from the top, so (x, y) sits at y * nWidth + x. In a
    // 12-pixel-wide shot, (11, 5) is entry 71.
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * nWidth + x)]; }
  };

  // Counts the frames decoded so far. The hidden-control case expects 0 here after a load that has
  // not yet been painted.
  size_t DecodedFrames() const { return m_picture.m_state->m_frames.size(); }

  Snapshot Take() const {
    const CPictureState& state = *m_picture.m_state;
    // The lock is held across the whole copy, so the animation thread cannot draw a new frame
    // halfway through the blit.
    fw::CLock lock(m_picture.m_state->m_lock);
    Snapshot shot;
    shot.nFrame = state.m_nCurrentFrame;
    // No memory DC means nothing has been composed yet, so only the frame number is returned.
    if (!state.m_hMemDC) return shot;
    shot.nWidth = state.m_nWidth;
    shot.nHeight = state.m_nHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.nWidth;
    // A negative height makes the DIB top-down, so the first row of bits is the top row, matching
    // At.
    info.bmiHeader.biHeight = -shot.nHeight;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel there is one uint32_t per pixel and no row padding, so the loop below
    // can index the bits as one flat run.
    info.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    fw::CBitmap dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0));
    fw::CMemoryDC dc(::CreateCompatibleDC(nullptr));
    // If either GDI object could not be made, the snapshot keeps its size but has no pixels.
    if (!dib || !dc) return shot;
    {
      // The DIB is selected into the scratch DC only for the blit. Leaving the scope restores the
      // DC's previous object before the bits are read.
      fw::CSelectObject select(dc.Get(), dib.Get());
      ::BitBlt(dc.Get(), 0, 0, shot.nWidth, shot.nHeight, state.m_hMemDC.Get(), 0, 0, SRCCOPY);
    }
    const auto* pPixel = static_cast<const uint32_t*>(pBits);
    for (int i = 0; i < shot.nWidth * shot.nHeight; ++i) {
      const uint32_t v = pPixel[i];
      // A 32-bit DIB stores each pixel as blue, green, red. Read as a little-endian uint32_t, red
      // is bits 16-23 and blue bits 0-7, and RGB rebuilds COLORREF order so the value compares
      // with the colour constants.
      shot.pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
    return shot;
  }

  // The control's own thread handle. Null means no animation thread is running.
  HANDLE Thread() const { return m_picture.m_hThread.Get(); }
  bool IsGif() const { return m_picture.m_bIsGif != FALSE; }
  // True when the data was loaded as one still picture rather than split into GIF frames.
  bool HasSinglePicture() const { return m_picture.m_pPicture != nullptr; }
  bool IsReady() const { return m_picture.m_bReady != FALSE; }
  const std::vector<gif_frame>& Frames() const { return m_picture.m_state->m_frames; }
  // Puts a stand-in picture in place of a decoded frame; the frame owns it from then on.
  void SwapFramePicture(size_t nFrame, IPicture* pPicture) {
    // The index is used as given, so the caller must have loaded at least nFrame + 1 frames.
    gif_frame& frame = m_picture.m_state->m_frames[nFrame];
    // The frame gives up its reference on the decoded picture and takes over the caller's
    // reference on the new one.
    if (frame.pPicture) frame.pPicture->Release();
    frame.pPicture = pPicture;
  }

 private:
  CTPicture& m_picture;
};

namespace {

// These match palette indices 0 to 3 of BuildGif and the COLORREF values Snapshot produces.
const COLORREF RED = RGB(255, 0, 0);
const COLORREF GREEN = RGB(0, 255, 0);
const COLORREF BLUE = RGB(0, 0, 255);
const COLORREF YELLOW = RGB(255, 255, 0);

// ---- GIF bytes -----------------------------------------------------------------------------

struct TestFrame {
  // Position and size of the image within the logical screen, in pixels.
  int nLeft, nTop, nWidth, nHeight;
  std::function<uint8_t(int x, int y)> colour;  // palette index 0-3 at frame coordinates
  // In hundredths of a second. By the delay table below, 5 becomes 50 ms, so default frames
  // alternate quickly.
  uint16_t nDelay = 5;
  // Written into bits 2-4 of the graphic control extension. The disposal case checks 1 left in
  // place, 2 cleared to background, 3 restored to what lay under it.
  int nDisposal = 1;
  // When false, no graphic control extension is written, so the frame carries neither a delay nor
  // a disposal method.
  bool bControlExtension = true;
};

// Writes the low 16 bits little-endian, the order GIF and BMP both use. For example, 4097 becomes
// 0x01, 0x10, and any higher bits are dropped.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// LZW with code size 2, a clear code before every pixel: the code width never grows, so any
// decoder reads it the same way.
void PutImageData(std::vector<uint8_t>& out, const TestFrame& frame) {
  std::vector<uint8_t> packed;
  // Bit accumulator. Codes are packed least significant bit first, as GIF LZW data is read.
  uint32_t nBits = 0;
  int nCount = 0;
  auto put = [&](uint32_t code) {
    // Every code is 3 bits wide, one more than the minimum code size of 2.
    nBits |= code << nCount;
    nCount += 3;
    // Whole bytes are flushed as soon as 8 bits gather, so at most 7 bits wait in nBits.
    while (nCount >= 8) {
      packed.push_back(static_cast<uint8_t>(nBits & 0xFF));
      nBits >>= 8;
      nCount -= 8;
    }
  };
  for (int y = 0; y < frame.nHeight; ++y)
    for (int x = 0; x < frame.nWidth; ++x) {
      // 4 is the clear code for code size 2, and the colour index 0-3 follows as a literal.
      put(4);
      put(frame.colour(x, y));
    }
  // 5 is the end-of-information code. An 8 x 8 frame gives 64 x 2 + 1 = 129 codes, or 387 bits: 48
  // full bytes plus one more for the last 3 bits, 49 in all.
  put(5);
  if (nCount > 0) packed.push_back(static_cast<uint8_t>(nBits & 0xFF));
  // Minimum code size byte, ahead of the data sub-blocks.
  out.push_back(2);
  // The data is cut into sub-blocks of at most 255 bytes, each preceded by its length. For
  // example, 600 bytes go out as 255, 255 and 90.
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i + n));
  }
  // A zero-length sub-block ends the image data.
  out.push_back(0);
}

// Palette: 0 red, 1 green, 2 blue, 3 yellow.
std::vector<uint8_t> BuildGif(int nWidth, int nHeight, const std::vector<TestFrame>& frames,
                              const char* version = "89a") {
  std::vector<uint8_t> out;
  for (const char* c = "GIF"; *c; ++c) out.push_back(static_cast<uint8_t>(*c));
  // Only the first three characters of version are copied, so the caller must pass at least three.
  for (int i = 0; i < 3; ++i) out.push_back(static_cast<uint8_t>(version[i]));
  // Logical screen width and height. Values above 65535 would be cut by PutWord.
  PutWord(out, nWidth);
  PutWord(out, nHeight);
  out.push_back(0x91);  // global table of 4 entries
  // Background colour index and pixel aspect ratio, both 0.
  out.push_back(0);
  out.push_back(0);
  // Four RGB triples, in the order given by the palette comment above.
  for (uint8_t rgb : {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}) out.push_back(rgb);
  for (const TestFrame& frame : frames) {
    // Graphic control extension: introducer, label, block size 4, then the packed byte holding the
    // disposal method.
    if (frame.bControlExtension) {
      // For example, disposal 3 gives (3 & 7) << 2 = 0x0C. The transparency flag stays clear.
      out.insert(out.end(), {0x21, 0xF9, 0x04, static_cast<uint8_t>((frame.nDisposal & 7) << 2)});
      PutWord(out, frame.nDelay);
      // Transparent colour index 0 (unused, since the flag is clear) and the block terminator.
      out.insert(out.end(), {0x00, 0x00});
    }
    // Image separator, followed by the frame's left, top, width and height.
    out.push_back(0x2C);
    PutWord(out, frame.nLeft);
    PutWord(out, frame.nTop);
    PutWord(out, frame.nWidth);
    PutWord(out, frame.nHeight);
    // Packed field 0: no local colour table and no interlacing, so the global palette applies.
    out.push_back(0);
    PutImageData(out, frame);
  }
  out.push_back(0x3B);
  return out;
}

// Colour function for a frame of one palette index throughout.
std::function<uint8_t(int, int)> Solid(uint8_t index) {
  return [index](int, int) { return index; };
}

// Three-colour stripes, so a restore that is off by a pixel shows.
uint8_t Stripes(int x, int y) { return static_cast<uint8_t>((x + y) % 3); }
// Maps coordinates to the COLORREF that the Stripes index stands for, so expected pixels can be
// computed. For example, (5, 4) gives index 0, red.
COLORREF StripeColour(int x, int y) {
  static const COLORREF colours[] = {RED, GREEN, BLUE};
  return colours[(x + y) % 3];
}

// A 24-bit bottom-up BMP of one colour.
std::vector<uint8_t> BuildBmp(int nWidth, int nHeight, COLORREF colour) {
  // Rows are padded to a multiple of 4 bytes. A 30-pixel row needs 90 bytes and is stored in 92.
  const int nStride = (nWidth * 3 + 3) & ~3;
  // For 30 x 10 that is 920 image bytes.
  const int nImage = nStride * nHeight;
  std::vector<uint8_t> out = {'B', 'M'};
  auto dword = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  };
  // File header: total size, a zero DWORD covering both reserved words, and the pixel offset 54,
  // which is 14 bytes of file header plus 40 of info header. A 30 x 10 file is 974 bytes.
  dword(54 + nImage);
  dword(0);
  dword(54);
  // Info header: its size 40, the width, and a positive height, which makes the rows bottom-up.
  dword(40);
  dword(nWidth);
  dword(nHeight);
  // One plane, 24 bits per pixel.
  PutWord(out, 1);
  PutWord(out, 24);
  // Compression, image size, both resolutions and both colour counts are all 0: uncompressed, with
  // no colour table.
  for (int i = 0; i < 6; ++i) dword(0);
  for (int y = 0; y < nHeight; ++y) {
    // Each pixel is written blue, green, red, the byte order of a 24-bit DIB. Each row is then
    // padded with zero bytes up to nStride.
    for (int x = 0; x < nWidth; ++x)
      out.insert(out.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour)});
    out.resize(out.size() + static_cast<size_t>(nStride - nWidth * 3), 0);
  }
  return out;
}

// A plain text block as the only graphic of a frame: counted and cut, but no image to decode.
std::vector<uint8_t> GifWithPlainTextSecondFrame() {
  // One full 8 x 8 blue frame. The appended block follows it in the stream.
  std::vector<uint8_t> gif = BuildGif(8, 8, {TestFrame{0, 0, 8, 8, Solid(2)}});
  gif.pop_back();  // trailer
  // A fresh trailer ends the appended bytes, so the stream is still terminated.
  gif.insert(gif.end(), {0x21, 0x01, 0x0C, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0, 2, 'h', 'i', 0, 0x3B});
  return gif;
}

// A picture whose Render holds the animation thread until the test lets it go.
class CBlockingPicture final : public IPicture {
 public:
  // Signalled from Render, so the test knows the animation thread is inside a draw.
  fw::CEvent m_entered{TRUE, FALSE};
  // Set by the test to let Render return. Render also gives up on its own after 60 seconds.
  fw::CEvent m_release{TRUE, FALSE};

  // Answers E_NOINTERFACE for every interface, IUnknown included.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs)); }
  // Deletes itself when the count reaches 0.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = ::InterlockedDecrement(&m_nRefs);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  // Both sizes report the same fixed HIMETRIC value.
  HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* p) override { return *p = 212, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* p) override { return *p = 212, S_OK; }
  // The only method that does work. It signals m_entered, then blocks the calling thread until
  // m_release is set or 60 seconds pass, and returns S_OK either way.
  HRESULT STDMETHODCALLTYPE Render(HDC, LONG, LONG, LONG, LONG, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC,
                                   OLE_XSIZE_HIMETRIC, OLE_YSIZE_HIMETRIC, LPCRECT) override {
    m_entered.Set();
    m_release.Wait(60000);
    return S_OK;
  }
  // The remaining members all return E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Type(SHORT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurDC(HDC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_KeepOriginalFormat(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_KeepOriginalFormat(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PictureChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveAsFile(LPSTREAM, BOOL, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Attributes(DWORD*) override { return E_NOTIMPL; }

 private:
  // Starts at 1 for the creator, so new plus one AddRef gives two owners.
  LONG m_nRefs = 1;
};

// ---- files and waits -----------------------------------------------------------------------

std::wstring TempPath(const wchar_t* name) {
  // GetTempPathW returns the folder with a trailing backslash, so the name is appended directly.
  wchar_t dir[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"picture_test_" + name;
}

// CREATE_ALWAYS truncates any earlier file. An empty vector leaves a zero-length file, which the
// empty-file load case needs.
std::wstring WriteTemp(const wchar_t* name, const std::vector<uint8_t>& bytes) {
  const std::wstring path = TempPath(name);
  fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (file && !bytes.empty()) ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return path;
}

// TEST_SOURCE_DIR is a narrow string. Each char is widened one to one, which holds only for ASCII
// paths.
std::wstring SkinFile(const char* name) {
  const std::string path = std::string(TEST_SOURCE_DIR) + "/package/Skin/" + name;
  return std::wstring(path.begin(), path.end());
}

// Polls until pred holds or the time is up.
bool WaitUntil(const std::function<bool()>& pred, DWORD nTimeoutMs = 5000) {
  // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
  const DWORD nStart = ::GetTickCount();
  // pred is checked first, so a condition that already holds returns true without sleeping.
  while (!pred()) {
    if (::GetTickCount() - nStart > nTimeoutMs) return false;
    ::Sleep(2);
  }
  return true;
}

// Two full-screen frames that alternate quickly.
std::vector<uint8_t> FastTwoFrames(bool bControlExtension = true) {
  // Palette indices 0 and 1, so the frames are red and green.
  TestFrame a{0, 0, 8, 8, Solid(0)};
  TestFrame b{0, 0, 8, 8, Solid(1)};
  // Without the extension, both frames record GIF_NO_DELAY instead of the 50 ms default.
  a.bControlExtension = b.bControlExtension = bControlExtension;
  return BuildGif(8, 8, {a, b});
}

// A CTPicture bound to a STATIC child of a hidden popup.
class PictureTest : public ::testing::Test {
 protected:
  // The child starts at 5 x 5. The cases expect the control to resize it to the loaded picture.
  void SetUp() override {
    m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
    // A fatal assertion in SetUp ends the case before its body runs.
    ASSERT_TRUE(m_hParent);
    m_hStatic = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 5, 5, m_hParent, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(m_hStatic);
    ASSERT_TRUE(m_picture.SubclassWindow(m_hStatic));
  }
  void TearDown() override {
    // Destroying the popup destroys the child with it.
    if (m_hParent) ::DestroyWindow(m_hParent);
  }

  bool LoadBytes(const std::vector<uint8_t>& bytes) { return LoadBytesInto(m_picture, bytes); }
  // Static, so it can also load into a second control, not only the fixture's.
  static bool LoadBytesInto(CTPicture& picture, const std::vector<uint8_t>& bytes) {
    // A movable block must be locked to get a pointer to write through. It is unlocked before the
    // handle goes to LoadFromMemory.
    fw::CGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block) return false;
    std::memcpy(::GlobalLock(block.Get()), bytes.data(), bytes.size());
    ::GlobalUnlock(block.Get());
    return picture.LoadFromMemory(block.Get(), static_cast<DWORD>(bytes.size()));
  }
  // The window rectangle is in screen coordinates, so only its size is used.
  SIZE ControlSize() const {
    RECT rect{};
    ::GetWindowRect(m_hStatic, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
  }
  // The thread handle, duplicated so its end can be seen after the control closed its own.
  fw::CHandle WatchThread() const {
    // Only SYNCHRONIZE access is asked for, which is enough to wait on the copy. With no thread
    // running, the copy stays null.
    HANDLE hCopy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), m_inspect.Thread(), ::GetCurrentProcess(), &hCopy, SYNCHRONIZE, FALSE, 0);
    return fw::CHandle(hCopy);
  }
  // True when the frame number changes three times in a row, each change within 2 seconds. With 50
  // ms frames this takes about 150 ms.
  bool KeepsAdvancing() const {
    for (int i = 0; i < 3; ++i) {
      const unsigned nFrom = m_inspect.Take().nFrame;
      if (!WaitUntil([&] { return m_inspect.Take().nFrame != nFrom; }, 2000)) return false;
    }
    return true;
  }

  // In OLE's apartment, as on the program's user-interface thread; left after the control.
  fw::CComScope m_com{fw::CComScope::OLE};
  // Set to null by cases that destroy the popup themselves, so TearDown does not destroy it twice.
  HWND m_hParent = nullptr;
  HWND m_hStatic = nullptr;
  CTPicture m_picture;
  // Declared after m_picture, so the inspector binds to a control that is already constructed.
  CTPictureInspector m_inspect{m_picture};
};

// ---- delays --------------------------------------------------------------------------------

TEST(PictureDelay, HundredthsToMilliseconds) {
  // Pins FrameDelayMs: below 5 hundredths the delay becomes 100 ms, and from 5 on it is multiplied
  // by 10. So 150 gives 1500, and 65535 gives 655350 without overflow.
  struct {
    uint32_t nDelay;
    DWORD nExpectedMs;
  } const cases[] = {
      {0, 100}, {3, 100}, {4, 100}, {5, 50}, {10, 100}, {20, 200}, {150, 1500}, {65535, 655350},
      {GIF_NO_DELAY, 100},  // no graphic control extension
  };
  // Streaming nDelay names the failing row.
  for (const auto& c : cases) EXPECT_EQ(CTPicture::FrameDelayMs(c.nDelay), c.nExpectedMs) << c.nDelay;
}

// Frames without the extension still map to 100 ms, so the animation must keep advancing.
TEST_F(PictureTest, FramesWithoutControlExtensionKeepPlaying) {
  ASSERT_TRUE(LoadBytes(FastTwoFrames(false)));
  ASSERT_EQ(m_inspect.Frames().size(), 2u);
  EXPECT_EQ(m_inspect.Frames()[0].nDelay, GIF_NO_DELAY);
  ASSERT_TRUE(m_picture.Draw());
  EXPECT_TRUE(KeepsAdvancing());
}

// ---- the demo skin -------------------------------------------------------------------------

TEST_F(PictureTest, DemoSkinAnimationsDecodeEveryFrame) {
  // For each skin animation: its frame count and the single disposal method all its frames carry.
  struct {
    const char* name;
    size_t nFrames;
    int nDisposal;
  } const cases[] = {
      {"install_process.gif", 12, 2},
      {"uninstall_process.gif", 12, 3},
      {"finish.gif", 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_picture.Load(SkinFile(c.name)));
    EXPECT_TRUE(m_inspect.IsGif());
    EXPECT_FALSE(m_inspect.HasSinglePicture());
    ASSERT_EQ(m_inspect.Frames().size(), c.nFrames);
    for (const gif_frame& frame : m_inspect.Frames()) EXPECT_EQ(frame.nDisposal, c.nDisposal);
    // The 5 x 5 static is resized to the animation's 140 x 140 logical screen at load.
    EXPECT_EQ(ControlSize().cx, 140);
    EXPECT_EQ(ControlSize().cy, 140);
    // Draw must start the animation thread, and Stop must end it and clear the handle before the
    // next case loads.
    ASSERT_TRUE(m_picture.Draw());
    EXPECT_TRUE(m_inspect.Thread());
    m_picture.Stop();
    EXPECT_FALSE(m_inspect.Thread());
  }
}

// ---- composition ---------------------------------------------------------------------------

// Striped full frame, then a yellow square with the disposal under test, then one pixel in a
// corner that stays up long enough to look at what the square left behind.
TEST_F(PictureTest, DisposalOfAFrameBeforeTheNext) {
  // Every case is checked at frame 2, after the square's disposal has been applied.
  struct {
    int nDisposal;
    const char* what;
  } const cases[] = {{1, "left in place"}, {2, "background"}, {3, "pixels under it restored"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFrame stripes{0, 0, 16, 16, Stripes};
    TestFrame square{4, 4, 8, 8, Solid(3)};
    square.nDisposal = c.nDisposal;
    TestFrame corner{15, 15, 1, 1, Solid(3)};
    // 500 hundredths is 5 seconds, time enough to snapshot frame 2 before the cycle restarts.
    corner.nDelay = 500;
    ASSERT_TRUE(LoadBytes(BuildGif(16, 16, {stripes, square, corner})));
    ASSERT_TRUE(m_picture.Draw());
    CTPictureInspector::Snapshot shot;
    // The assignment inside the lambda keeps the snapshot that satisfied the wait, for checking
    // below.
    ASSERT_TRUE(WaitUntil([&] { return (shot = m_inspect.Take()).nFrame == 2; }));
    // Stopped so the next case starts from a fresh load with no thread running.
    m_picture.Stop();
    // The case expects the button-face system colour as the background.
    const COLORREF background = ::GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The square covers x and y from 4 to 11. Under disposal 3, (5, 4) expects Stripes index
        // 0, red, as it was before the square.
        const bool bSquare = x >= 4 && x < 12 && y >= 4 && y < 12;
        COLORREF expected = StripeColour(x, y);
        // The corner pixel is frame 2 itself, yellow in every case.
        if (x == 15 && y == 15) expected = YELLOW;
        else if (bSquare && c.nDisposal == 1) expected = YELLOW;
        else if (bSquare && c.nDisposal == 2) expected = background;
        ASSERT_EQ(shot.At(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(PictureTest, NewCycleStartsFromACleanSurface) {
  // The first frame puts red in the top-left 4 x 4 and lasts 1 second. The second puts blue at (8,
  // 8) with disposal 1, which leaves it in place.
  TestFrame first{0, 0, 4, 4, Solid(0)};
  first.nDelay = 100;
  TestFrame second{8, 8, 4, 4, Solid(2)};
  ASSERT_TRUE(LoadBytes(BuildGif(16, 16, {first, second})));
  ASSERT_TRUE(m_picture.Draw());
  CTPictureInspector::Snapshot shot;
  ASSERT_TRUE(WaitUntil([&] { return (shot = m_inspect.Take()).nFrame == 1; }));
  // (9, 9) lies inside the blue square while frame 1 is up.
  ASSERT_EQ(shot.At(9, 9), BLUE);
  // Once the animation wraps to frame 0, the blue square from the last cycle must be gone, so the
  // surface is cleared before the first frame is drawn again.
  ASSERT_TRUE(WaitUntil([&] { return (shot = m_inspect.Take()).nFrame == 0; }));
  EXPECT_EQ(shot.At(9, 9), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(shot.At(1, 1), RED);
}

// ---- loading and replacing -----------------------------------------------------------------

TEST_F(PictureTest, LoadThatFailsEarlyLeavesTheAnimationPlaying) {
  const std::wstring empty = WriteTemp(L"empty.gif", {});
  const std::wstring cases[] = {TempPath(L"does_not_exist.gif"), empty, TempPath(L"")};  // last: a folder
  ASSERT_TRUE(LoadBytes(FastTwoFrames()));
  ASSERT_TRUE(m_picture.Draw());
  // Kept so each failed load can be checked to leave the same thread running.
  const HANDLE hThread = m_inspect.Thread();
  for (const std::wstring& path : cases) {
    EXPECT_FALSE(m_picture.Load(path));
    EXPECT_EQ(m_inspect.Thread(), hThread);
    EXPECT_TRUE(KeepsAdvancing());
  }
  ::DeleteFileW(empty.c_str());
}

// A page prepared while hidden costs no frame decoding and no animation thread until it is
// shown and painted.
TEST_F(PictureTest, HiddenControlStartsItsAnimationWhenFirstPainted) {
  ::ShowWindow(m_hParent, SW_HIDE);
  // With the parent hidden, Load still sizes the control, but Draw neither decodes frames nor
  // starts a thread.
  ASSERT_TRUE(m_picture.Load(SkinFile("finish.gif")));
  EXPECT_EQ(ControlSize().cx, 140) << "sized at load all the same";
  EXPECT_TRUE(m_picture.Draw());
  EXPECT_FALSE(m_inspect.Thread());
  EXPECT_EQ(m_inspect.DecodedFrames(), 0u);
  ::ShowWindow(m_hParent, SW_SHOWNOACTIVATE);
  ::UpdateWindow(m_hParent);
  ::UpdateWindow(m_hStatic);
  // Showing and painting the child decodes all 10 frames of finish.gif and starts the thread.
  EXPECT_TRUE(m_inspect.Thread());
  EXPECT_EQ(m_inspect.DecodedFrames(), 10u);
  EXPECT_TRUE(KeepsAdvancing());
  // Stopped before it was ever shown: nothing starts later.
  ::ShowWindow(m_hParent, SW_HIDE);
  // Stop after a Draw made while hidden cancels the pending start, so a later paint starts
  // nothing.
  ASSERT_TRUE(m_picture.Load(SkinFile("install_process.gif")));
  EXPECT_TRUE(m_picture.Draw());
  m_picture.Stop();
  ::ShowWindow(m_hParent, SW_SHOWNOACTIVATE);
  ::UpdateWindow(m_hStatic);
  EXPECT_FALSE(m_inspect.Thread());
}

TEST_F(PictureTest, OneAnimationThreadAtATime) {
  ASSERT_TRUE(m_picture.Load(SkinFile("install_process.gif")));
  ASSERT_TRUE(m_picture.Draw());
  // A duplicated handle, so the first thread's end can be seen after the control closes its own.
  fw::CHandle first = WatchThread();
  // A second Draw while playing must not start a thread over the first.
  EXPECT_FALSE(m_picture.Draw());
  // A 0 ms wait times out, showing the first thread still runs.
  EXPECT_EQ(::WaitForSingleObject(first.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

  ASSERT_TRUE(m_picture.Load(SkinFile("finish.gif")));
  // By the time Load returns, the old thread has ended and the handle is cleared, so a new Draw is
  // needed to play again.
  EXPECT_EQ(::WaitForSingleObject(first.Get(), 0), WAIT_OBJECT_0);
  EXPECT_FALSE(m_inspect.Thread());
  ASSERT_TRUE(m_picture.Draw());
  EXPECT_TRUE(KeepsAdvancing());
}

TEST_F(PictureTest, DestroyingTheWindowStopsTheAnimation) {
  ASSERT_TRUE(LoadBytes(FastTwoFrames()));
  ASSERT_TRUE(m_picture.Draw());
  fw::CHandle thread = WatchThread();
  ::DestroyWindow(m_hParent);
  // Cleared so TearDown does not destroy the popup again.
  m_hParent = nullptr;
  // The thread has already ended by the time DestroyWindow returns.
  EXPECT_EQ(::WaitForSingleObject(thread.Get(), 0), WAIT_OBJECT_0);
  EXPECT_FALSE(m_inspect.Thread());
}

// The thread is stuck in a render past the stop wait: a new load must neither free what the
// thread draws with nor hang; once the thread is let go, loading works again.
TEST_F(PictureTest, StopThatOverrunsItsWaitReleasesNothing) {
  ASSERT_TRUE(LoadBytes(FastTwoFrames()));
  auto* pBlocking = new CBlockingPicture;
  pBlocking->AddRef();  // one reference for the test, one for the frame
  // Frame 0 is drawn first, so the thread blocks in its Render.
  m_inspect.SwapFramePicture(0, pBlocking);
  ASSERT_TRUE(m_picture.Draw());
  // Waits until the thread is inside Render before trying to replace the animation.
  ASSERT_EQ(pBlocking->m_entered.Wait(5000), WAIT_OBJECT_0);

  const DWORD nStart = ::GetTickCount();
  // The load fails because the thread cannot be stopped in time, and it must return within
  // STOP_WAIT_MS plus 2 seconds.
  EXPECT_FALSE(m_picture.Load(SkinFile("finish.gif")));
  EXPECT_LT(::GetTickCount() - nStart, CTPicture::STOP_WAIT_MS + 2000);
  // The old state survives: still ready, two frames and the same thread. Draw refuses to start a
  // second thread.
  EXPECT_TRUE(m_inspect.IsReady());
  EXPECT_EQ(m_inspect.Frames().size(), 2u);
  EXPECT_TRUE(m_inspect.Thread());
  EXPECT_FALSE(m_picture.Draw());

  // Once Render returns and the test drops its reference, Stop ends the thread and a new load
  // succeeds.
  pBlocking->m_release.Set();
  pBlocking->Release();
  m_picture.Stop();
  EXPECT_FALSE(m_inspect.Thread());
  EXPECT_TRUE(m_picture.Load(SkinFile("finish.gif")));
}

// Sets the release event only after the control's bounded stop wait has run out, with 1.5 seconds
// to spare.
unsigned __stdcall ReleaseRenderLater(void* arg) {
  ::Sleep(CTPicture::STOP_WAIT_MS + 1500);
  static_cast<CBlockingPicture*>(arg)->m_release.Set();
  return 0;
}

// The thread is stuck in a render past the stop wait while its control goes: the control leaves
// after the bounded wait, and the thread, once let go, frees what it drew with.
TEST_F(PictureTest, ControlLeavesWhileItsThreadOverrunsTheStopWait) {
  // A second control with its own STATIC, owned by a unique_ptr so it can be destroyed mid-case.
  HWND hStatic = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 100, 10, 5, 5, m_hParent, nullptr,
                                   nullptr, nullptr);
  auto picture = std::make_unique<CTPicture>();
  ASSERT_TRUE(picture->SubclassWindow(hStatic));
  ASSERT_TRUE(LoadBytesInto(*picture, FastTwoFrames()));
  CTPictureInspector inspect(*picture);
  auto* pBlocking = new CBlockingPicture;
  pBlocking->AddRef();  // one reference for the test, one for the frame
  inspect.SwapFramePicture(0, pBlocking);
  ASSERT_TRUE(picture->Draw());
  ASSERT_EQ(pBlocking->m_entered.Wait(5000), WAIT_OBJECT_0);
  HANDLE hCopy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), inspect.Thread(), ::GetCurrentProcess(), &hCopy, SYNCHRONIZE, FALSE, 0);
  // Duplicated so the animation thread can be waited on after the control has gone.
  fw::CHandle thread(hCopy);
  fw::CHandle releaser = fw::StartThread(&ReleaseRenderLater, pBlocking);
  ASSERT_TRUE(releaser);

  const DWORD nStart = ::GetTickCount();
  // Destroying the control must return after the bounded wait, not wait for Render. The 0 ms wait
  // below shows the thread is still blocked.
  picture.reset();
  EXPECT_LT(::GetTickCount() - nStart, CTPicture::STOP_WAIT_MS + 1000) << "waited for the render";
  EXPECT_EQ(::WaitForSingleObject(thread.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // The thread ends once the releaser lets Render return.
  ASSERT_EQ(::WaitForSingleObject(thread.Get(), 10000), WAIT_OBJECT_0);
  // AddRef then Release reads the count. 1 left means the thread released the frame's reference on
  // its way out.
  pBlocking->AddRef();
  EXPECT_EQ(pBlocking->Release(), 1u) << "the thread kept the frames";
  // Drops the test's last reference, deleting the picture.
  pBlocking->Release();
  ::WaitForSingleObject(releaser.Get(), 10000);
}

// Every frame costs GDI objects: beyond the bound the load fails before decoding anything.
TEST_F(PictureTest, GifFramesAreBounded) {
  // One frame count at the bound and one just past it.
  for (uint32_t nFrames : {CTPicture::MAX_GIF_FRAMES, CTPicture::MAX_GIF_FRAMES + 1}) {
    SCOPED_TRACE(nFrames);
    // Frames of one pixel each, so the bound is reached by the number of frames, not their size.
    std::vector<TestFrame> frames(nFrames, TestFrame{0, 0, 1, 1, Solid(1)});
    const bool bLoaded = LoadBytes(BuildGif(1, 1, frames));
    EXPECT_EQ(bLoaded, nFrames <= CTPicture::MAX_GIF_FRAMES);
    EXPECT_EQ(m_inspect.Frames().size(), bLoaded ? nFrames : 0u);
  }
}

// A logical screen or frames claiming more pixels than memory should hold: refused before any
// surface is made or anything decoded, like a file that does not load.
TEST_F(PictureTest, GifPixelsAreBounded) {
  const std::vector<TestFrame> two(2, TestFrame{0, 0, 1, 1, Solid(1)});
  // Every 1 x 1 frame at (0, 0) claims 65535 x 65535 instead.
  auto hugeFrames = [](std::vector<uint8_t> gif) {
    // The image descriptor BuildGif writes for a 1 x 1 frame at (0, 0): separator, left, top,
    // width 1, height 1.
    const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0};
    // The search resumes past each match, so every such frame is patched, not only the first.
    for (auto at = gif.begin(); (at = std::search(at, gif.end(), std::begin(descriptor), std::end(descriptor))) != gif.end();
         at += sizeof(descriptor))
      for (int i = 5; i < 9; ++i) at[i] = 0xFF;
    return gif;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> gif;
  } cases[] = {
      {"screen 65535 x 65535", BuildGif(65535, 65535, two)},
      {"screen just over the bound", BuildGif(4097, 4096, two)},
      {"two huge frames", hugeFrames(BuildGif(8, 8, two))},
      {"one huge frame", hugeFrames(BuildGif(8, 8, {two[0]}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(LoadBytes(c.gif));
    // A refused load leaves no frames and nothing to draw.
    EXPECT_TRUE(m_inspect.Frames().empty());
    EXPECT_FALSE(m_picture.Draw());
  }
  // The unpatched data at a small screen loads, so each refusal above comes from the sizes alone.
  EXPECT_TRUE(LoadBytes(BuildGif(8, 8, two))) << "the same files within the bounds";
}

TEST_F(PictureTest, PaintCopiesTheSurface) {
  ASSERT_TRUE(LoadBytes(BuildGif(12, 6, {TestFrame{0, 0, 12, 6, Solid(1)}})));
  ASSERT_TRUE(m_picture.Draw());
  ::ShowWindow(m_hParent, SW_SHOWNOACTIVATE);
  ::UpdateWindow(m_hParent);
  // Reads pixels from the child's own window DC after it painted, so this checks what the paint
  // put on screen, not just the surface.
  fw::CWindowDC dc(m_hStatic);
  EXPECT_EQ(::GetPixel(dc.Get(), 1, 1), GREEN);
  EXPECT_EQ(::GetPixel(dc.Get(), 11, 5), GREEN);
}

TEST_F(PictureTest, GifWithOneDecodableFrameShowsOnlyTheInitialFill) {
  ASSERT_TRUE(LoadBytes(GifWithPlainTextSecondFrame()));
  // Only the image counts as a decoded frame. With one frame, Draw returns false and no thread
  // starts.
  EXPECT_EQ(m_inspect.Frames().size(), 1u);
  EXPECT_FALSE(m_inspect.HasSinglePicture());
  EXPECT_FALSE(m_picture.Draw());
  EXPECT_FALSE(m_inspect.Thread());
  // The surface still holds its initial fill, which the case expects to be the menu system colour.
  EXPECT_EQ(m_inspect.Take().At(3, 3), ::GetSysColor(COLOR_MENU));
}

TEST_F(PictureTest, OneImageGifIsAStillPicture) {
  // A GIF with a single image is loaded as one still picture, not split into frames.
  ASSERT_TRUE(LoadBytes(BuildGif(12, 6, {TestFrame{0, 0, 12, 6, Solid(1)}})));
  EXPECT_TRUE(m_inspect.HasSinglePicture());
  EXPECT_TRUE(m_inspect.Frames().empty());
  // The control is sized from the image, 12 x 6.
  EXPECT_EQ(ControlSize().cx, 12);
  EXPECT_EQ(ControlSize().cy, 6);
  ASSERT_TRUE(m_picture.Draw());
  EXPECT_FALSE(m_inspect.Thread());
  const auto shot = m_inspect.Take();
  EXPECT_EQ(shot.At(0, 0), GREEN);
  EXPECT_EQ(shot.At(11, 5), GREEN);
}

TEST_F(PictureTest, UnknownGifVersionGoesWholeToThePictureLoader) {
  // "88a" is not read as an animated GIF, so the bytes go whole to the picture loader. Whether
  // that loader accepts them decides bLoaded.
  const bool bLoaded = LoadBytes(BuildGif(8, 8, {TestFrame{0, 0, 8, 8, Solid(0)}, TestFrame{0, 0, 8, 8, Solid(1)}}, "88a"));
  EXPECT_FALSE(m_inspect.IsGif());
  EXPECT_TRUE(m_inspect.Frames().empty());
  EXPECT_EQ(bLoaded, m_inspect.HasSinglePicture());
  // Draw's result depends on whether the load succeeded, so it is not checked. Either way, no
  // thread may start.
  m_picture.Draw();
  EXPECT_FALSE(m_inspect.Thread());
}

TEST_F(PictureTest, BitmapIsSizedFromItsHimetricSize) {
  // A 30 x 10 BMP. The control must turn its HIMETRIC size back into 30 x 10 pixels.
  const std::wstring path = WriteTemp(L"plain.bmp", BuildBmp(30, 10, BLUE));
  ASSERT_TRUE(m_picture.Load(path));
  EXPECT_FALSE(m_inspect.IsGif());
  EXPECT_TRUE(m_inspect.HasSinglePicture());
  EXPECT_EQ(ControlSize().cx, 30);
  EXPECT_EQ(ControlSize().cy, 10);
  ASSERT_TRUE(m_picture.Draw());
  const auto shot = m_inspect.Take();
  EXPECT_EQ(shot.At(0, 0), BLUE);
  EXPECT_EQ(shot.At(29, 9), BLUE);
  ::DeleteFileW(path.c_str());
}

TEST_F(PictureTest, BadDataFailsAndLeavesTheControlEmpty) {
  std::vector<uint8_t> twoFrames = FastTwoFrames();
  // 6 bytes of header, 7 of screen descriptor and 12 of palette make 25. 0x99 then stands where a
  // block introducer belongs.
  std::vector<uint8_t> brokenFirstBlock(twoFrames.begin(), twoFrames.begin() + 25);  // header, table, then cut
  brokenFirstBlock.push_back(0x99);
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } const cases[] = {
      {"not a picture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}},
      {"GIF broken before its first frame", brokenFirstBlock},
      {"zero-size screen", BuildGif(0, 0, {TestFrame{0, 0, 2, 2, Solid(0)}, TestFrame{0, 0, 2, 2, Solid(1)}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good animation is loaded first, so each case shows that a failed load clears it: not
    // ready, nothing drawn, no thread.
    ASSERT_TRUE(LoadBytes(FastTwoFrames()));
    EXPECT_FALSE(LoadBytes(c.bytes));
    EXPECT_FALSE(m_inspect.IsReady());
    EXPECT_FALSE(m_picture.Draw());
    EXPECT_FALSE(m_inspect.Thread());
  }
  // A size beyond the block, and no data at all.
  fw::CGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, 16));
  // 1 MiB claimed against a 16-byte block.
  EXPECT_FALSE(m_picture.LoadFromMemory(block.Get(), 1u << 20));
  EXPECT_FALSE(m_picture.LoadFromMemory(block.Get(), 0));
  // A null handle with a non-zero size.
  EXPECT_FALSE(m_picture.LoadFromMemory(nullptr, 16));
}

}  // namespace
