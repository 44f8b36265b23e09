// The gallery's progress pages, from the real program driven with the mouse through an install
// and a removal: each page at work and finished, in the system's language, with what the user
// sees in each look checked on the screen. The engine is made slow (its behaviour file) so the
// working look stays long enough to be seen and shot.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "E2eSupport.h"
#include "ScreenCheck.h"

namespace {

constexpr DWORD kEngineTimeout = 30000;

const char* const kWineAdapter = "ROOT\\WINE\\WINEBUS\r\n";
// Long enough for the working look to be shot, short enough for a quick test.
const char* const kSlowEngine = "[behaviour]\r\nmode=normal\r\nduration_ms=4000\r\n";

std::wstring Language() { return LANGIDFROMLCID(::GetSystemDefaultLCID()) == 0x0804 ? L"zh" : L"en"; }

// The status text's black (51, 51, 51) and its anti-aliased edges on the white page.
bool DarkText(COLORREF c) { return GetRValue(c) < 140 && GetGValue(c) < 140 && GetBValue(c) < 140; }
// Done's orange outline and text (253, 79, 0).
bool Orange(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 170 && GetBValue(c) < 120; }

// `control`'s rectangle in the coordinates of the main window's screenshot.
RECT InMain(HWND main, HWND control) {
  RECT window{}, rect{};
  ::GetWindowRect(main, &window);
  ::GetWindowRect(control, &rect);
  ::OffsetRect(&rect, -window.left, -window.top);
  return rect;
}

// What one progress page shows in one look: shot, then checked on the same pixels.
void ShootAndCheck(HWND main, HWND page, int statusId, int doneId, bool finished, const wchar_t* name) {
  SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
  ::Sleep(500);  // the animation's first frames
  HWND status = ::GetDlgItem(page, statusId);
  HWND done = ::GetDlgItem(page, doneId);
  e2e::CWindowPixels pixels(main);
  EXPECT_TRUE(pixels.Save(std::wstring(L"gallery_") + name + L"_" + Language()));
  e2e::CheckScreenAgainstReference(main, pixels, name + (L"_" + Language()));
  EXPECT_EQ(e2e::Visible(done), finished);
  EXPECT_EQ(e2e::Visible(status), !finished);

  // The status row across the whole page: its text drawn whole inside the status control while
  // at work, and nothing there once finished.
  const RECT statusRect = InMain(main, status);
  const RECT pageRect = InMain(main, page);
  const RECT row{pageRect.left, statusRect.top, pageRect.right, statusRect.bottom};
  RECT box{};
  const int text = pixels.Count(row, &DarkText, &box);
  if (finished) {
    EXPECT_EQ(text, 0) << "no status text in the finished look";
  } else {
    EXPECT_GT(text, 20) << "the status text is drawn";
    EXPECT_GT(box.left, statusRect.left) << "the status text fits its control";
    EXPECT_LT(box.right, statusRect.right) << "the status text fits its control";
  }
  const int orange = pixels.Count(InMain(main, done), &Orange);
  if (finished)
    EXPECT_GT(orange, 50) << "Done is drawn";
  else
    EXPECT_EQ(orange, 0) << "no Done button at work";
}

// Leaves the machine without the demo product whatever the test did: no record value, no
// product folder, no running product program.
class CProductCleanup {
 public:
  explicit CProductCleanup(const std::wstring& package) {
    const std::wstring ini = package + L"Setting\\Setting.ini";
    m_key = L"Software\\" + Setting(ini, L"register_company") + L"\\" + Setting(ini, L"register_product");
    m_value = Setting(ini, L"register_install_dir");
    m_program = Setting(ini, L"program_name");
  }
  ~CProductCleanup() {
    StopProgram();
    wchar_t dir[MAX_PATH] = {};
    DWORD size = sizeof(dir) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, m_key.c_str(), m_value.c_str(), RRF_RT_REG_SZ, nullptr, dir, &size) ==
        ERROR_SUCCESS) {
      if (std::wstring(dir).size() > 3) e2e::DeleteTree(dir);
      HKEY key = nullptr;
      if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, m_key.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        ::RegDeleteValueW(key, m_value.c_str());
        ::RegCloseKey(key);
      }
    }
  }
  const std::wstring& Program() const { return m_program; }
  void StopProgram() const {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
      if (::lstrcmpiW(entry.szExeFile, (m_program + L".exe").c_str()) == 0)
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
          ::TerminateProcess(process, 0);
          ::WaitForSingleObject(process, 5000);
          ::CloseHandle(process);
        }
    ::CloseHandle(snapshot);
  }

 private:
  static std::wstring Setting(const std::wstring& ini, const wchar_t* key) {
    wchar_t value[260] = {};
    ::GetPrivateProfileStringW(L"Setting", key, L"", value, 260, ini.c_str());
    return value;
  }
  std::wstring m_key, m_value, m_program;
};

