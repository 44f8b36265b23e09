// The wizard driven by the keyboard alone, with real key presses: where the focus is when a
// page or prompt appears, where Tab and Shift+Tab take it, what Space does, where the focus
// returns after a prompt, and the names an assistive tool reads from this other process.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"
#include "driver/ProcessStop.h"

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

void Key(WORD vk, bool shift = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, 0);
  add(vk, 0);
  add(vk, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  ::Sleep(150);
}

struct PromptSearch {
  DWORD pid;
  HWND besides;
  HWND found;
};

BOOL CALLBACK MatchPrompt(HWND hWnd, LPARAM param) {
  auto* s = reinterpret_cast<PromptSearch*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(hWnd, &owner);
  if (owner != s->pid || hWnd == s->besides || !::IsWindowVisible(hWnd)) return TRUE;
  s->found = hWnd;
  return FALSE;
}

// A visible top-level window of the process other than `besides`: a prompt.
HWND FindPrompt(DWORD pid, HWND besides) {
  PromptSearch search{pid, besides, nullptr};
  ::EnumWindows(&MatchPrompt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForPrompt(DWORD pid, HWND main) {
  HWND prompt = nullptr;
  e2e::WaitFor([&] { return (prompt = FindPrompt(pid, main)) != nullptr; });
  return prompt;
}

// Each Tab (or Shift+Tab) press, and the control id that has the focus after it.
std::vector<int> TabWalk(HWND window, size_t presses, bool backwards) {
  std::vector<int> ids;
  for (size_t i = 0; i < presses; ++i) {
    Key(VK_TAB, backwards);
    ids.push_back(FocusedId(window));
  }
  return ids;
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

HWND PageOf(HWND main, int childId) {
  for (HWND page = ::GetWindow(main, GW_CHILD); page; page = ::GetWindow(page, GW_HWNDNEXT))
    if (::IsWindowVisible(page) && ::GetDlgItem(page, childId)) return page;
  return nullptr;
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
  e2e::CScratchPackage m_package;
  e2e::CAppProcess m_app;
  HWND m_main = nullptr;
};

TEST_F(Keyboard, InstallPageAndItsPrompts) {
  // The page appears with its main action focused.
  ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == 1006; })) << "focus on " << FocusedId(m_main);
  HWND page = PageOf(m_main, 1006);
  ASSERT_TRUE(page);

  // Every clickable control in reading order, the close button included, round and back.
  EXPECT_EQ(TabWalk(m_main, 5, false), (std::vector<int>{1007, 1008, 1009, 1001, 1006}));
  EXPECT_TRUE(e2e::SaveScreenshot(m_main, L"keyboard_focus_install_now"));
  EXPECT_EQ(TabWalk(m_main, 5, true), (std::vector<int>{1001, 1009, 1008, 1007, 1006}));

  // The agreement box toggles with Space; Enter and Escape do nothing.
  TabWalk(m_main, 2, false);
  ASSERT_EQ(FocusedId(m_main), 1008);
  HWND box = ::GetDlgItem(page, 1008);
  Key(VK_SPACE);
  EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(e2e::SaveScreenshot(m_main, L"keyboard_focus_agreement_box"));
  Key(VK_SPACE);
  EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(FindPrompt(m_app.Pid(), m_main), nullptr);

  // Space on the link opens the licence, focused on Accept.
  TabWalk(m_main, 1, false);
  ASSERT_EQ(FocusedId(m_main), 1009);
  EXPECT_TRUE(e2e::SaveScreenshot(m_main, L"keyboard_focus_agreement_link"));
  Key(VK_SPACE);
  HWND licence = WaitForPrompt(m_app.Pid(), m_main);
  ASSERT_TRUE(licence) << "no licence dialog";
  ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(licence) == 1012; })) << "focus on " << FocusedId(licence);
  EXPECT_EQ(TabWalk(licence, 4, false), (std::vector<int>{1018, 1001, 1023, 1012}));
  EXPECT_EQ(TabWalk(licence, 4, true), (std::vector<int>{1023, 1001, 1018, 1012}));
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_TRUE(::IsWindowVisible(licence)) << "Enter and Escape do nothing";
  ExpectNames(licence, {{1001, L"Close", L"\x5173\x95ED"},
                        {1012, L"Accept", L"\x63A5\x53D7"},
                        {1018, L"Cancel", L"\x53D6\x6D88"},
                        {1023, L"Licence agreement", L"\x8BB8\x53EF\x534F\x8BAE"}});
  EXPECT_TRUE(e2e::SaveScreenshot(licence, L"keyboard_licence_accept"));
  Key(VK_SPACE);
  ASSERT_TRUE(e2e::WaitFor([&] { return !::IsWindow(licence); })) << "Accept did not close the licence";
  // Back where it was.
  EXPECT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == 1009; })) << "focus on " << FocusedId(m_main);

  // The close button by keyboard: the exit prompt, focused on OK; Cancel brings the focus back.
  TabWalk(m_main, 1, false);
  ASSERT_EQ(FocusedId(m_main), 1001);
  Key(VK_SPACE);
  HWND exitPrompt = WaitForPrompt(m_app.Pid(), m_main);
  ASSERT_TRUE(exitPrompt) << "no exit prompt";
  ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(exitPrompt) == 1011; })) << "focus on " << FocusedId(exitPrompt);
  EXPECT_EQ(TabWalk(exitPrompt, 3, false), (std::vector<int>{1012, 1001, 1011}));
  ExpectNames(exitPrompt, {{1001, L"Close", L"\x5173\x95ED"},
                           {1011, L"OK", L"\x786E\x5B9A"},
                           {1012, L"Cancel", L"\x53D6\x6D88"},
                           {1010, L"Sure to exit?", L"\x786E\x5B9A\x8981\x9000\x51FA\x5417\xFF1F"}});
  EXPECT_TRUE(e2e::SaveScreenshot(exitPrompt, L"keyboard_exit_ok"));
  TabWalk(exitPrompt, 1, false);
  Key(VK_SPACE);
  ASSERT_TRUE(e2e::WaitFor([&] { return !::IsWindow(exitPrompt); })) << "Cancel did not close the prompt";
  EXPECT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == 1001; })) << "focus on " << FocusedId(m_main);
  EXPECT_FALSE(m_app.WaitForExit(0));

  ExpectNames(m_main, {{1001, L"Close", L"\x5173\x95ED"}, {1004, L"Network Adapter", L"\x7F51\x7EDC\x9002\x914D\x5668"}});
  ExpectNames(page, {{1005, L"Wireless network adapter", L"\x65E0\x7EBF\x7F51\x7EDC\x9002\x914D\x5668"},
                     {1004, L"Network Adapter 2", L"\x7F51\x7EDC\x9002\x914D\x5668 2"},
                     {1006, L"Install Now", L"\x7ACB\x5373\x5B89\x88C5"},
                     {1007, L"Select the installation directory", L"\x9009\x62E9\x5B89\x88C5\x76EE\x5F55"},
                     {1008, L"Accept the agreement", L"\x63A5\x53D7\x8BB8\x53EF\x534F\x8BAE"},
                     {1009, L"Accept the agreement", L"\x63A5\x53D7\x8BB8\x53EF\x534F\x8BAE"}});

  // Install Now by keyboard with no adapter present: the notice, focused on OK, and the focus
  // back on Install Now when it closes.
  TabWalk(m_main, 1, false);
  ASSERT_EQ(FocusedId(m_main), 1006);
  Key(VK_SPACE);
  HWND notice = WaitForPrompt(m_app.Pid(), m_main);
  ASSERT_TRUE(notice) << "no notice";
  ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(notice) == 1011; })) << "focus on " << FocusedId(notice);
  EXPECT_EQ(TabWalk(notice, 2, false), (std::vector<int>{1001, 1011}));
  ExpectNames(notice, {{1001, L"Close", L"\x5173\x95ED"},
                       {1011, L"OK", L"\x786E\x5B9A"},
                       {1017, L"Please insert the network adapter!",
                        L"\x8BF7\x63D2\x5165\x7F51\x7EDC\x9002\x914D\x5668\xFF01"}});
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_TRUE(::IsWindowVisible(notice)) << "Enter and Escape do nothing";
  Key(VK_SPACE);
  ASSERT_TRUE(e2e::WaitFor([&] { return !::IsWindow(notice); })) << "OK did not close the notice";
  EXPECT_TRUE(e2e::WaitFor([&] { return FocusedId(m_main) == 1006; })) << "focus on " << FocusedId(m_main);
}

