// Starting the program from its package folder: the main window and its title, the single
// instance, and the DLL search order.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

constexpr DWORD kStartTimeout = 15000;

bool IsInk(COLORREF c) { return GetRValue(c) < 120 && GetGValue(c) < 120 && GetBValue(c) < 120; }
bool IsOrange(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) >= 60 && GetGValue(c) <= 170 && GetBValue(c) < 100; }

// Checks what a user sees of the main window and saves it as <name>.png: the title label's
// text is drawn, dark, from the label's left edge; with the skin, the product mark (the orange
// tile centred at (24, 21) of the 430 x 300 background) sits where the stretched background
// puts it, left of the title.
void CheckAndSaveMainWindow(HWND window, bool skinned, const std::wstring& name) {
  SCOPED_TRACE(testing::Message() << "screenshot " << std::string(name.begin(), name.end()));
  EXPECT_TRUE(drive::WaitForPaint(window));
  e2e::CWindowPixels shot(window);
  ASSERT_GT(shot.Width(), 0);
  EXPECT_TRUE(shot.Save(name));

  RECT windowRect{}, label{};
  ::GetWindowRect(window, &windowRect);
  ::GetWindowRect(::GetDlgItem(window, IDC_LBL_TITLE), &label);
  ::OffsetRect(&label, -windowRect.left, -windowRect.top);
  RECT ink{};
  EXPECT_GE(shot.Count(label, &IsInk, &ink), 30) << "the title label shows no text";
  EXPECT_LE(ink.left, label.left + 6) << "the title does not start at the label's left edge";

  if (!skinned) return;
  const int width = shot.Width(), height = shot.Height();
  const RECT expected{14 * width / 430, 11 * height / 300, 34 * width / 430, 31 * height / 300};
  // Below the orange stripe along the top edge, left of the title text.
  const RECT search{0, 9 * height / 300, 60 * width / 430, 37 * height / 300};
  RECT mark{};
  EXPECT_GT(shot.Count(search, &IsOrange, &mark), 150) << "no product mark";
  EXPECT_NEAR(mark.left, expected.left, 3);
  EXPECT_NEAR(mark.top, expected.top, 3);
  EXPECT_NEAR(mark.right, expected.right, 3);
  EXPECT_NEAR(mark.bottom, expected.bottom, 3);
}

TEST(Startup, MainWindowTitleComesFromTheSettings) {
  struct Case {
    const char* settings;  // null: the package's own Setting.ini
    const wchar_t* title;
    const wchar_t* shot;
  };
  const Case cases[] = {
      {nullptr, L"Morva_KorbiNet_Setup", L"startup_default"},
      {"[Setting]\r\nregister_company=Alpha\r\nregister_product=Beta\r\n", L"Alpha_Beta_Setup", L"startup_alpha_beta"},
  };
  for (const Case& c : cases) {
    e2e::CScratchPackage package;
    if (c.settings) {
      ASSERT_TRUE(package.WriteFile(L"Setting\\Setting.ini", c.settings));
    }
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Start(package.Exe()));
    HWND window = app.WaitForWindow(L"_Setup", kStartTimeout);
    ASSERT_TRUE(window) << "no main window";
    EXPECT_EQ(e2e::WindowText(window), c.title);
    // The window is borderless, sits on the taskbar and has a system menu.
    LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    CheckAndSaveMainWindow(window, true, c.shot);
  }
}

// Wine takes the system locale from LC_ALL when a process starts, and the program inherits this
// test's: the test command runs this case once per locale (see CMakeLists.txt).
TEST(StartupLanguage, TextsFollowTheSystemLanguage) {
  WORD language = LANGIDFROMLCID(::GetSystemDefaultLCID());
  // Chinese (PRC) is listed in the demo's Language.ini; anything else shows English.
  const wchar_t* expected = language == 0x0804 ? L"\x7F51\x7EDC\x9002\x914D\x5668" : L"Network Adapter";
  e2e::CScratchPackage package;
  e2e::CAppProcess app;
  ASSERT_TRUE(app.Start(package.Exe()));
  HWND window = app.WaitForWindow(L"_Setup", kStartTimeout);
  ASSERT_TRUE(window);
  EXPECT_EQ(e2e::WindowText(window), L"Morva_KorbiNet_Setup") << "the title is never translated";
  EXPECT_EQ(e2e::WindowText(::GetDlgItem(window, IDC_LBL_TITLE)), expected) << "language " << language;
  CheckAndSaveMainWindow(window, true, L"startup_language_" + std::to_wstring(language));
}

