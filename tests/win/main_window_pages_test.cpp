// The main window hosting its pages, its ways out through the exit prompt, and its
// notification-area icon: the real window run modally here, driven step by step from a timer.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ApplicationApp.h"
#include "Driving.h"
#include "driver/ApplicationDlg.h"
#include "framework/Handles.h"
#include "lang/OperateLanguage.h"

namespace {

using Step = std::function<void(CApplicationDlg&)>;

CApplicationDlg* g_dlg = nullptr;
std::vector<Step> g_steps;
size_t g_next = 0;

void CALLBACK RunNextStep(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_dlg || !g_dlg->m_hWnd) return;
  if (g_next >= g_steps.size()) {
    // The script did not end the run: end it so the test reports instead of hanging.
    ADD_FAILURE() << "the run was still going after the last step";
    g_dlg->EndDialog(-5);
    return;
  }
  // Advance first: a step may enter a modal loop in which the next steps run.
  g_steps[g_next++](*g_dlg);
}

// Runs the main window in `mode` as the program does; each step runs 150 ms after the one
// before. Returns the modal result.
INT_PTR RunScript(int mode, std::vector<Step> steps) {
  const int savedMode = theApp.m_nRunMode;
  theApp.m_nRunMode = mode;
  g_steps = std::move(steps);
  g_next = 0;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 150, &RunNextStep);
  INT_PTR result = RunMainWindow([](CApplicationDlg& dlg) { g_dlg = &dlg; });
  ::KillTimer(nullptr, timer);
  g_dlg = nullptr;
  theApp.m_nRunMode = savedMode;
  return result;
}

BOOL CALLBACK CollectOwned(HWND window, LPARAM lParam) {
  auto* found = reinterpret_cast<std::vector<HWND>*>(lParam);
  if (g_dlg && ::GetWindow(window, GW_OWNER) == g_dlg->m_hWnd && ::IsWindowVisible(window)) found->push_back(window);
  return TRUE;
}