// A whole install and removal with the keyboard alone: the focus on the status text while the
// engine works (so it is read out), on Done when it appears, and on the removal page's main action.
TEST(KeyboardRun, InstallAndRemovalFollowTheFocus) {
  ::CoInitialize(nullptr);
  e2e::CScratchPackage package;
  ASSERT_TRUE(package.WriteFile(L"Setting\\HWID.ini", "ROOT\\WINE\\WINEBUS\r\n"));
  ASSERT_TRUE(package.WriteFile(L"Setup\\setup_behaviour.ini", "[behaviour]\r\nmode=normal\r\nduration_ms=1500\r\n"));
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
      {"install", 1006, {1007, 1008, 1009, 1001, 1006},
       {1013, L"Installing...", L"\x6B63\x5728\x5B89\x88C5..."}, {1015, L"Done", L"\x5B8C\x6210"},
       L"keyboard_focus_done"},
      {"removal", 1015, {1001, 1019, 1015},
       {1022, L"Uninstalling...", L"\x6B63\x5728\x5378\x8F7D..."}, {1021, L"Uninstall Done", L"\x5378\x8F7D\x5B8C\x6210"},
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

    Key(VK_SPACE);
    ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(main) == step.status.id; })) << "focus on " << FocusedId(main);
    HWND page = PageOf(main, step.status.id);
    ASSERT_TRUE(page);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, step.done.id)));
    ExpectNames(page, {step.status});

    ASSERT_TRUE(e2e::WaitFor([&] { return FocusedId(main) == step.done.id; }, 20000)) << "focus on " << FocusedId(main);
    ExpectNames(page, {step.done});
    EXPECT_EQ(TabWalk(main, 2, false), (std::vector<int>{1001, step.done.id}));
    EXPECT_TRUE(e2e::SaveScreenshot(main, step.shot));
    Key(VK_SPACE);
    EXPECT_TRUE(app.WaitForExit(10000)) << "Done did not end the program";
    // Done started the product; it has no part in what follows.
    ::Sleep(500);
    TerminateProcessByName(L"KorbiNet.exe");
  }
  ::CoUninitialize();
}

}  // namespace
