// The image button and labels on a real skinned dialog: text placement, state images and
// colours driven by the mouse, the background copy, clipping, and the plain text label.
#include <windows.h>

#include <gtest/gtest.h>

#include "controls/FocusCue.h"
#include "controls/TButtonPng.h"
#include "controls/TDialog.h"
#include "controls/TStatic.h"
#include "controls/TStaticPng.h"
#include "controls/TextPlacement.h"
#include "controls_support.h"

using namespace ctltest;

namespace {

constexpr COLORREF TEAL = RGB(0, 128, 128);
constexpr COLORREF OLIVE = RGB(128, 128, 0);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF GREEN = RGB(0, 255, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr int CW = 100;
constexpr int CH = 30;

// The test dialog with a teal background, its controls at exact pixel rectangles:
// button (20, 20), image label (20, 70), text label (20, 120), each 100 x 30.
class CHostDialog : public CTDialog {
 public:
  CHostDialog() : CTDialog(IDD_SKIN_CONTROLS) {}
  CTButtonPng m_button;
  CTStaticPng m_label;
  CTStatic m_plain;
  int m_nLabelClicks = 0;

  BEGIN_MSG_MAP(CHostDialog)
    COMMAND_HANDLER(IDC_LABEL, STN_CLICKED, OnLabelClicked)
    CHAIN_MSG_MAP(CTDialog)
  END_MSG_MAP()

  bool Open(const char* background = "teal.bmp", const wchar_t* buttonText = nullptr) {
    if (!Create(nullptr)) return false;
    if (buttonText) ::SetDlgItemTextW(m_hWnd, IDC_BUTTON, buttonText);
    DDX_Control(IDC_BUTTON, m_button);
    DDX_Control(IDC_LABEL, m_label);
    DDX_Control(IDC_PLAIN, m_plain);
    ::MoveWindow(m_button.m_hWnd, 20, 20, CW, CH, FALSE);
    ::MoveWindow(m_label.m_hWnd, 20, 70, CW, CH, FALSE);
    ::MoveWindow(m_plain.m_hWnd, 20, 120, CW, CH, FALSE);
    ::ShowWindow(GetDlgItem(IDC_EDIT), SW_HIDE);
    LoadBackground(DataPath(background));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 40, 40, 300, 200, SWP_SHOWWINDOW);
    ::SetCursorPos(1000, 1000);  // away from every control
    Settle(m_hWnd);
    return true;
  }
  ~CHostDialog() override { DestroyWindow(); }

 private:
  LRESULT OnLabelClicked(WORD, WORD, HWND, BOOL&) {
    ++m_nLabelClicks;
    return 0;
  }
};

POINT ScreenCentre(HWND hWnd) {
  RECT rc{};
  ::GetWindowRect(hWnd, &rc);
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void MoveCursorOnto(HWND hWnd) {
  POINT p = ScreenCentre(hWnd);
  ::SetCursorPos(p.x, p.y);
  Pump(60);
}

void MoveCursorAway() {
  ::SetCursorPos(1000, 1000);
  Pump(120);
}

SIZE MeasureText(const CTImageControl& control, const wchar_t* text) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, control.m_pFont.Get());
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return size;
}

TEST(ImageControls, TextPlacedByModeWithButtonInset) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  RECT ink[2][3];
  const int modes[3] = {1, 4, 5};
  for (int kind = 0; kind < 2; ++kind) {
    CTImageControl& control = kind == 0 ? static_cast<CTImageControl&>(dlg.m_button) : dlg.m_label;
    HWND hWnd = kind == 0 ? dlg.m_button.m_hWnd : dlg.m_label.m_hWnd;
    const int inset = kind == 0 ? BUTTON_TEXT_INSET : LABEL_TEXT_INSET;
    control.SetTextFont(-20, FW_BOLD, L"Arial");
    control.SetTextColors(RED, RED, RED);
    control.SetText(L"Wg");
    const SIZE text = MeasureText(control, L"Wg");
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << (kind == 0 ? "button" : "label") << " mode " << modes[i]);
      control.SetTextPlacement(modes[i], 0);
      Settle(dlg.m_hWnd);
      CCapture shot(hWnd);
      RECT box = shot.Differing(TEAL);
      const CTextPoint at = PlaceText(modes[i], CW, CH, text.cx, text.cy, 0, inset);
      // The ink lies inside the measured cell at the placed origin.
      EXPECT_GE(box.left, at.x);
      EXPECT_LE(box.left, at.x + 4);
      EXPECT_LE(box.right, at.x + text.cx);
      EXPECT_GE(box.right, at.x + text.cx - 6);
      EXPECT_GE(box.top, at.y);
      EXPECT_LE(box.bottom, at.y + text.cy);
      ink[kind][i] = box;
    }
  }
  // Same font and text: the button sits 2 pixels further in, the centred text does not move.
  EXPECT_EQ(ink[0][0].left, ink[1][0].left - 2);  // mode 1
  EXPECT_EQ(ink[0][1].left, ink[1][1].left);      // mode 4
  EXPECT_EQ(ink[0][2].left, ink[1][2].left + 2);  // mode 5
}

