// A move of the main window to a monitor of another DPI, as the system reports it: WM_DPICHANGED
// with the new DPI and the suggested rectangle, sent to the real window on each page. Sizes,
// fonts and images follow the new DPI; the page, its state, the focus and a running animation
// stay; and back at the first DPI every size is what it was. Several moves in a row leave every
// control with a live font, and images the size of their controls at any DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ApplicationApp.h"
#include "controls/ImagePng.h"
#include "controls/TImageControl.h"
#include "controls/TStatic.h"
#include "controls/WindowDpi.h"
#include "driver/ApplicationDlg.h"
#include "Driving.h"
#include "framework/Handles.h"

namespace {

std::wstring Skin(const char* name) {
  std::string unix = std::string(TEST_SOURCE_DIR) + "/package/Skin/" + name;
  std::wstring path = L"Z:";
  for (char c : unix) path += static_cast<wchar_t>(c == '/' ? '\\' : c);
  return path;
}

void Pump(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(10);
  } while (::GetTickCount() - start < milliseconds);
}

// Runs this thread's messages until none is posted and nothing in `window`'s tree is left to
// paint: what is read of the windows afterwards has been drawn.
void PumpUntilPainted(HWND window) {
  const DWORD start = ::GetTickCount();
  do {
    Pump(0);
    if (!HIWORD(::GetQueueStatus(QS_POSTMESSAGE | QS_PAINT)) && drive::Painted(window)) {
      // Wine hands what this thread drew to the display when the thread next waits for messages,
      // and at least every 50 ms: the pixels read from the screen are the painted ones after that
      // (the library's WaitForPaint waits the same way for a window of another process).
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 60, QS_ALLINPUT);
      Pump(0);
      if (drive::Painted(window)) return;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (::GetTickCount() - start < 5000);
  ADD_FAILURE() << "not painted within 5 s";
}

RECT RectIn(HWND parent, HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// What the screen shows at (x, y) of `window`'s client area.
COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT at{x, y};
  ::ClientToScreen(window, &at);
  HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, at.x, at.y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

// The demo skin, and everything put back afterwards.
class DpiChange : public ::testing::Test {
 protected:
  void SetUp() override {
    // No hover look: a window shown or moved under the pointer takes it on when its thread gets
    // to the pointer's report, which may fall between two captures.
    ::SetCursorPos(0, 0);
    for (auto& entry : Paths()) m_saved.push_back(*entry.first);
    for (auto& entry : Paths()) *entry.first = Skin(entry.second);
    m_savedMode = theApp.m_nRunMode;
  }
  void TearDown() override {
    size_t i = 0;
    for (auto& entry : Paths()) *entry.first = m_saved[i++];
    theApp.m_nRunMode = m_savedMode;
  }
  static std::vector<std::pair<std::wstring*, const char*>> Paths() {
    return {{&theApp.m_strSkinMainBack, "main_back.bmp"},
            {&theApp.m_strSkinChildBack, "child_back.bmp"},
            {&theApp.m_strSkinCloseNormal, "btn_close_normal.png"},
            {&theApp.m_strSkinCloseMove, "btn_close_move.png"},
            {&theApp.m_strSkinWifi, "wifi.png"},
            {&theApp.m_strSkinInstallButton, "btn_install.png"},
            {&theApp.m_strSkinUninstallCancelButton, "btn_uninstall_cancel.png"},
            {&theApp.m_strSkinUninstallButton, "btn_uninstall.png"},
            {&theApp.m_strSkinInstallAnimation, "install_process.gif"},
            {&theApp.m_strSkinUninstallAnimation, "uninstall_process.gif"},
            {&theApp.m_strSkinFinishAnimation, "finish.gif"}};
  }

 private:
  std::vector<std::wstring> m_saved;
  int m_savedMode = 0;
};

// Sends the change as the system does: the new DPI and a suggested rectangle, here moved by
// (5, 3) and a few pixels off the exact size, as the system's own sums may be. `then` runs
// before anything is painted.
RECT SendDpiChange(HWND window, int from, int to, const std::function<void()>& then = nullptr) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  RECT suggested{rect.left + 5, rect.top + 3, rect.left + 5 + ::MulDiv(Width(rect), to, from) + 3,
                 rect.top + 3 + ::MulDiv(Height(rect), to, from) - 2};
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
  if (then) then();
  PumpUntilPainted(window);
  return suggested;
}

CApplicationDlg* g_dlg = nullptr;
std::function<void(CApplicationDlg&)> g_step;

void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (!g_dlg || !g_dlg->m_hWnd) return;
  g_step(*g_dlg);
  g_dlg->EndDialog(IDOK);
}