// A visible top-level window titled `title`, of any process.
HWND FindShownWindow(const std::wstring& title) {
  HWND found = ::FindWindowW(nullptr, title.c_str());
  return e2e::Visible(found) ? found : nullptr;
}

TEST(Gallery, ProgressPagesAtWorkAndFinished) {
  e2e::CScratchPackage package;
  ASSERT_TRUE(package.WriteFile(L"Setting\\HWID.ini", kWineAdapter));
  ASSERT_TRUE(package.WriteFile(L"Setup\\setup_behaviour.ini", kSlowEngine));
  CProductCleanup cleanup(package.Dir());

  {
    SCOPED_TRACE("install");
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Start(package.Exe()));
    HWND main = app.WaitForWindow(L"_Setup", e2e::kStartTimeout);
    ASSERT_TRUE(main);
    HWND options = e2e::Page(main, 1006);
    HWND progress = e2e::Page(main, 1013);
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Visible(options); }, e2e::kStepTimeout));
    ::Sleep(300);
    e2e::ClickOn(::GetDlgItem(options, 1006));
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Visible(progress); }, e2e::kStepTimeout));
    ShootAndCheck(main, progress, 1013, 1015, false, L"install_working");
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Visible(::GetDlgItem(progress, 1015)); }, kEngineTimeout));
    ShootAndCheck(main, progress, 1013, 1015, true, L"install_finished");

    e2e::ClickOn(::GetDlgItem(progress, 1015));
    EXPECT_TRUE(app.WaitForExit(e2e::kStepTimeout));
    // Done starts the installed program where the user sees it.
    HWND product = nullptr;
    EXPECT_TRUE(e2e::WaitFor([&] { return (product = FindShownWindow(cleanup.Program())) != nullptr; }, e2e::kStepTimeout))
        << "the installed program's window shows";
    cleanup.StopProgram();
  }
  {
    SCOPED_TRACE("removal");
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Start(package.Exe()));
    HWND main = app.WaitForWindow(L"_Setup", e2e::kStartTimeout);
    ASSERT_TRUE(main);
    HWND confirmation = e2e::Page(main, 1019);
    HWND progress = e2e::Page(main, 1022);
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Visible(confirmation); }, e2e::kStepTimeout)) << "installed: uninstall mode";
    ::Sleep(300);
    e2e::ClickOn(::GetDlgItem(confirmation, 1015));
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Visible(progress); }, e2e::kStepTimeout));
    ShootAndCheck(main, progress, 1022, 1021, false, L"uninstall_working");
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Visible(::GetDlgItem(progress, 1021)); }, kEngineTimeout));
    ShootAndCheck(main, progress, 1022, 1021, true, L"uninstall_finished");
    e2e::ClickOn(::GetDlgItem(progress, 1021));
    EXPECT_TRUE(app.WaitForExit(e2e::kStepTimeout));
  }
}

}  // namespace