TEST(ImageControls, WindowTextOfFirstPaintIsKept) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  EXPECT_EQ(dlg.m_button.m_strText, L"Wg");
  RECT before = CCapture(dlg.m_button.m_hWnd).Differing(TEAL);
  ASSERT_GE(before.right, before.left);
  dlg.m_button.SetWindowText(L"W");
  dlg.m_button.Invalidate();
  Settle(dlg.m_hWnd);
  RECT after = CCapture(dlg.m_button.m_hWnd).Differing(TEAL);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
}

TEST(ImageControls, ADialogObjectRunTwiceStartsAfresh) {
  CHostDialog dlg;
  dlg.m_nFilletRadius = 6;
  ASSERT_TRUE(dlg.Open());
  EXPECT_EQ(dlg.m_bRegionReady, 1);
  dlg.m_label.MakeClickable();
  MoveCursorOnto(dlg.m_button.m_hWnd);
  ASSERT_EQ(dlg.m_button.m_bHover, 1);
  dlg.m_label.SendMessage(WM_KEYDOWN, VK_SPACE, 0);  // Space still down on the label
  dlg.DestroyWindow();  // with the mouse still over the button
  EXPECT_EQ(dlg.m_bRegionReady, 0) << "the next window would be rounded at its first paint";

  ASSERT_TRUE(dlg.Open("olive.bmp", L"Re"));
  CTButtonPng& button = dlg.m_button;
  // The new window's background and text, not copies kept from the first one.
  EXPECT_EQ(button.m_strText, L"Re");
  EXPECT_EQ(CCapture(button.m_hWnd).At(CW - 2, 2), OLIVE);
  // Not hovering, and hover is tracked again.
  EXPECT_EQ(button.m_bHover, 0);
  MoveCursorOnto(button.m_hWnd);
  EXPECT_EQ(button.m_bHover, 1);
  MoveCursorAway();
  // The label becomes clickable on its new window too.
  dlg.m_label.MakeClickable();
  EXPECT_TRUE(dlg.m_label.GetStyle() & SS_NOTIFY);
  // A Space released on the new label was never pressed there: no click.
  dlg.m_label.SendMessage(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(dlg.m_nLabelClicks, 0);
}

struct StateStep {
  const char* what;
  COLORREF image;
  COLORREF text;
};

TEST(ImageControls, ButtonStatesFollowTheMouse) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  CTButtonPng& button = dlg.m_button;
  const COLORREF textNormal = RGB(255, 255, 0), textHover = RGB(255, 0, 255), textPressed = RGB(255, 255, 255);
  button.SetImages(DataPath("state_normal.png"), DataPath("state_hover.png"), DataPath("state_pressed.png"));
  button.SetTextFont(-24, FW_BOLD, L"Arial");
  button.SetTextColors(textNormal, textHover, textPressed);
  button.SetTextPlacement(6, 0);  // right of the 10 x 10 image
  Settle(dlg.m_hWnd);

  auto check = [&](const StateStep& step) {
    SCOPED_TRACE(step.what);
    Settle(dlg.m_hWnd);
    CCapture shot(button.m_hWnd);
    EXPECT_EQ(shot.At(5, 5), step.image);
    EXPECT_TRUE(shot.Contains(step.text));
    EXPECT_EQ(shot.At(30, 2), TEAL);  // the copied background around the small image
  };
  const LPARAM inside = MAKELPARAM(5, 5);
  check({"normal", RED, textNormal});
  MoveCursorOnto(button.m_hWnd);  // the real move over the control
  check({"hover after moving in", GREEN, textHover});
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  check({"pressed", BLUE, textPressed});
  button.SendMessage(WM_MOUSELEAVE);  // dragged out with the button still down
  EXPECT_EQ(button.m_bPressed, 1);
  check({"dragged out", RED, textNormal});
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, inside);
  check({"back in while pressed", BLUE, textPressed});
  button.SendMessage(WM_LBUTTONUP, 0, inside);
  check({"released", GREEN, textHover});
  // A quick second click arrives as a double click: it presses all the same.
  button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
  check({"second click pressed", BLUE, textPressed});
  button.SendMessage(WM_LBUTTONUP, 0, inside);
  check({"second click released", GREEN, textHover});
  MoveCursorAway();
  check({"left", RED, textNormal});
  EXPECT_EQ(button.m_bTrackArmed, 1);

  // Hand cursor over the button.
  button.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
}