// Runs the main window in `mode` and `step` once it is up; the step's end ends the run.
void RunWithStep(int mode, std::function<void(CApplicationDlg&)> step) {
  theApp.m_nRunMode = mode;
  g_step = std::move(step);
  ::SetTimer(nullptr, 0, 150, &RunStep);
  RunMainWindow([](CApplicationDlg& dlg) { g_dlg = &dlg; });
  g_dlg = nullptr;
}

// How far from the control's right edge its image ends on the middle row (the skin's images
// fill their controls: a few pixels at most).
int ImageGapAtRight(HWND control) {
  RECT client{};
  ::GetClientRect(control, &client);
  for (int x = client.right - 1; x >= 0; --x) {
    const COLORREF c = ScreenPixel(control, x, client.bottom / 2);
    if (std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < 235) return client.right - 1 - x;
  }
  return client.right;
}

// A row of the animation as the screen shows it.
std::vector<COLORREF> Row(HWND control) {
  RECT client{};
  ::GetClientRect(control, &client);
  std::vector<COLORREF> row;
  for (int x = 0; x < client.right; x += 2) row.push_back(ScreenPixel(control, x, client.bottom / 3));
  return row;
}

// What the exit prompt showed when it opened over the main window.
struct CPromptSeen {
  bool seen = false;
  int dpi = 0;
  SIZE size{0, 0};
  SIZE okSize{0, 0};
};
CPromptSeen g_prompt;