TEST(Startup, StartsWithoutSkinSettingsOrLanguages) {
  e2e::CScratchPackage package;
  for (const wchar_t* folder : {L"Skin", L"Setting", L"Languages"})
    ASSERT_TRUE(e2e::DeleteTree(package.Dir() + folder)) << "could not remove the folder";
  e2e::CAppProcess app;
  ASSERT_TRUE(app.Start(package.Exe()));
  HWND window = app.WaitForWindow(L"_Setup", kStartTimeout);
  ASSERT_TRUE(window) << "no main window without the package files";
  EXPECT_EQ(e2e::WindowText(window), L"Morva_KorbiNet_Setup");
  EXPECT_EQ(e2e::WindowText(::GetDlgItem(window, IDC_LBL_TITLE)), L"Network Adapter");
  CheckAndSaveMainWindow(window, false, L"startup_bare");
  // The log says what stood in for the missing files.
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::string log = drive::ReadFile(std::wstring(temp) + L"Morva_KorbiNet_Setup.log");
  EXPECT_NE(log.find("Setting\\Setting.ini (not found: built-in defaults)\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" (not found: English texts)\r\n"), std::string::npos) << log;
}

TEST(Startup, SecondStartEndsAtOnceWithoutAWindow) {
  e2e::CScratchPackage package;
  // The switches turned on: a quiet second start keeps to the rule too.
  ::WritePrivateProfileStringW(L"Setting", L"unattended_switches", L"1", (package.Dir() + L"Setting\\Setting.ini").c_str());
  e2e::CAppProcess first;
  ASSERT_TRUE(first.Start(package.Exe()));
  HWND window = first.WaitForWindow(L"_Setup", kStartTimeout);
  ASSERT_TRUE(window);
  ASSERT_TRUE(drive::WaitForPaint(window));
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring logPath = std::wstring(temp) + L"Morva_KorbiNet_Setup.log";
  const std::string firstLog = drive::ReadFile(logPath);
  ASSERT_FALSE(firstLog.empty()) << "the first run writes its log";

  for (const wchar_t* arguments : {L"", L"/quiet", L"/passive -u"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(arguments)));
    e2e::CAppProcess second;
    ASSERT_TRUE(second.Start(package.Exe(), arguments));
    DWORD code = 99;
    bool showed = true;
    EXPECT_TRUE(second.WatchUntilExit(kStartTimeout, &code, &showed)) << "second instance still running";
    EXPECT_EQ(code, 1618u) << "another copy runs";
    EXPECT_FALSE(showed) << "the second start showed a window";
    EXPECT_TRUE(drive::ReadFile(logPath) == firstLog) << "the first run's log was touched";
  }
  // The first one is undisturbed.
  EXPECT_FALSE(first.WaitForExit(0));
  EXPECT_TRUE(::IsWindowVisible(window));
}

TEST(Startup, DllsPlantedBesideTheProgramAreNotLoaded) {
  std::wstring probe = e2e::FromUnixPath(PLANTED_DLL);
  e2e::CScratchPackage package;
  // The libraries the program loads on demand, under their own names. (msimg32 is left out:
  // the system's theme library imports it while the process starts, before any of our code.)
  const wchar_t* planted[] = {L"riched20.dll", L"gdiplus.dll"};
  for (const wchar_t* name : planted)
    ASSERT_TRUE(::CopyFileW(probe.c_str(), (package.Dir() + name).c_str(), FALSE));

  // The probe does announce itself when it is loaded.
  std::wstring control = package.Dir() + L"probe_control.dll";
  ASSERT_TRUE(::CopyFileW(probe.c_str(), control.c_str(), FALSE));
  HMODULE loaded = ::LoadLibraryW(control.c_str());
  ASSERT_TRUE(loaded);
  ::FreeLibrary(loaded);
  ASSERT_TRUE(package.Exists(L"probe_control.dll.loaded"));

  // Wine would take its own built-in copies first; for this program, make it prefer files on
  // disk as Windows does, so only the program's search order stands between the two.
  const wchar_t* kOverrides = L"Software\\Wine\\AppDefaults\\Application.exe\\DllOverrides";
  HKEY overrides = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kOverrides, 0, nullptr, 0, KEY_WRITE, nullptr, &overrides, nullptr),
            ERROR_SUCCESS);
  for (const wchar_t* name : {L"riched20", L"gdiplus"})
    ::RegSetValueExW(overrides, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"native,builtin"), 30);
  ::RegCloseKey(overrides);
  e2e::CAppProcess app;
  ASSERT_TRUE(app.Start(package.Exe()));
  HWND window = app.WaitForWindow(L"_Setup", kStartTimeout);
  ASSERT_TRUE(window);
  // The first paint draws the skin's images, which loads the image library: only then has the
  // program looked for every library it uses here.
  EXPECT_TRUE(drive::WaitForPaint(window));
  std::vector<std::wstring> modules = drive::ModulesOf(app.Pid());
  app.Kill();
  for (const wchar_t* name : planted) {
    const std::wstring file = std::wstring(L"\\") + name;
    const auto loaded = std::find_if(modules.begin(), modules.end(), [&](const std::wstring& path) {
      return path.size() >= file.size() && ::lstrcmpiW(path.c_str() + path.size() - file.size(), file.c_str()) == 0;
    });
    EXPECT_TRUE(loaded != modules.end()) << "the program did not load " << drive::Utf8(name) << " at all";
  }
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kOverrides);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Application.exe");
  for (const wchar_t* name : planted)
    EXPECT_FALSE(package.Exists(std::wstring(name) + L".loaded")) << "loaded the planted " << name;
}

}  // namespace