TEST(ImageControls, ImageFallbacksAndBrokenFiles) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  CTButtonPng& button = dlg.m_button;
  button.SetImages(L"A", L"B", L"");
  EXPECT_EQ(button.m_strImagePressed, L"B");
  button.SetImages(L"A", L"", L"");
  EXPECT_EQ(button.m_strImageHover, L"A");
  EXPECT_EQ(button.m_strImagePressed, L"A");

  // Only a normal image: shown in every state.
  button.SetImages(DataPath("state_normal.png"), L"", L"");
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Settle(dlg.m_hWnd);
  EXPECT_EQ(CCapture(button.m_hWnd).At(5, 5), RED);
  button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

  // A file that is not a PNG leaves the image out; the text is still drawn.
  button.SetImages(DataPath("not_a_png.png"), L"", L"");
  button.SetTextColors(RED, RED, RED);
  Settle(dlg.m_hWnd);
  CCapture shot(button.m_hWnd);
  EXPECT_EQ(shot.At(5, 5), TEAL);
  EXPECT_TRUE(shot.Contains(RED));
}

TEST(ImageControls, BackgroundCopiedOnceAndLargeImageClipped) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  dlg.m_button.SetText(L" ");
  dlg.m_label.SetImages(DataPath("big_green.png"), L"", L"");  // 200 x 60 in a 100 x 30 label
  dlg.m_label.SetText(L" ");
  Settle(dlg.m_hWnd);
  // The dialog changes its background after the controls' first paint.
  dlg.LoadBackground(DataPath("olive.bmp"));
  dlg.m_button.Invalidate();
  Settle(dlg.m_hWnd);
  EXPECT_EQ(PixelAt(dlg.m_hWnd, 10, 10), OLIVE);
  EXPECT_EQ(PixelAt(dlg.m_button.m_hWnd, 50, 15), TEAL);  // still the first copy

  EXPECT_EQ(PixelAt(dlg.m_label.m_hWnd, 99, 29), GREEN);
  EXPECT_EQ(PixelAt(dlg.m_hWnd, 20 + CW + 2, 70 + 10), OLIVE);  // right of the label
  EXPECT_EQ(PixelAt(dlg.m_hWnd, 20 + 10, 70 + CH + 2), OLIVE);  // below it
}

TEST(ImageControls, LabelTakesTheMouseOnlyWhenClickable) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  CTStaticPng& label = dlg.m_label;
  label.SetImages(DataPath("state_normal.png"), DataPath("state_hover.png"), L"");
  label.m_hCursor = ::LoadCursorW(nullptr, IDC_HAND);
  const WPARAM self = reinterpret_cast<WPARAM>(label.m_hWnd);

  MoveCursorOnto(label.m_hWnd);
  label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  label.SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  Settle(dlg.m_hWnd);
  EXPECT_EQ(label.m_bHover, 0);
  EXPECT_EQ(label.m_bPressed, 0);
  EXPECT_EQ(CCapture(label.m_hWnd).At(5, 5), RED);
  EXPECT_NE(::GetCursor(), label.m_hCursor);
  EXPECT_EQ(dlg.m_nLabelClicks, 0);
  MoveCursorAway();

  label.MakeClickable();
  label.MakeClickable();
  EXPECT_EQ(label.m_bClickable, 1);
  EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
  MoveCursorOnto(label.m_hWnd);
  Settle(dlg.m_hWnd);
  EXPECT_EQ(CCapture(label.m_hWnd).At(5, 5), GREEN);
  label.SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), label.m_hCursor);
  label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(dlg.m_nLabelClicks, 1);

  // Pressed, dragged out and released outside: a label has no capture, so it never sees the
  // release. Coming back with no button down it shows hover, not pressed.
  label.SetImages(DataPath("state_normal.png"), DataPath("state_hover.png"), DataPath("state_pressed.png"));
  label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Settle(dlg.m_hWnd);
  EXPECT_EQ(CCapture(label.m_hWnd).At(5, 5), BLUE);
  MoveCursorAway();
  EXPECT_EQ(CCapture(label.m_hWnd).At(5, 5), RED);
  MoveCursorOnto(label.m_hWnd);
  label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  Settle(dlg.m_hWnd);
  EXPECT_EQ(CCapture(label.m_hWnd).At(5, 5), GREEN);
  MoveCursorAway();
}

