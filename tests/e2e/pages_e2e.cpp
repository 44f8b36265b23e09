// The pages and prompts of the real program in a scratch package folder, driven with the mouse:
// which page shows in which run mode, what Install Now checks and in which order, the licence
// link, the exit prompt, with a screenshot of each screen, named after the system's language.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"
#include "ScreenCheck.h"

namespace {

using e2e::ClickOn;
using e2e::CRun;
using e2e::kStepTimeout;
using e2e::NoPrompt;
using e2e::Page;
using e2e::Visible;
using e2e::WaitForPrompt;

// Asked of the control itself: for another process's window the system answers from its own
// copy of the title otherwise, which a rich edit never sets.
int TextLength(HWND control) { return static_cast<int>(::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)); }

// The screenshots of one run of the tests are named after the system's language ("en", "zh"), so
// the runs under other languages keep theirs.
bool Chinese() { return LANGIDFROMLCID(::GetSystemDefaultLCID()) == 0x0804; }

// Checks what the window shows, once painted, against its reference screen and saves it as
// gallery_<name>_<language>.png.
bool Shoot(HWND window, const wchar_t* name) {
  const std::wstring tag = std::wstring(name) + L"_" + (Chinese() ? L"zh" : L"en");
  drive::WaitForPaint(window);
  e2e::CWindowPixels shot(window);
  e2e::CheckScreenAgainstReference(window, shot, tag);
  return shot.Save(L"gallery_" + tag);
}

// A text of the program as the demo package shows it in the system's language (its English
// catalogue rewords a few texts).
std::wstring Shown(const wchar_t* text) {
  static const struct {
    const wchar_t* text;
    const wchar_t* english;
    const wchar_t* chinese;
  } kTexts[] = {
      {L"Please insert the network adapter!", L"Please insert the network adapter!",
       L"\x8BF7\x63D2\x5165\x7F51\x7EDC\x9002\x914D\x5668\xFF01"},
      {L"Please read and agree to the agreement!", L"Please accept the agreement!",
       L"\x8BF7\x9605\x8BFB\x5E76\x540C\x610F\x8BB8\x53EF\x534F\x8BAE\xFF01"},
      {L"Sure to exit?", L"Sure to exit?", L"\x786E\x5B9A\x8981\x9000\x51FA\x5417\xFF1F"},
  };
  for (const auto& entry : kTexts)
    if (std::wstring(entry.text) == text) return Chinese() ? entry.chinese : entry.english;
  return text;
}

const char* const kNoAdapter = "USB\\VID_FFFF&PID_FFFE\r\n";
const char* const kWineAdapter = "USB\\VID_FFFF&PID_FFFE\r\nROOT\\WINE\\WINEBUS\r\n";

TEST(Pages, FirstPageOfEachRunMode) {
  const struct {
    const wchar_t* arguments;
    int shownId;   // a control of the page that shows
    int hiddenId;  // and of the one that does not
    const wchar_t* shot;
  } cases[] = {{L"-i", IDC_BTN_INSTALL, IDC_BTN_UNINSTALL_CANCEL, L"install_options"},
               {L"-u", IDC_BTN_UNINSTALL_CANCEL, IDC_BTN_INSTALL, L"uninstall_confirmation"},
               {L"", IDC_BTN_INSTALL, IDC_BTN_UNINSTALL_CANCEL, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.arguments)));
    CRun run(c.arguments);
    ASSERT_TRUE(run.Up());
    HWND shown = Page(run.Main(), c.shownId);
    EXPECT_TRUE(Visible(shown));
    EXPECT_FALSE(Visible(Page(run.Main(), c.hiddenId)));
    EXPECT_FALSE(Visible(Page(run.Main(), IDC_LBL_INSTALLING))) << "install progress";
    EXPECT_FALSE(Visible(Page(run.Main(), IDC_LBL_UNINSTALLING))) << "uninstall progress";
    RECT page{};
    ::GetWindowRect(shown, &page);
    ::MapWindowPoints(nullptr, run.Main(), reinterpret_cast<POINT*>(&page), 2);
    // (1, 38) at 96 DPI, scaled at the display's.
    EXPECT_EQ(page.left, ::MulDiv(1, e2e::ScreenDpi(), 96));
    EXPECT_EQ(page.top, ::MulDiv(38, e2e::ScreenDpi(), 96));
    if (c.shot) {
      EXPECT_TRUE(Shoot(run.Main(), c.shot));
    }
  }
}

