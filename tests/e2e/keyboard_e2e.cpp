// The wizard driven by the keyboard alone, with real key presses: where the focus is when a
// page or prompt appears, where Tab and Shift+Tab take it, what Space does, where the focus
// returns after a prompt, and the names an assistive tool reads from this other process.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {


// MinGW's import library gives the address of a thunk for IID_IAccessible, not the GUID.
const IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

int FocusedId(HWND window) {
  HWND focus = FocusOf(window);
  return focus ? ::GetDlgCtrlID(focus) : 0;
}

// A visible top-level window of the process other than `main`: a prompt.
HWND WaitForPrompt(DWORD pid, HWND main) {
  HWND prompt = nullptr;
  e2e::WaitFor([&] { return (prompt = drive::WindowWith(pid, main)) != nullptr; });
  return prompt;
}

// Each Tab (or Shift+Tab) press, and the control id that has the focus once the press is taken
// (-1: it was not taken in time).
std::vector<int> TabWalk(HWND window, size_t presses, bool backwards) {
  std::vector<int> ids;
  for (size_t i = 0; i < presses; ++i) ids.push_back(drive::PressKey(VK_TAB, backwards) ? FocusedId(window) : -1);
  return ids;
}

// Enter and Escape are pressed and taken (a repaint after them has been painted): whatever they
// would do has been done by then, and `window` still shows.
void PressEnterAndEscape(HWND window) {
  for (WORD key : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) EXPECT_TRUE(drive::PressKey(key)) << "key " << key << " not taken";
  EXPECT_TRUE(::IsWindowVisible(window)) << "Enter and Escape do nothing";
}

// What a screen reader gets: the client object's name, asked from this process.
std::wstring AccessibleName(HWND control) {
  IAccessible* accessible = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
      !accessible)
    return L"<no object>";
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = L"<no name>";
  if (SUCCEEDED(accessible->get_accName(self, &name)) && name) result = name;
  if (name) ::SysFreeString(name);
  accessible->Release();
  return result;
}

struct Named {
  int id;
  const wchar_t* english;
  const wchar_t* chinese;
};

void ExpectNames(HWND dialog, std::initializer_list<Named> controls) {
  const bool chinese = LANGIDFROMLCID(::GetSystemDefaultLCID()) == 0x0804;
  for (const Named& c : controls) {
    HWND control = ::GetDlgItem(dialog, c.id);
    ASSERT_TRUE(control) << c.id;
    EXPECT_EQ(AccessibleName(control), chinese ? c.chinese : c.english) << "control " << c.id;
  }
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ::CoInitialize(nullptr);
    // No adapter matches: Install Now ends in its notice.
    ASSERT_TRUE(m_package.WriteFile(L"Setting\\HWID.ini", "USB\\VID_FFFF&PID_FFFE\r\n"));
    ASSERT_TRUE(m_app.Start(m_package.Exe(), L"-i"));
    m_main = m_app.WaitForWindow(L"_Setup", e2e::kStartTimeout);
    ASSERT_TRUE(m_main);
    ::SetForegroundWindow(m_main);
  }
  void TearDown() override {
    m_app.Kill();
    ::CoUninitialize();
  }
  // One Tab onto `control` and Space: the prompt it opens, once its OK has the focus.
  HWND TabOntoAndPress(int control) {
    TabWalk(m_main, 1, false);
    [&] { ASSERT_EQ(FocusedId(m_main), control); }();
    if (HasFatalFailure()) return nullptr;
    drive::PressKey(VK_SPACE);
    HWND prompt = WaitForPrompt(m_app.Pid(), m_main);
    [&] {
      ASSERT_TRUE(prompt);
      ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(prompt) == IDC_BTN_OK; })) << "focus on " << FocusedId(prompt);
    }();
    return prompt;
  }

  e2e::CScratchPackage m_package;
  e2e::CAppProcess m_app;
  HWND m_main = nullptr;
};