TEST(TextLabel, OwnColourAndFontWithoutBackground) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open());
  CTStatic& plain = dlg.m_plain;
  plain.m_clrText = RED;
  plain.SetTextFont(-12, FW_BOLD, L"Arial");
  plain.Invalidate();
  Settle(dlg.m_hWnd);
  RECT small;
  {
    CCapture shot(plain.m_hWnd);
    EXPECT_EQ(shot.At(CW - 2, CH - 2), TEAL);  // no background of its own
    EXPECT_TRUE(shot.Contains(RED));
    small = shot.Differing(TEAL);
  }
  // A new font asks for no repaint; it shows at the next one. The control never holds a font
  // that has been deleted meanwhile.
  auto heldFontAlive = [&] {
    HGDIOBJ held = reinterpret_cast<HGDIOBJ>(plain.SendMessage(WM_GETFONT));
    return !held || ::GetObjectType(held) == OBJ_FONT;
  };
  ASSERT_EQ(reinterpret_cast<HFONT>(plain.SendMessage(WM_GETFONT)), plain.m_pFont.Get());
  plain.SetTextFont(-24, FW_BOLD, L"Arial");
  EXPECT_TRUE(heldFontAlive());
  RECT update{};
  EXPECT_FALSE(::GetUpdateRect(plain.m_hWnd, &update, FALSE));
  plain.Invalidate();
  Settle(dlg.m_hWnd);
  RECT large = CCapture(plain.m_hWnd).Differing(TEAL);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
  // A label object that goes before its window.
  HWND outliving = ::CreateWindowExW(0, L"STATIC", L"Later", WS_CHILD | WS_VISIBLE, 20, 160, CW, 20, dlg.m_hWnd,
                                     nullptr, nullptr, nullptr);
  {
    CTStatic early;
    ASSERT_TRUE(early.SubclassWindow(outliving));
    early.Invalidate();
    Settle(dlg.m_hWnd);
    ASSERT_EQ(reinterpret_cast<HFONT>(early.SendMessage(WM_GETFONT)), early.m_pFont.Get());
  }
  HGDIOBJ left = reinterpret_cast<HGDIOBJ>(::SendMessageW(outliving, WM_GETFONT, 0, 0));
  EXPECT_TRUE(!left || ::GetObjectType(left) == OBJ_FONT);
}

}  // namespace

// Once the keyboard is in use, the focused control shows a cue around what the user sees of
// it: the image when it is smaller than the window, never the empty rest of the window. A
// status text that takes the focus only to be read out shows none.
TEST(ImageControls, FocusCueAroundWhatIsShown) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open("teal.bmp", L""));
  dlg.m_button.SetImages(DataPath("state_normal.png"), L"", L"");  // 10 x 10 in a 100 x 30 window
  dlg.m_label.SetText(L"Status");
  MSG tab{dlg.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  NoteKeyboardNavigation(tab);
  ::SetForegroundWindow(dlg.m_hWnd);

  // The bounding box of what focusing `control` changes on it (right < left: nothing).
  auto cue = [](HWND control) {
    ::SetFocus(nullptr);
    Settle(::GetParent(control));
    CCapture plain(control);
    ::SetFocus(control);
    Settle(::GetParent(control));
    CCapture focused(control);
    RECT box{CW, CH, -1, -1};
    for (int y = 0; y < CH; ++y)
      for (int x = 0; x < CW; ++x)
        if (plain.At(x, y) != focused.At(x, y)) {
          RECT dot{x, y, x + 1, y + 1};
          ::UnionRect(&box, box.right < 0 ? &dot : &box, &dot);
        }
    return box;
  };
  const RECT button = cue(dlg.m_button.m_hWnd);
  EXPECT_GE(button.right, button.left) << "no cue on the focused button";
  EXPECT_LE(button.right, 10) << "the cue reaches past the image";
  EXPECT_LE(button.bottom, 10) << "the cue reaches past the image";

  const RECT status = cue(dlg.m_label.m_hWnd);
  EXPECT_LT(status.right, status.left) << "a status text shows a cue";
  dlg.m_label.MakeClickable();
  const RECT link = cue(dlg.m_label.m_hWnd);
  EXPECT_GE(link.right, link.left) << "no cue around a focused link";
  EXPECT_LT(link.right, CW - 2) << "the cue goes round the window, not the text";
}

// ---- High contrast ---------------------------------------------------------------------------