// The visible pop-ups the main window owns (its prompts).
std::vector<HWND> OpenPrompts() {
  std::vector<HWND> found;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The one open exit prompt: it has the question and the OK and Cancel buttons.
HWND ExitPrompt() {
  std::vector<HWND> prompts = OpenPrompts();
  if (prompts.size() != 1) return nullptr;
  return ::GetDlgItem(prompts[0], 1010) && ::GetDlgItem(prompts[0], 1012) ? prompts[0] : nullptr;
}

void Click(HWND dlg, int id) { ::SendMessageW(::GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

POINT OriginIn(HWND parent, HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top};
}

TEST(MainWindowPages, FirstPageOfTheRunMode) {
  const struct {
    int mode;
    bool selectShown;
  } cases[] = {{RUN_MODE_INSTALL, true}, {RUN_MODE_UNINSTALL, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    INT_PTR result = RunScript(c.mode, {[&](CApplicationDlg& dlg) {
      ASSERT_TRUE(dlg.m_pSelectDlg && dlg.m_pProcessDlg && dlg.m_pUninstallSelectDlg && dlg.m_pUninstallProcessDlg);
      EXPECT_EQ(dlg.m_pSelectDlg->IsWindowVisible() != FALSE, c.selectShown);
      EXPECT_EQ(dlg.m_pUninstallSelectDlg->IsWindowVisible() != FALSE, !c.selectShown);
      const std::vector<CTPageDialog*> pages{dlg.m_pSelectDlg.get(), dlg.m_pProcessDlg.get(),
                                             dlg.m_pUninstallSelectDlg.get(), dlg.m_pUninstallProcessDlg.get()};
      for (CTPageDialog* page : pages) {
        EXPECT_EQ(::GetParent(page->m_hWnd), dlg.m_hWnd);
        POINT at = OriginIn(dlg.m_hWnd, page->m_hWnd);
        EXPECT_EQ(at.x, 1);
        EXPECT_EQ(at.y, 38);
      }
      // Both progress pages hidden, already in their finished look.
      for (CProgressPage* page : {static_cast<CProgressPage*>(dlg.m_pProcessDlg.get()),
                                  static_cast<CProgressPage*>(dlg.m_pUninstallProcessDlg.get())}) {
        EXPECT_FALSE(page->IsWindowVisible());
        EXPECT_TRUE(page->m_btnDone.GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(page->m_lblStatus.GetStyle() & WS_VISIBLE);
      }
      dlg.EndDialog(IDOK);
    }});
    EXPECT_EQ(result, IDOK);
  }
}

// The step chooses what happens and the operation only which pages: 1 the install pages, any
// other value the uninstall pages; a step that is neither finished nor close begins the work.
TEST(MainWindowPages, SetupStepsChooseThePagesAndTheLook) {
  const struct {
    const char* name;
    WPARAM operation;
    LPARAM step;
    bool install;   // the install pages are the ones switched
    bool finished;  // the finished look, not the working one
  } cases[] = {
      {"install finished", 1, 3, true, true},
      {"operation 0 is a removal", 0, 3, false, true},
      {"operation 7 is a removal", 7, 3, false, true},
      {"step 5 begins an install", 1, 5, true, false},
      {"step 2 begins a removal", 2, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool checked = false;
    INT_PTR result = RunScript(c.install ? RUN_MODE_INSTALL : RUN_MODE_UNINSTALL, {
        [&](CApplicationDlg& dlg) {
          // A worker that begins finds no engine in the test's folder: the stop at the end ends it.
          dlg.SendMessage(WM_SETUP_STEP, c.operation, c.step);
          CTPageDialog* offer = c.install ? static_cast<CTPageDialog*>(dlg.m_pSelectDlg.get())
                                          : dlg.m_pUninstallSelectDlg.get();
          CProgressPage* progress = c.install ? static_cast<CProgressPage*>(dlg.m_pProcessDlg.get())
                                              : dlg.m_pUninstallProcessDlg.get();
          EXPECT_FALSE(offer->IsWindowVisible());
          EXPECT_TRUE(progress->IsWindowVisible());
          EXPECT_EQ((progress->m_btnDone.GetStyle() & WS_VISIBLE) != 0, c.finished);
          EXPECT_EQ((progress->m_lblStatus.GetStyle() & WS_VISIBLE) != 0, !c.finished);
          EXPECT_EQ(static_cast<bool>(c.install ? dlg.m_hInstallThread : dlg.m_hUninstallThread), !c.finished);
          checked = true;
          // Close ends the run with OK whatever the operation says.
          dlg.PostMessage(WM_SETUP_STEP, 9, 4);
        },
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, IDOK);
  }
}

// Each way out opens the exit prompt; Cancel leaves the run as it was, OK ends it with 1.
TEST(MainWindowPages, EveryWayOutAsksFirst) {
  const struct {
    const char* name;
    std::function<void(CApplicationDlg&)> leave;
  } ways[] = {
      {"close message", [](CApplicationDlg& dlg) { dlg.PostMessage(WM_CLOSE); }},
      {"system close command", [](CApplicationDlg& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE); }},
      {"close button", [](CApplicationDlg& dlg) { ::PostMessageW(dlg.GetDlgItem(1001), BM_CLICK, 0, 0); }},
      {"tray menu Exit", [](CApplicationDlg& dlg) { dlg.PostMessage(WM_COMMAND, ID_TRAY_EXIT); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    bool cancelledKeptRun = false;
    INT_PTR result = RunScript(RUN_MODE_INSTALL, {
        way.leave,
        [](CApplicationDlg&) {
          HWND prompt = ExitPrompt();
          ASSERT_TRUE(prompt);
          EXPECT_FALSE(::IsWindowEnabled(g_dlg->m_hWnd)) << "the prompt is modal over the main window";
          Click(prompt, 1012);
        },
        [&](CApplicationDlg& dlg) {
          cancelledKeptRun = dlg.IsWindowVisible() && OpenPrompts().empty() && dlg.m_pSelectDlg->IsWindowVisible();
          way.leave(dlg);
        },
        [](CApplicationDlg&) {
          HWND prompt = ExitPrompt();
          ASSERT_TRUE(prompt);
          Click(prompt, 1011);
        },
    });
    EXPECT_TRUE(cancelledKeptRun);
    EXPECT_EQ(result, IDOK);
  }
}

TEST(MainWindowPages, SecondWayOutBringsTheOpenPromptForward) {
  size_t promptsAfterSecond = 0;
  INT_PTR result = RunScript(RUN_MODE_INSTALL, {
      [](CApplicationDlg& dlg) { dlg.PostMessage(WM_CLOSE); },
      [](CApplicationDlg& dlg) {
        ASSERT_TRUE(ExitPrompt());
        dlg.PostMessage(WM_COMMAND, ID_TRAY_EXIT);
        dlg.PostMessage(WM_CLOSE);
      },
      [&](CApplicationDlg&) {
        promptsAfterSecond = OpenPrompts().size();
        HWND prompt = ExitPrompt();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(::GetForegroundWindow(), prompt);
        Click(prompt, 1011);
      },
  });
  EXPECT_EQ(promptsAfterSecond, 1u);
  EXPECT_EQ(result, IDOK);
}

// A catalogue file in the temporary folder holding one translation of "Network Adapter".
std::wstring WriteTipCatalogue(const std::wstring& translation) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"tray_tip_" + std::to_wstring(::GetCurrentProcessId()) + L".lng";
  const std::wstring text = L"\uFEFF[ProgramOutStr]\r\nNetwork Adapter=" + translation + L"\r\n";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  ::CloseHandle(file);
  return path;
}

TEST(MainWindowPages, TrayIconRecord) {
  const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
  const struct {
    const char* name;
    const wchar_t* catalogue;  // null: none
    std::wstring translation;
    std::wstring tip;
  } cases[] = {
      {"no catalogue", nullptr, L"", L"Network Adapter"},
      {"translated", L"zh", L"\u7F51\u7EDC\u9002\u914D\u5668", L"\u7F51\u7EDC\u9002\u914D\u5668"},
      {"longer than 63: kept whole", L"long", std::wstring(100, L'n'), std::wstring(100, L'n')},
      {"beyond the record: no half pair", L"longer", std::wstring(126, L'n') + pair + L"tail",
       std::wstring(126, L'n')},
  };
  const std::wstring savedCatalogue = g_strLanguageFile;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring catalogue = c.catalogue ? WriteTipCatalogue(c.translation) : L"";
    g_strLanguageFile = catalogue;
    INT_PTR result = RunScript(RUN_MODE_INSTALL, {[&](CApplicationDlg& dlg) {
      const NOTIFYICONDATAW& icon = dlg.m_trayIcon;
#ifndef _WIN64
      EXPECT_EQ(icon.cbSize, 956u);
#endif
      EXPECT_EQ(icon.hWnd, dlg.m_hWnd);
      EXPECT_EQ(icon.uFlags, 7u);
      EXPECT_EQ(icon.uCallbackMessage, 1124u);
      EXPECT_EQ(icon.hIcon, dlg.m_hIcon);
      EXPECT_EQ(std::wstring(icon.szTip), c.tip);
      dlg.EndDialog(IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    if (!catalogue.empty()) ::DeleteFileW(catalogue.c_str());
  }
  g_strLanguageFile = savedCatalogue;
}

TEST(MainWindowPages, TrayClicks) {
  std::wstring item;
  bool hiddenAfterSingleClick = false, shownAfterDoubleClick = false;
  INT_PTR result = RunScript(RUN_MODE_INSTALL, {
      [&](CApplicationDlg& dlg) {
        dlg.ShowWindow(SW_HIDE);
        for (LPARAM mouse : {LPARAM(WM_LBUTTONDOWN), LPARAM(WM_LBUTTONUP), LPARAM(WM_RBUTTONDOWN)})
          dlg.SendMessage(WM_TRAY_NOTIFY, IDR_MAINFRAME, mouse);
        hiddenAfterSingleClick = !dlg.IsWindowVisible();
        dlg.SendMessage(WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_LBUTTONDBLCLK);
        shownAfterDoubleClick = dlg.IsWindowVisible() != FALSE;
      },
      // Opens the menu, which stays open for the next step.
      [](CApplicationDlg& dlg) { dlg.PostMessage(WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_RBUTTONUP); },
      [&](CApplicationDlg&) {
        HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
        ASSERT_TRUE(menuWindow) << "the tray menu is open";
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        ASSERT_TRUE(menu);
        EXPECT_EQ(::GetMenuItemCount(menu), 1);
        EXPECT_EQ(::GetMenuItemID(menu, 0), static_cast<UINT>(ID_TRAY_EXIT));
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
        item = text;
        // Choose the one item with the keyboard.
        ::PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
      },
      [](CApplicationDlg&) {
        EXPECT_FALSE(::FindWindowW(L"#32768", nullptr) && ::IsWindowVisible(::FindWindowW(L"#32768", nullptr)))
            << "the menu has closed";
        HWND prompt = ExitPrompt();
        ASSERT_TRUE(prompt) << "Exit leads to the exit prompt";
        Click(prompt, 1011);
      },
  });
  EXPECT_TRUE(hiddenAfterSingleClick);
  EXPECT_TRUE(shownAfterDoubleClick);
  EXPECT_EQ(item, L"Exit");
  EXPECT_EQ(result, IDOK);
}

std::wstring TextOf(HWND dlg, int id) {
  wchar_t text[256] = {};
  ::GetWindowTextW(::GetDlgItem(dlg, id), text, 256);
  return text;
}

// A failed run goes back to the page it began from, for the user to try again.
TEST(MainWindowPages, RetryStepShowsTheOfferPageAgain) {
  for (int mode : {RUN_MODE_INSTALL, RUN_MODE_UNINSTALL}) {
    SCOPED_TRACE(mode);
    const bool install = mode == RUN_MODE_INSTALL;
    INT_PTR result = RunScript(mode, {[&](CApplicationDlg& dlg) {
      CTPageDialog* offer = install ? static_cast<CTPageDialog*>(dlg.m_pSelectDlg.get()) : dlg.m_pUninstallSelectDlg.get();
      CTPageDialog* progress =
          install ? static_cast<CTPageDialog*>(dlg.m_pProcessDlg.get()) : dlg.m_pUninstallProcessDlg.get();
      offer->ShowWindow(SW_HIDE);
      progress->ShowWindow(SW_SHOW);
      dlg.SendMessage(WM_SETUP_STEP, install ? SETUP_OP_INSTALL : SETUP_OP_UNINSTALL, STEP_RETRY);
      EXPECT_TRUE(offer->IsWindowVisible());
      EXPECT_FALSE(progress->IsWindowVisible());
      dlg.EndDialog(IDOK);
    }});
    EXPECT_EQ(result, IDOK);
  }
}

// The session is ending: a finished step that a worker sends inside its stop allowance changes
// no page and loads no animation.
TEST(MainWindowPages, FinishedStepWhileTheSessionEndsDoesNoUiWork) {
  INT_PTR result = RunScript(RUN_MODE_INSTALL, {[&](CApplicationDlg& dlg) {
    dlg.EndWithSession(0);
    dlg.SendMessage(WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_FINISHED);
    EXPECT_FALSE(dlg.m_pProcessDlg->IsWindowVisible());
    EXPECT_TRUE(dlg.m_pSelectDlg->IsWindowVisible());
  }});
  EXPECT_EQ(result, IDOK);
}

// The engine asked for a restart: Done ends the run through the restart prompt, in the exit
// prompt's look. "Now" asks the system for the restart (here the probe's file takes the call),
// "Later" and the close button leave the computer alone.
TEST(MainWindowPages, RestartPromptAfterDone) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring probe = std::wstring(temp) + L"restart_probe_" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
  ::SetEnvironmentVariableW(L"INSTALLUI_RESTART_PROBE", probe.c_str());
  const struct {
    const char* name;
    int button;
    bool restarted;
  } cases[] = {{"now", IDC_BTN_OK, true}, {"later", IDC_BTN_EXIT_CANCEL, false}, {"close button", IDC_BTN_CLOSE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileW(probe.c_str());
    INT_PTR result = RunScript(RUN_MODE_INSTALL, {
        [&](CApplicationDlg& dlg) {
          dlg.m_bRestartNeeded = true;
          dlg.SendMessage(WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_CLOSE);  // the prompt's loop runs the next steps
        },
        [&](CApplicationDlg&) {
          HWND prompt = ExitPrompt();
          ASSERT_TRUE(prompt);
          EXPECT_EQ(TextOf(prompt, IDC_LBL_EXIT_QUESTION), L"Restart the computer now?");
          EXPECT_EQ(TextOf(prompt, IDC_BTN_OK), L"Now");
          EXPECT_EQ(TextOf(prompt, IDC_BTN_EXIT_CANCEL), L"Later");
          if (c.button == IDC_BTN_OK) {
            drive::CPixels shot(prompt, drive::Area::Client);
            const std::wstring dir = drive::FromUnixPath(SCREENSHOT_DIR);
            ::CreateDirectoryW(dir.c_str(), nullptr);
            shot.Save(dir + L"\\restart_prompt.png");
          }
          Click(prompt, c.button);
        },
    });
    EXPECT_EQ(result, IDOK);
    std::string line;
    {
      fw::CFileHandle file(::CreateFileW(probe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
      char bytes[128] = {};
      DWORD read = 0;
      if (file) ::ReadFile(file.Get(), bytes, sizeof(bytes) - 1, &read, nullptr);
      line.assign(bytes, read);
    }
    EXPECT_EQ(line, c.restarted ? "ExitWindowsEx(EWX_REBOOT, 0x80040002)\r\n" : "");
  }
  ::DeleteFileW(probe.c_str());
  ::SetEnvironmentVariableW(L"INSTALLUI_RESTART_PROBE", nullptr);
}

}  // namespace