BOOL CALLBACK FindPrompt(HWND window, LPARAM lParam) {
  if (g_dlg && ::GetWindow(window, GW_OWNER) == g_dlg->m_hWnd && ::IsWindowVisible(window) &&
      ::GetDlgItem(window, 1010)) {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the prompt's modal loop: notes what it shows, then cancels it.
void CALLBACK SeePromptAndCancel(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND prompt = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindPrompt, reinterpret_cast<LPARAM>(&prompt));
  if (!prompt) return;
  RECT rect{}, ok{};
  ::GetWindowRect(prompt, &rect);
  ::GetWindowRect(::GetDlgItem(prompt, 1011), &ok);
  g_prompt = CPromptSeen{true, WindowDpi(prompt), {Width(rect), Height(rect)}, {Width(ok), Height(ok)}};
  ::SendMessageW(::GetDlgItem(prompt, 1012), BM_CLICK, 0, 0);
}

// Opens the exit prompt (closing the main window asks first) and cancels it.
CPromptSeen OpenAndCancelExitPrompt(CApplicationDlg& dlg) {
  g_prompt = CPromptSeen{};
  ::SetTimer(nullptr, 0, 300, &SeePromptAndCancel);
  dlg.SendMessage(WM_CLOSE);
  return g_prompt;
}

TEST_F(DpiChange, EveryPageFollowsAndKeepsItsState) {
  enum Look { kOffer, kWorking, kFinished };
  const struct {
    const char* name;
    int mode;
    Look look;
  } cases[] = {
      {"install options", RUN_MODE_INSTALL, kOffer},     {"install at work", RUN_MODE_INSTALL, kWorking},
      {"install finished", RUN_MODE_INSTALL, kFinished}, {"uninstall confirmation", RUN_MODE_UNINSTALL, kOffer},
      {"uninstall at work", RUN_MODE_UNINSTALL, kWorking}, {"uninstall finished", RUN_MODE_UNINSTALL, kFinished},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool checked = false;
    RunWithStep(c.mode, [&](CApplicationDlg& dlg) {
      const bool install = c.mode == RUN_MODE_INSTALL;
      CTPageDialog* offer = install ? static_cast<CTPageDialog*>(dlg.m_pSelectDlg.get()) : dlg.m_pUninstallSelectDlg.get();
      CProgressPage* progress = install ? static_cast<CProgressPage*>(dlg.m_pProcessDlg.get())
                                        : dlg.m_pUninstallProcessDlg.get();
      ASSERT_TRUE(offer && progress);
      CTPageDialog* page = offer;
      HWND image = install ? dlg.m_pSelectDlg->m_btnInstall.m_hWnd : dlg.m_pUninstallSelectDlg->m_btnUninstall.m_hWnd;
      if (c.look != kOffer) {
        offer->ShowWindow(SW_HIDE);
        progress->ShowWindow(SW_SHOW);
        if (c.look == kWorking)
          progress->ApplyWorkingLook(install ? theApp.m_strSkinInstallAnimation : theApp.m_strSkinUninstallAnimation);
        else
          progress->ApplyFinishedLook();
        page = progress;
        image = c.look == kFinished ? progress->m_btnDone.m_hWnd : dlg.m_btnClose.m_hWnd;
      }
      HWND box = install ? dlg.m_pSelectDlg->m_chkAgree.m_hWnd : nullptr;
      if (box) ::SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
      ::SetFocus(image);
      PumpUntilPainted(dlg.m_hWnd);

      const int dpi = WindowDpi(dlg.m_hWnd);
      const int to = dpi * 3 / 2;
      RECT window0{};
      dlg.GetWindowRect(&window0);
      const RECT page0 = RectIn(dlg.m_hWnd, page->m_hWnd);
      const RECT image0 = RectIn(page->m_hWnd, image);
      const RECT title0 = RectIn(dlg.m_hWnd, dlg.m_lblTitle.m_hWnd);
      const int gap0 = ImageGapAtRight(image);
      HWND focus0 = ::GetFocus();
      const CPromptSeen prompt0 = c.look == kOffer && install ? OpenAndCancelExitPrompt(dlg) : CPromptSeen{};
      if (c.look == kOffer && install) {
        ASSERT_TRUE(prompt0.seen);
        ::SetFocus(focus0);
      }

      SIZE asked{Width(window0), Height(window0)};
      EXPECT_TRUE(::SendMessageW(dlg.m_hWnd, WM_GETDPISCALEDSIZE, to, reinterpret_cast<LPARAM>(&asked)));
      const RECT suggested = SendDpiChange(dlg.m_hWnd, dpi, to);
      EXPECT_EQ(WindowDpi(dlg.m_hWnd), to);
      EXPECT_EQ(WindowDpi(image), to) << "the controls of the pages answer the window's DPI";
      RECT window1{};
      dlg.GetWindowRect(&window1);
      EXPECT_EQ(window1.left, suggested.left) << "the suggested rectangle's corner is taken";
      EXPECT_EQ(window1.top, suggested.top);
      EXPECT_EQ(Width(window1), ScaleToDpi(UnscaleFromDpi(Width(window0), dpi), to)) << "its size is the window's own";
      EXPECT_EQ(Height(window1), ScaleToDpi(UnscaleFromDpi(Height(window0), dpi), to));
      EXPECT_EQ(asked.cx, Width(window1)) << "the size the system was told beforehand";
      EXPECT_EQ(asked.cy, Height(window1));
      const RECT page1 = RectIn(dlg.m_hWnd, page->m_hWnd);
      EXPECT_EQ(page1.left, ScaleToDpi(1, to)) << "the page origin follows";
      EXPECT_EQ(page1.top, ScaleToDpi(38, to));
      EXPECT_NEAR(Width(page1), ::MulDiv(Width(page0), to, dpi), 2);
      EXPECT_NEAR(Height(page1), ::MulDiv(Height(page0), to, dpi), 2);
      const RECT image1 = RectIn(page->m_hWnd, image);
      EXPECT_NEAR(Width(image1), ::MulDiv(Width(image0), to, dpi), 2);
      EXPECT_NEAR(Height(image1), ::MulDiv(Height(image0), to, dpi), 2);
      EXPECT_NEAR(ImageGapAtRight(image), ::MulDiv(gap0, to, dpi), 2) << "the image fills its control as before";
      EXPECT_EQ(dlg.m_lblTitle.m_nFontDpi, to) << "the title's font is made again";
      LOGFONTW font{};
      ASSERT_TRUE(::GetObjectW(dlg.m_lblTitle.m_pFont.Get(), sizeof(font), &font));
      EXPECT_EQ(font.lfHeight, ScaleToDpi(dlg.m_lblTitle.m_nFontHeight, to));
      EXPECT_NEAR(Width(RectIn(dlg.m_hWnd, dlg.m_lblTitle.m_hWnd)), ::MulDiv(Width(title0), to, dpi), 2);

      // The state: the page, its box, the focus, and the animation going on.
      EXPECT_TRUE(page->IsWindowVisible());
      EXPECT_FALSE((page == offer ? static_cast<CTPageDialog*>(progress) : offer)->IsWindowVisible());
      if (box) {
        EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
      }
      EXPECT_EQ(::GetFocus(), focus0);
      if (c.look != kOffer) {
        const RECT picture = RectIn(page->m_hWnd, progress->m_picAnimation.m_hWnd);
        EXPECT_NEAR(Width(picture), ::MulDiv(140, to, 96), 2) << "the animation is drawn at the control's new size";
        // Looked at every 50 ms for up to a second: two frames half a turn apart can show the
        // same row, so one look after a fixed time could miss a running animation.
        const std::vector<COLORREF> before = Row(progress->m_picAnimation.m_hWnd);
        bool moved = false;
        for (int look = 0; look < 20 && !moved; ++look) {
          Pump(50);
          moved = Row(progress->m_picAnimation.m_hWnd) != before;
        }
        EXPECT_TRUE(moved) << "the animation goes on";
      }

      // A prompt opened now opens at the main window's DPI.
      if (prompt0.seen) {
        const CPromptSeen prompt1 = OpenAndCancelExitPrompt(dlg);
        ASSERT_TRUE(prompt1.seen);
        EXPECT_EQ(prompt1.dpi, to);
        EXPECT_NEAR(prompt1.size.cx, ::MulDiv(prompt0.size.cx, to, dpi), 2);
        EXPECT_NEAR(prompt1.size.cy, ::MulDiv(prompt0.size.cy, to, dpi), 2);
        EXPECT_NEAR(prompt1.okSize.cx, ::MulDiv(prompt0.okSize.cx, to, dpi), 2);
        EXPECT_TRUE(page->IsWindowVisible()) << "the page stays after the prompt";
      }

      // Back at the first DPI every size is what it was: nothing adds up.
      SendDpiChange(dlg.m_hWnd, to, dpi);
      EXPECT_EQ(WindowDpi(dlg.m_hWnd), dpi);
      RECT window2{};
      dlg.GetWindowRect(&window2);
      ::OffsetRect(&window2, -10, -6);  // moved by the two suggested corners
      EXPECT_TRUE(::EqualRect(&window2, &window0));
      const RECT page2 = RectIn(dlg.m_hWnd, page->m_hWnd);
      const RECT image2 = RectIn(page->m_hWnd, image);
      EXPECT_TRUE(::EqualRect(&page2, &page0));
      EXPECT_TRUE(::EqualRect(&image2, &image0));
      EXPECT_EQ(ImageGapAtRight(image), gap0);
      checked = true;
    });
    EXPECT_TRUE(checked);
  }
}

// Every label and button inside `window` holds a font that is still there (or none).
void ExpectLiveFonts(HWND window, const char* when) {
  for (HWND child : drive::ChildWindows(window)) {
    wchar_t name[32] = {};
    ::GetClassNameW(child, name, 32);
    if (std::wstring(name) != L"Static" && std::wstring(name) != L"Button") continue;
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (!font) continue;
    EXPECT_EQ(::GetObjectW(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)))
        << when << ": control " << ::GetDlgCtrlID(child) << " holds a font that has been deleted";
  }
}