namespace {

// Wine cannot switch high contrast on (it refuses SPI_SETHIGHCONTRAST and always reports it
// off), so the test answers the controls' question itself: this executable's import of
// SystemParametersInfoW is pointed at a stand-in that reports it on, for as long as the object
// lives. The system's colours are set to a high-contrast scheme meanwhile.
class CHighContrastOn {
 public:
  CHighContrastOn() {
    m_slot = ImportSlot("user32.dll", "SystemParametersInfoW");
    if (m_slot) {
      s_real = reinterpret_cast<SpiFn>(*m_slot);
      Patch(reinterpret_cast<void*>(&Reporting));
    }
    for (int i = 0; i < kCount; ++i) m_saved[i] = ::GetSysColor(kElements[i]);
    ::SetSysColors(kCount, kElements, kScheme);
  }
  ~CHighContrastOn() {
    if (m_slot) Patch(reinterpret_cast<void*>(s_real));
    ::SetSysColors(kCount, kElements, m_saved);
  }
  bool Active() const { return m_slot != nullptr; }

  static constexpr int kCount = 5;
  static constexpr int kElements[kCount] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT,
                                            COLOR_HIGHLIGHT};
  static constexpr COLORREF kScheme[kCount] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 0),
                                               RGB(0, 255, 255)};

 private:
  using SpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT);
  static BOOL WINAPI Reporting(UINT action, UINT size, void* data, UINT flags) {
    if (action != SPI_GETHIGHCONTRAST || !data) return s_real(action, size, data, flags);
    auto* contrast = static_cast<HIGHCONTRASTW*>(data);
    contrast->dwFlags = HCF_HIGHCONTRASTON | HCF_AVAILABLE;
    contrast->lpszDefaultScheme = nullptr;
    return TRUE;
  }
  // The import address table entry of `dll`!`function` in this executable.
  static void** ImportSlot(const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
      if (lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), dll) != 0) continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
      for (; names->u1.AddressOfData; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (lstrcmpA(reinterpret_cast<char*>(byName->Name), function) == 0)
          return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
    return nullptr;
  }
  void Patch(void* target) {
    DWORD old = 0;
    ::VirtualProtect(m_slot, sizeof(void*), PAGE_READWRITE, &old);
    *m_slot = target;
    ::VirtualProtect(m_slot, sizeof(void*), old, &old);
  }

  void** m_slot = nullptr;
  COLORREF m_saved[kCount] = {};
  static SpiFn s_real;
};
CHighContrastOn::SpiFn CHighContrastOn::s_real = nullptr;

}  // namespace

// With high contrast on, texts and the focus cue take the system's colours over the skin, so
// they stay readable whatever the skin's own colours are.
TEST(HighContrast, TextsAndFocusCueTakeTheSystemColours) {
  CHostDialog dlg;
  ASSERT_TRUE(dlg.Open("teal.bmp", L"Wg"));
  dlg.m_button.SetTextFont(-20, FW_BOLD, L"Arial");
  dlg.m_button.SetTextColors(RED, RED, RED);
  dlg.m_label.SetTextFont(-20, FW_BOLD, L"Arial");
  dlg.m_label.SetTextColors(RED, RED, RED);
  dlg.m_label.SetText(L"Wg");
  dlg.m_plain.m_clrText = RED;
  ::SetWindowTextW(dlg.m_plain.m_hWnd, L"Wg");
  MSG tab{dlg.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  NoteKeyboardNavigation(tab);
  ::SetForegroundWindow(dlg.m_hWnd);
  ::SetFocus(dlg.m_button.m_hWnd);

  CHighContrastOn contrast;
  ASSERT_TRUE(contrast.Active()) << "no import of SystemParametersInfoW to answer through";
  ASSERT_TRUE(IsHighContrast());
  ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Settle(dlg.m_hWnd);
  const COLORREF face = RGB(0, 0, 0), buttonText = RGB(255, 255, 0), windowText = RGB(255, 255, 255),
                 highlight = RGB(0, 255, 255);
  {
    CCapture button(dlg.m_button.m_hWnd);
    EXPECT_FALSE(button.Contains(RED)) << "the skin's text colour shows through";
    EXPECT_TRUE(button.Contains(buttonText));
    EXPECT_TRUE(button.Contains(face));
    EXPECT_TRUE(button.Contains(highlight)) << "no high-contrast focus cue";
  }
  for (HWND label : {dlg.m_label.m_hWnd, dlg.m_plain.m_hWnd}) {
    CCapture shot(label);
    EXPECT_FALSE(shot.Contains(RED)) << "the skin's text colour shows through";
    EXPECT_TRUE(shot.Contains(label == dlg.m_label.m_hWnd ? buttonText : windowText));
  }
}