TEST_F(Keyboard, InstallPageAndItsPrompts) {
  // The page appears with its main action focused.
  ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == IDC_BTN_INSTALL; })) << "focus on " << FocusedId(m_main);
  HWND page = e2e::Page(m_main, IDC_BTN_INSTALL);
  ASSERT_TRUE(page);

  // Every clickable control in reading order, the close button included, round and back.
  EXPECT_EQ(TabWalk(m_main, 5, false), (std::vector<int>{IDC_LBL_SELECT_DIR, IDC_CHK_AGREE, IDC_LBL_AGREEMENT, IDC_BTN_CLOSE, IDC_BTN_INSTALL}));
  EXPECT_TRUE(e2e::SaveScreenshot(m_main, L"keyboard_focus_install_now"));
  EXPECT_EQ(TabWalk(m_main, 5, true), (std::vector<int>{IDC_BTN_CLOSE, IDC_LBL_AGREEMENT, IDC_CHK_AGREE, IDC_LBL_SELECT_DIR, IDC_BTN_INSTALL}));

  // The agreement box toggles with Space; Enter and Escape do nothing.
  TabWalk(m_main, 2, false);
  ASSERT_EQ(FocusedId(m_main), IDC_CHK_AGREE);
  HWND box = ::GetDlgItem(page, IDC_CHK_AGREE);
  auto checked = [&](LRESULT state) { return [=] { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == state; }; };
  EXPECT_TRUE(drive::PressKey(VK_SPACE, false, checked(BST_UNCHECKED)));
  EXPECT_TRUE(e2e::SaveScreenshot(m_main, L"keyboard_focus_agreement_box"));
  EXPECT_TRUE(drive::PressKey(VK_SPACE, false, checked(BST_CHECKED)));
  PressEnterAndEscape(m_main);
  EXPECT_EQ(drive::WindowWith(m_app.Pid(), m_main), nullptr);
  EXPECT_FALSE(m_app.WaitForExit(0));

  // Space on the link opens the licence, focused on Accept.
  TabWalk(m_main, 1, false);
  ASSERT_EQ(FocusedId(m_main), IDC_LBL_AGREEMENT);
  EXPECT_TRUE(e2e::SaveScreenshot(m_main, L"keyboard_focus_agreement_link"));
  drive::PressKey(VK_SPACE);
  HWND licence = WaitForPrompt(m_app.Pid(), m_main);
  ASSERT_TRUE(licence) << "no licence dialog";
  ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(licence) == IDC_BTN_ACCEPT; })) << "focus on " << FocusedId(licence);
  EXPECT_EQ(TabWalk(licence, 4, false), (std::vector<int>{IDC_BTN_LICENSE_CANCEL, IDC_BTN_CLOSE, IDC_EDIT_LICENSE, IDC_BTN_ACCEPT}));
  EXPECT_EQ(TabWalk(licence, 4, true), (std::vector<int>{IDC_EDIT_LICENSE, IDC_BTN_CLOSE, IDC_BTN_LICENSE_CANCEL, IDC_BTN_ACCEPT}));
  PressEnterAndEscape(licence);
  ExpectNames(licence, {{IDC_BTN_CLOSE, L"Close", L"\x5173\x95ED"},
                        {IDC_BTN_ACCEPT, L"Accept", L"\x63A5\x53D7"},
                        {IDC_BTN_LICENSE_CANCEL, L"Cancel", L"\x53D6\x6D88"},
                        {IDC_EDIT_LICENSE, L"Licence agreement", L"\x8BB8\x53EF\x534F\x8BAE"}});
  EXPECT_TRUE(e2e::SaveScreenshot(licence, L"keyboard_licence_accept"));
  drive::PressKey(VK_SPACE);
  ASSERT_TRUE(e2e::WaitFor([&] { return !::IsWindow(licence); })) << "Accept did not close the licence";
  // Back where it was.
  EXPECT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == IDC_LBL_AGREEMENT; })) << "focus on " << FocusedId(m_main);

  // The close button by keyboard: the exit prompt, focused on OK; Cancel brings the focus back.
  HWND exitPrompt = nullptr;
  ASSERT_NO_FATAL_FAILURE(exitPrompt = TabOntoAndPress(IDC_BTN_CLOSE)) << "no exit prompt";
  EXPECT_EQ(TabWalk(exitPrompt, 3, false), (std::vector<int>{IDC_BTN_EXIT_CANCEL, IDC_BTN_CLOSE, IDC_BTN_OK}));
  ExpectNames(exitPrompt, {{IDC_BTN_CLOSE, L"Close", L"\x5173\x95ED"},
                           {IDC_BTN_OK, L"OK", L"\x786E\x5B9A"},
                           {IDC_BTN_EXIT_CANCEL, L"Cancel", L"\x53D6\x6D88"},
                           {IDC_LBL_EXIT_QUESTION, L"Sure to exit?", L"\x786E\x5B9A\x8981\x9000\x51FA\x5417\xFF1F"}});
  EXPECT_TRUE(e2e::SaveScreenshot(exitPrompt, L"keyboard_exit_ok"));
  TabWalk(exitPrompt, 1, false);
  drive::PressKey(VK_SPACE);
  ASSERT_TRUE(e2e::WaitFor([&] { return !::IsWindow(exitPrompt); })) << "Cancel did not close the prompt";
  EXPECT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == IDC_BTN_CLOSE; })) << "focus on " << FocusedId(m_main);
  EXPECT_FALSE(m_app.WaitForExit(0));

  ExpectNames(m_main, {{IDC_BTN_CLOSE, L"Close", L"\x5173\x95ED"}, {IDC_LBL_TITLE, L"Network Adapter", L"\x7F51\x7EDC\x9002\x914D\x5668"}});
  ExpectNames(page, {{IDC_LBL_WIFI, L"Wireless network adapter", L"\x65E0\x7EBF\x7F51\x7EDC\x9002\x914D\x5668"},
                     {IDC_LBL_WELCOME, L"Network Adapter 2", L"\x7F51\x7EDC\x9002\x914D\x5668 2"},
                     {IDC_BTN_INSTALL, L"Install Now", L"\x7ACB\x5373\x5B89\x88C5"},
                     {IDC_LBL_SELECT_DIR, L"Select the install folder", L"\x9009\x62E9\x5B89\x88C5\x76EE\x5F55"},
                     {IDC_CHK_AGREE, L"Accept the agreement", L"\x63A5\x53D7\x8BB8\x53EF\x534F\x8BAE"},
                     {IDC_LBL_AGREEMENT, L"Accept the agreement", L"\x63A5\x53D7\x8BB8\x53EF\x534F\x8BAE"}});

  // Install Now by keyboard with no adapter present: the notice, focused on OK, and the focus
  // back on Install Now when it closes.
  HWND notice = nullptr;
  ASSERT_NO_FATAL_FAILURE(notice = TabOntoAndPress(IDC_BTN_INSTALL)) << "no notice";
  EXPECT_EQ(TabWalk(notice, 2, false), (std::vector<int>{IDC_BTN_CLOSE, IDC_BTN_OK}));
  ExpectNames(notice, {{IDC_BTN_CLOSE, L"Close", L"\x5173\x95ED"},
                       {IDC_BTN_OK, L"OK", L"\x786E\x5B9A"},
                       {IDC_LBL_NOTICE, L"Please insert the network adapter!",
                        L"\x8BF7\x63D2\x5165\x7F51\x7EDC\x9002\x914D\x5668\xFF01"}});
  PressEnterAndEscape(notice);
  drive::PressKey(VK_SPACE);
  ASSERT_TRUE(e2e::WaitFor([&] { return !::IsWindow(notice); })) << "OK did not close the notice";
  EXPECT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == IDC_BTN_INSTALL; })) << "focus on " << FocusedId(m_main);
}