// The order of the checks of Install Now: the adapter first, then the agreement box.
TEST(Pages, InstallNowChecksTheAdapterThenTheAgreement) {
  const struct {
    const char* name;
    const char* settingList;  // Setting\HWID.ini; null: none
    const char* besideList;   // HWID.ini beside the program; null: none
    bool clearBox;
    const wchar_t* notice;    // null: no notice, the installation begins
  } cases[] = {
      {"no adapter", kNoAdapter, nullptr, false, L"Please insert the network adapter!"},
      {"no adapter, box cleared: only the adapter notice", kNoAdapter, nullptr, true,
       L"Please insert the network adapter!"},
      {"adapter, box cleared", kWineAdapter, nullptr, true, L"Please read and agree to the agreement!"},
      {"no list anywhere", nullptr, nullptr, false, L"Please insert the network adapter!"},
      {"empty list in Setting wins over a good one beside", "", kWineAdapter, false,
       L"Please insert the network adapter!"},
      {"the list beside the program", nullptr, kWineAdapter, true, L"Please read and agree to the agreement!"},
      {"lower case does not match", "root\\wine\\winebus\r\n", nullptr, true, L"Please insert the network adapter!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRun run;
    ::DeleteFileW((run.Package().Dir() + L"Setting\\HWID.ini").c_str());
    if (c.settingList) {
      ASSERT_TRUE(run.Package().WriteFile(L"Setting\\HWID.ini", c.settingList));
    }
    if (c.besideList) {
      ASSERT_TRUE(run.Package().WriteFile(L"HWID.ini", c.besideList));
    }
    ASSERT_TRUE(run.Up());
    HWND page = Page(run.Main(), IDC_BTN_INSTALL);
    ASSERT_TRUE(Visible(page));
    HWND box = ::GetDlgItem(page, IDC_CHK_AGREE);
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    if (c.clearBox) {
      ASSERT_TRUE(ClickOn(box, [&] { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    }
    ClickOn(::GetDlgItem(page, IDC_BTN_INSTALL));
    HWND notice = WaitForPrompt(run.Main(), IDC_LBL_NOTICE);
    ASSERT_TRUE(notice);
    EXPECT_EQ(e2e::WindowText(::GetDlgItem(notice, IDC_LBL_NOTICE)), Shown(c.notice));
    if (&c == &cases[0]) {
      EXPECT_TRUE(Shoot(notice, L"notice"));
    }
    ClickOn(::GetDlgItem(notice, IDC_BTN_OK));
    EXPECT_TRUE(NoPrompt(run.Main())) << "one notice only";
    EXPECT_TRUE(Visible(page)) << "the page stays as it was";
    EXPECT_FALSE(run.App().WaitForExit(0));
  }
}

TEST(Pages, LicenceLinkTicksTheBoxOnlyOnAccept) {
  CRun run;
  ASSERT_TRUE(run.Up());
  HWND page = Page(run.Main(), IDC_LBL_AGREEMENT);
  HWND box = ::GetDlgItem(page, IDC_CHK_AGREE);
  ASSERT_TRUE(ClickOn(box, [&] { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
  const struct {
    const char* name;
    int button;
    LRESULT after;
  } steps[] = {{"cancel", IDC_BTN_LICENSE_CANCEL, BST_UNCHECKED}, {"close button", IDC_BTN_CLOSE, BST_UNCHECKED}, {"accept", IDC_BTN_ACCEPT, BST_CHECKED}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    ClickOn(::GetDlgItem(page, IDC_LBL_AGREEMENT));
    HWND licence = WaitForPrompt(run.Main(), IDC_EDIT_LICENSE);
    ASSERT_TRUE(licence);
    HWND text = ::GetDlgItem(licence, IDC_EDIT_LICENSE);
    EXPECT_GT(TextLength(text), 100) << "the licence of the system's language";
    if (&s == &steps[0]) {
      EXPECT_TRUE(Shoot(licence, L"licence"));
    }
    EXPECT_TRUE(::GetWindowLongPtrW(text, GWL_STYLE) & ES_READONLY);
    ClickOn(::GetDlgItem(licence, s.button));
    EXPECT_TRUE(NoPrompt(run.Main()));
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), s.after);
  }
}

TEST(Pages, LicenceFilesOfVariousKinds) {
  const std::string utf16NoBom("T\0e\0r\0m\0s\0", 10);
  const struct {
    const char* name;
    const char* bytes;  // null: no licence file
    size_t size;
    int length;         // characters shown
  } cases[] = {
      {"UTF-16 without mark", utf16NoBom.data(), utf16NoBom.size(), 5},
      {"empty", "", 0, 0},
      {"missing", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRun run;
    const std::wstring file = L"Languages\\License_English.txt";
    ::DeleteFileW((run.Package().Dir() + file).c_str());
    if (c.bytes) {
      ASSERT_TRUE(run.Package().WriteFile(file, std::string(c.bytes, c.size)));
    }
    ASSERT_TRUE(run.Up());
    ClickOn(::GetDlgItem(Page(run.Main(), IDC_LBL_AGREEMENT), IDC_LBL_AGREEMENT));
    HWND licence = WaitForPrompt(run.Main(), IDC_EDIT_LICENSE);
    ASSERT_TRUE(licence) << "the dialog opens whatever the file";
    HWND text = ::GetDlgItem(licence, IDC_EDIT_LICENSE);
    EXPECT_EQ(TextLength(text), c.length);
    EXPECT_TRUE(::GetWindowLongPtrW(text, GWL_STYLE) & ES_READONLY);
    ClickOn(::GetDlgItem(licence, IDC_BTN_ACCEPT));
    EXPECT_TRUE(NoPrompt(run.Main()));
  }
}

TEST(Pages, ExitPromptAnswers) {
  CRun run;
  ASSERT_TRUE(run.Up());
  ClickOn(::GetDlgItem(run.Main(), IDC_BTN_CLOSE));
  HWND prompt = WaitForPrompt(run.Main(), IDC_LBL_EXIT_QUESTION);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(e2e::WindowText(::GetDlgItem(prompt, IDC_LBL_EXIT_QUESTION)), Shown(L"Sure to exit?"));
  EXPECT_TRUE(Shoot(prompt, L"exit_prompt"));
  // Escape and Enter leave it open, once they are taken.
  for (WORD key : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
    ::SetForegroundWindow(prompt);
    EXPECT_TRUE(drive::PressKey(key)) << "key " << key << " not taken";
  }
  EXPECT_TRUE(Visible(prompt));
  // Cancel closes the prompt; the program runs on once the main window has taken a repaint after it.
  ClickOn(::GetDlgItem(prompt, IDC_BTN_EXIT_CANCEL));
  EXPECT_TRUE(NoPrompt(run.Main()));
  EXPECT_TRUE(e2e::Settle(run.Main()));
  EXPECT_FALSE(run.App().WaitForExit(0)) << "Cancel leaves the program running";
  EXPECT_TRUE(Visible(Page(run.Main(), IDC_BTN_INSTALL)));

  // The close button of the prompt answers like Cancel; OK ends the program.
  ::PostMessageW(run.Main(), WM_CLOSE, 0, 0);
  prompt = WaitForPrompt(run.Main(), IDC_LBL_EXIT_QUESTION);
  ASSERT_TRUE(prompt);
  ClickOn(::GetDlgItem(prompt, IDC_BTN_CLOSE));
  EXPECT_TRUE(NoPrompt(run.Main()));
  EXPECT_TRUE(e2e::Settle(run.Main()));
  EXPECT_FALSE(run.App().WaitForExit(0));
  ::PostMessageW(run.Main(), WM_COMMAND, ID_TRAY_EXIT, 0);
  prompt = WaitForPrompt(run.Main(), IDC_LBL_EXIT_QUESTION);
  ASSERT_TRUE(prompt);
  const bool taken = ClickOn(::GetDlgItem(prompt, IDC_BTN_OK));
  DWORD code = 99;
  // What was left, when it did not end: the prompt (the click went astray) or the program's exit.
  EXPECT_TRUE(run.App().WaitForExit(e2e::kExitTimeout, &code))
      << "click taken: " << taken << ", prompt shown: " << Visible(prompt) << ", main window shown: "
      << Visible(run.Main()) << "\nthe program's log:\n"
      << drive::ReadFile(drive::TempFolder() + L"Morva_KorbiNet_Setup.log");
  EXPECT_EQ(code, 1602u) << "the user left";
}

TEST(Pages, UninstallCancelEndsWithoutAsking) {
  CRun run(L"-u");
  ASSERT_TRUE(run.Up());
  HWND page = Page(run.Main(), IDC_BTN_UNINSTALL_CANCEL);
  ASSERT_TRUE(Visible(page));
  ClickOn(::GetDlgItem(page, IDC_BTN_UNINSTALL_CANCEL));
  DWORD code = 99;
  EXPECT_TRUE(run.App().WaitForExit(e2e::kExitTimeout, &code));
  EXPECT_EQ(code, 1602u) << "the user left";
}


}  // namespace