// The window's pixels as it has drawn them: its own surface, which does not wait for the display
// to take what was painted.
std::vector<COLORREF> Pixels(HWND window) {
  const drive::CPixels shot(window, drive::Area::Window);
  std::vector<COLORREF> pixels;
  pixels.reserve(static_cast<size_t>(shot.Width()) * shot.Height());
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) pixels.push_back(shot.At(x, y));
  return pixels;
}

// Two and three changes in a row: each font has one owner (the dialog its template's, a label
// its own), so no control is ever left holding a font another has deleted, and back at the
// first DPI the window is drawn as before, pixel for pixel.
TEST_F(DpiChange, FontsStayLiveThroughChangesInARow) {
  for (int mode : {RUN_MODE_INSTALL, RUN_MODE_UNINSTALL}) {
    SCOPED_TRACE(mode == RUN_MODE_INSTALL ? "install options" : "uninstall confirmation");
    bool checked = false;
    RunWithStep(mode, [&](CApplicationDlg& dlg) {
      PumpUntilPainted(dlg.m_hWnd);
      const int dpi = WindowDpi(dlg.m_hWnd);
      const std::vector<COLORREF> before = Pixels(dlg.m_hWnd);
      ASSERT_FALSE(before.empty());
      RECT place{};
      dlg.GetWindowRect(&place);
      int from = dpi;
      for (int to : {dpi * 3 / 2, dpi * 5 / 4, dpi}) {
        const std::string step = std::to_string(from) + " to " + std::to_string(to) + " DPI";
        SendDpiChange(dlg.m_hWnd, from, to, [&] { ExpectLiveFonts(dlg.m_hWnd, (step + ", before a paint").c_str()); });
        ExpectLiveFonts(dlg.m_hWnd, (step + ", painted").c_str());
        // Where the system drives the change it tells every child window too, after the window
        // has followed: nothing is made again.
        CTPageDialog* page = mode == RUN_MODE_INSTALL ? static_cast<CTPageDialog*>(dlg.m_pSelectDlg.get())
                                                      : dlg.m_pUninstallSelectDlg.get();
        const HBITMAP background = page->m_bmpBack.Get();
        const RECT pageRect = RectIn(dlg.m_hWnd, page->m_hWnd);
        const HFONT labelFont = dlg.m_pUninstallSelectDlg->m_lblQuestion.m_pFont.Get();
        for (HWND child : drive::ChildWindows(dlg.m_hWnd)) ::SendMessageW(child, WM_DPICHANGED_AFTERPARENT, 0, 0);
        EXPECT_EQ(page->m_bmpBack.Get(), background) << step << ": the system's notice is followed once only";
        const RECT pageAfter = RectIn(dlg.m_hWnd, page->m_hWnd);
        EXPECT_TRUE(::EqualRect(&pageAfter, &pageRect));
        EXPECT_EQ(dlg.m_pUninstallSelectDlg->m_lblQuestion.m_pFont.Get(), labelFont);
        if (mode == RUN_MODE_UNINSTALL) {
          const CTStatic& question = dlg.m_pUninstallSelectDlg->m_lblQuestion;
          EXPECT_EQ(question.m_nFontDpi, to) << step;
          EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(question.m_hWnd, WM_GETFONT, 0, 0)), question.m_pFont.Get())
              << step << ": the label draws with the font it owns";
        }
        from = to;
      }
      dlg.SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      PumpUntilPainted(dlg.m_hWnd);
      const std::vector<COLORREF> after = Pixels(dlg.m_hWnd);
      ASSERT_EQ(after.size(), before.size()) << "the window's size at the first DPI";
      size_t differing = 0;
      for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
      EXPECT_EQ(differing, 0u) << "pixels differ from the first look";
      checked = true;
    });
    EXPECT_TRUE(checked);
  }
}