// A whole install and removal with the keyboard alone: the focus on the status text while the
// engine works (so it is read out), on Done when it appears, and on the removal page's main action.
TEST(KeyboardRun, InstallAndRemovalFollowTheFocus) {
  ::CoInitialize(nullptr);
  e2e::CScratchPackage package;
  ASSERT_TRUE(package.WriteFile(L"Setting\\HWID.ini", "ROOT\\WINE\\WINEBUS\r\n"));
  // The engine works until the working look has been checked.
  const std::wstring hold = package.Dir() + L"release";
  ASSERT_TRUE(package.WriteFile(L"Setup\\setup_behaviour.ini",
                                "[behaviour]\r\nmode=normal\r\nhold=" + drive::Utf8(hold) + "\r\n"));
  // Not installed to begin with, whatever ran before.
  ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Morva\\KorbiNet", L"InstallDir");

  struct Step {
    const char* what;
    int offerAction;
    std::vector<int> offerTabs;  // Tab presses from the main action
    Named status;
    Named done;
    const wchar_t* shot;
  };
  const Step steps[] = {
      {"install", IDC_BTN_INSTALL, {IDC_LBL_SELECT_DIR, IDC_CHK_AGREE, IDC_LBL_AGREEMENT, IDC_BTN_CLOSE, IDC_BTN_INSTALL},
       {IDC_LBL_INSTALLING, L"Installing...", L"\x6B63\x5728\x5B89\x88C5..."}, {IDC_BTN_DONE, L"Done", L"\x5B8C\x6210"},
       L"keyboard_focus_done"},
      {"removal", IDC_BTN_UNINSTALL, {IDC_BTN_CLOSE, IDC_BTN_UNINSTALL_CANCEL, IDC_BTN_UNINSTALL},
       {IDC_LBL_UNINSTALLING, L"Uninstalling...", L"\x6B63\x5728\x5378\x8F7D..."}, {IDC_BTN_UNINSTALL_DONE, L"Uninstall Done", L"\x5378\x8F7D\x5B8C\x6210"},
       L"keyboard_focus_uninstall_done"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Start(package.Exe()));
    HWND main = app.WaitForWindow(L"_Setup", e2e::kStartTimeout);
    ASSERT_TRUE(main);
    ::SetForegroundWindow(main);
    ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(main) == step.offerAction; })) << "focus on " << FocusedId(main);
    EXPECT_EQ(TabWalk(main, step.offerTabs.size(), false), step.offerTabs);

    drive::PressKey(VK_SPACE);
    ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(main) == step.status.id; })) << "focus on " << FocusedId(main);
    HWND page = e2e::Page(main, step.status.id);
    ASSERT_TRUE(page);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, step.done.id)));
    ExpectNames(page, {step.status});
    ASSERT_TRUE(drive::WriteFile(hold, "go"));

    ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(main) == step.done.id; }, 20000)) << "focus on " << FocusedId(main);
    ExpectNames(page, {step.done});
    EXPECT_EQ(TabWalk(main, 2, false), (std::vector<int>{IDC_BTN_CLOSE, step.done.id}));
    EXPECT_TRUE(e2e::SaveScreenshot(main, step.shot));
    drive::PressKey(VK_SPACE);
    DWORD code = 99;
    EXPECT_TRUE(app.WaitForExit(10000, &code)) << "Done did not end the program";
    EXPECT_EQ(code, 0u);
    ::DeleteFileW(hold.c_str());
    // Done started the product; it has no part in what follows.
    e2e::WaitFor([] { return !drive::ProcessesNamed(L"KorbiNet.exe").empty(); });
    drive::StopProcessesNamed(L"KorbiNet.exe");
  }
  ::CoUninitialize();
}

}  // namespace
