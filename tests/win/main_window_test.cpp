// The main window run modally in this process, inspected from a timer while its modal loop runs.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "driver/ApplicationDlg.h"
#include "driver_support.h"
#include "framework/Com.h"
#include "framework/Thread.h"

namespace {

std::function<void(HWND)> g_inspect;

void CALLBACK InspectAndClose(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND main = theApp.m_hMainWnd;
  if (g_inspect && main) g_inspect(main);
  // Ends the run directly: closing the window would ask first.
  if (fw::CDialog* dlg = fw::CDialog::FromDialogHandle(main)) dlg->EndDialog(IDOK);
}

// Runs the main window as the program does until the inspection has looked at it; returns the
// modal result.
INT_PTR RunAndInspect(std::function<void(HWND)> inspect) {
  g_inspect = std::move(inspect);
  theApp.m_hMainWnd = nullptr;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 200, &InspectAndClose);
  INT_PTR result = RunMainWindow();
  ::KillTimer(nullptr, timer);
  g_inspect = nullptr;
  return result;
}

std::wstring Text(HWND hWnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hWnd, text, 256);
  return text;
}

TEST(MainWindow, TitleAboutEntryAndHandle) {
  theApp.m_strSetupTitle = L"Alpha_Beta_Setup";
  HWND seen = nullptr;
  INT_PTR result = RunAndInspect([&](HWND main) {
    seen = main;
    EXPECT_EQ(Text(main), L"Alpha_Beta_Setup");
    EXPECT_EQ(Text(::GetDlgItem(main, IDC_LBL_TITLE)), L"Network Adapter");
    // The About entry is the last item of the system menu, after a separator.
    HMENU menu = ::GetSystemMenu(main, FALSE);
    ASSERT_TRUE(menu);
    int count = ::GetMenuItemCount(menu);
    ASSERT_GE(count, 2);
    EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    wchar_t item[64] = {};
    ::GetMenuStringW(menu, count - 1, item, 64, MF_BYPOSITION);
    EXPECT_STREQ(item, L"About Application(&A)...");
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoW(menu, count - 2, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_SEPARATOR);
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(theApp.m_hMainWnd, nullptr) << "the handle outlives the window";
}

TEST(MainWindow, DestroyedOtherwiseEndsTheRunAndClearsTheHandle) {
  INT_PTR result = RunAndInspect([](HWND main) { ::DestroyWindow(main); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(theApp.m_hMainWnd, nullptr);
}

// What the pieces of the main window rely on: the thread in OLE's apartment (the folder
// browser, the shell, the picture loader) and the window as the default owner of prompts.
TEST(MainWindow, RunsInOlesApartmentAsTheApplicationsMainWindow) {
  HRESULT ole = E_FAIL;
  HWND owner = nullptr, main = nullptr;
  RunAndInspect([&](HWND window) {
    main = window;
    ole = ::OleInitialize(nullptr);  // S_FALSE: OLE was entered already
    if (SUCCEEDED(ole)) ::OleUninitialize();
    owner = fw::CWinApp::Current()->MainWindowOfThisThread();
  });
  EXPECT_EQ(ole, S_FALSE);
  EXPECT_EQ(owner, main);
  EXPECT_EQ(fw::CWinApp::Current()->MainWindowOfThisThread(), nullptr) << "still the main window after its run";
  // Left again after the run.
  const HRESULT after = ::OleInitialize(nullptr);
  if (SUCCEEDED(after)) ::OleUninitialize();
  EXPECT_EQ(after, S_OK);
}

// The object goes while its window is still there: the window goes first, through its own
// destruction, so its handle is not left behind for the workers.
TEST(MainWindow, ObjectGoneFirstTakesItsWindowWithIt) {
  HWND window = nullptr;
  {
    CApplicationDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    window = dlg.m_hWnd;
    ASSERT_EQ(theApp.m_hMainWnd, window);
  }
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(theApp.m_hMainWnd, nullptr);
}

// The About box for system commands 16 to 31; it ends with its OK button.
bool g_aboutFound = false;
void CALLBACK PressAboutOk(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND about = ::FindWindowW(nullptr, L"About Application");
  g_aboutFound = about != nullptr;
  if (about) ::PostMessageW(about, WM_COMMAND, IDOK, 0);
}

TEST(MainWindow, SystemCommandsOpenTheAboutBox) {
  for (WPARAM command : {WPARAM(16), WPARAM(31)}) {
    g_aboutFound = false;
    RunAndInspect([&](HWND main) {
      ::SetTimer(nullptr, 0, 200, &PressAboutOk);
      // Returns when the About box has ended.
      ::SendMessageW(main, WM_SYSCOMMAND, command, 0);
      EXPECT_EQ(::FindWindowW(nullptr, L"About Application"), nullptr);
    });
    EXPECT_TRUE(g_aboutFound) << command;
  }
}

// A worker terminated while it held the log's lock. The child run below closes the window, then
// has the worker take the log's lock and wait there for good: the stop terminates it, and the rest
// of the exit must end the process without waiting for that lock again.
CApplicationDlg* g_heldDlg = nullptr;
HANDLE g_takeTheLog = nullptr, g_logTaken = nullptr;

unsigned __stdcall HoldTheLog(void*) {
  RunLog(L"worker line");
  ::WaitForSingleObject(g_takeTheLog, INFINITE);
  RunLogWhileLocked([] {
    ::SetEvent(g_logTaken);
    ::Sleep(INFINITE);
  });
  return 0;
}

void CALLBACK Close(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  g_heldDlg->EndDialog(IDOK);
}

TEST(MainWindowChild, DISABLED_WorkerHeldInTheLogsLock) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_TRUE(::GetEnvironmentVariableW(L"INSTALLUI_HELD_LOG", folder, MAX_PATH));
  ASSERT_TRUE(RunLogOpen(folder, L"held"));
  g_takeTheLog = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_logTaken = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  fw::CComScope com(fw::CComScope::OLE);
  {
    // As the program runs it: the window closes, then the object's end stops the worker.
    CApplicationDlg dlg;
    g_heldDlg = &dlg;
    dlg.m_hInstallThread = fw::StartThread(&HoldTheLog, nullptr);
    ::SetTimer(nullptr, 0, 300, &Close);
    dlg.DoModal();
    // Only now: the window's end logs as well.
    ::SetEvent(g_takeTheLog);
    ASSERT_EQ(::WaitForSingleObject(g_logTaken, 10000), WAIT_OBJECT_0) << "the worker never took the log's lock";
  }
  ADD_FAILURE() << "the process went on after the worker was terminated";
}

TEST(MainWindow, ClosesAndEndsWithAWorkerTerminatedInsideTheLogsLock) {
  const std::wstring folder = drivertest::TempDir() + L"installui_held_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  ::SetEnvironmentVariableW(L"INSTALLUI_HELD_LOG", folder.c_str());
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  HANDLE child = drivertest::Start(
      self, L"--gtest_filter=MainWindowChild.DISABLED_WorkerHeldInTheLogsLock --gtest_also_run_disabled_tests");
  ::SetEnvironmentVariableW(L"INSTALLUI_HELD_LOG", nullptr);
  ASSERT_TRUE(child);
  const DWORD code = drivertest::ExitCodeAfter(child, 45000);
  if (code == STILL_ACTIVE) ::TerminateProcess(child, 1);
  ::CloseHandle(child);
  // Ended by itself, with the run's code so far: nothing was installed, the user left.
  EXPECT_EQ(code, 1602u) << "the process did not end by itself";
  const std::string log = drivertest::ReadText(folder + L"held.log");
  EXPECT_NE(log.find("worker line"), std::string::npos);
  EXPECT_NE(log.find("a worker did not end within 2000 ms and was terminated: the process ends here (exit code "),
            std::string::npos);
  ::DeleteFileW((folder + L"held.log").c_str());
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