// The image a control draws at `dpi`, and the control's own size.
struct CImageFit {
  HWND control;
  SIZE image;
  SIZE window;
};
std::vector<CImageFit> ImageFits(HWND main, int dpi) {
  std::vector<CImageFit> fits;
  for (HWND child : drive::ChildWindows(main)) {
    auto* control = dynamic_cast<CTImageControl*>(fw::CWnd::FromHandlePermanent(child));
    if (!control || control->m_strImageNormal.empty()) continue;
    CImagePng image;
    if (!LoadPngForDpi(image, control->m_strImageNormal, dpi)) continue;
    RECT client{};
    ::GetClientRect(child, &client);
    fits.push_back(CImageFit{child, {image.GetWidth(), image.GetHeight()}, {client.right, client.bottom}});
  }
  return fits;
}

// Images are sized in the same one step from the DPI as their controls: at any DPI, a custom
// scale too, an image that fills its control at the first DPI fills it exactly, and every size
// is its first one scaled. (The skin's images fill their controls; under Wine the dialog
// manager's "System" stand-in is a little taller than the skin was drawn for, so there the
// controls are a few pixels taller than their images.)
TEST_F(DpiChange, ImagesFillTheirControlsExactly) {
  bool checked = false;
  RunWithStep(RUN_MODE_INSTALL, [&](CApplicationDlg& dlg) {
    dlg.m_pProcessDlg->ApplyWorkingLook(theApp.m_strSkinInstallAnimation);
    PumpUntilPainted(dlg.m_hWnd);
    const int base = WindowDpi(dlg.m_hWnd);
    HWND animation = dlg.m_pProcessDlg->m_picAnimation.m_hWnd;
    const RECT animation0 = RectIn(dlg.m_pProcessDlg->m_hWnd, animation);
    const std::vector<CImageFit> first = ImageFits(dlg.m_hWnd, base);
    ASSERT_GE(first.size(), 6u) << "the close, install, Done and uninstall buttons and the adapter picture";
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const CImageFit& f) { return f.image.cx == f.window.cx; }));
    for (int dpi : {106, 120, 134, 144, 168, 192}) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI");
      SendDpiChange(dlg.m_hWnd, base, dpi);
      const std::vector<CImageFit> now = ImageFits(dlg.m_hWnd, dpi);
      ASSERT_EQ(now.size(), first.size());
      for (size_t i = 0; i < now.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "control " << ::GetDlgCtrlID(now[i].control));
        const CImageFit& was = first[i];
        auto at = [&](LONG size) { return ScaleToDpi(UnscaleFromDpi(size, base), dpi); };
        EXPECT_EQ(now[i].image.cx, at(was.image.cx));
        EXPECT_EQ(now[i].image.cy, at(was.image.cy));
        EXPECT_EQ(now[i].window.cx, at(was.window.cx));
        EXPECT_EQ(now[i].window.cy, at(was.window.cy));
        if (was.image.cx == was.window.cx) {
          EXPECT_EQ(now[i].image.cx, now[i].window.cx) << "fills its control across";
        }
        if (was.image.cy == was.window.cy) {
          EXPECT_EQ(now[i].image.cy, now[i].window.cy) << "fills its control down";
        }
      }
      const RECT picture = RectIn(dlg.m_pProcessDlg->m_hWnd, animation);
      EXPECT_EQ(Width(picture), ScaleToDpi(UnscaleFromDpi(Width(animation0), base), dpi)) << "the animation";
      EXPECT_EQ(Height(picture), ScaleToDpi(UnscaleFromDpi(Height(animation0), base), dpi));
      SendDpiChange(dlg.m_hWnd, dpi, base);
    }
    checked = true;
  });
  EXPECT_TRUE(checked);
}

}  // namespace
