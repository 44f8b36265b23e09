// The wizard pages and prompts built from the program's own templates: their controls and looks,
// the results of the prompts, the licence text, and the adapter check against Wine's devices.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ApplicationApp.h"
#include "controls_support.h"
#include "framework/Com.h"
#include "lang/OperateLanguage.h"
#include "pages/AdapterCheck.h"
#include "pages/ExitDlg.h"
#include "pages/NotifyDlg.h"
#include "pages/ProcessDlg.h"
#include "pages/SelectDlg.h"
#include "pages/UninstallProcessDlg.h"
#include "pages/UninstallSelectDlg.h"
#include "pages/LicenseText.h"
#include "pages/WarrantDlg.h"

using namespace ctltest;

namespace {

// Builds the Windows form of a file in the source tree through Wine's Z: drive, which maps the
// Unix root. Each byte is widened to one character and each '/' becomes '\'. For example, a
// TEST_SOURCE_DIR of "/src/app" with "package/Skin/wifi.png" gives
// "Z:\src\app\package\Skin\wifi.png".
std::wstring SourcePath(const std::string& relative) {
  std::string unix = std::string(TEST_SOURCE_DIR) + "/" + relative;
  std::wstring path = L"Z:";
  for (char c : unix) path += static_cast<wchar_t>(c == '/' ? '\\' : c);
  return path;
}

std::wstring Skin(const char* name) { return SourcePath(std::string("package/Skin/") + name); }

// Reads at most 511 characters; a longer window text is cut, and a failed read leaves the zeroed
// buffer, so the result is empty.
std::wstring Text(HWND hWnd) {
  wchar_t text[512] = {};
  ::GetWindowTextW(hWnd, text, 512);
  return text;
}

// Sizes the buffer from the reported length plus one for the terminator, then trims to what
// GetWindowTextW actually copied. The reported length can be larger than the copied text, and a
// failed or empty read gives an empty string.
std::wstring RichText(HWND edit) {
  int length = ::GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = ::GetWindowTextW(edit, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// A UTF-16 file's text as it is, up to its first zero.
std::wstring Utf16File(const std::wstring& path) {
  // Stays empty when the file cannot be opened, so a missing file reads as no text.
  std::wstring text;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  wchar_t buffer[4096];
  DWORD got = 0;
  // Reads in 8192-byte chunks until a read fails or returns less than one character. This is how
  // the end of the file shows. An odd trailing byte is dropped by the integer division.
  while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got >= sizeof(wchar_t))
    text.append(buffer, got / sizeof(wchar_t));
  ::CloseHandle(file);
  // Cuts at the first zero character, as the licence box would stop there. With no zero, npos
  // keeps the whole text.
  return text.substr(0, text.find(L'\0'));
}

// Class names longer than 63 characters are cut.
std::wstring ClassOf(HWND hWnd) {
  wchar_t name[64] = {};
  ::GetClassNameW(hWnd, name, 64);
  return name;
}

// A fresh folder in the temporary directory, removed with everything in it.
class CTempDir {
 public:
  // The folder name joins the process id with a per-process counter, such as "pages_test_1234_0\",
  // so neither two instances in one test nor two test processes share a folder.
  CTempDir() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    m_dir = std::wstring(temp) + L"pages_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
            std::to_wstring(s_next++) + L"\\";
    ::CreateDirectoryW(m_dir.c_str(), nullptr);
  }
  // Files go first because RemoveDirectoryW fails on a non-empty folder. Subfolders follow newest
  // first, then the root. A folder recorded twice is simply removed once, and the second attempt
  // fails.
  ~CTempDir() {
    for (const std::wstring& f : m_files) ::DeleteFileW(f.c_str());
    for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it) ::RemoveDirectoryW(it->c_str());
    ::RemoveDirectoryW(m_dir.c_str());
  }
  const std::wstring& Dir() const { return m_dir; }
  // Creates only the folder before the last backslash, one level deep, so any folder above it must
  // already exist. CREATE_ALWAYS truncates a file written twice. Empty bytes leave a zero-length
  // file. The path is recorded and returned even if creation failed.
  std::wstring Write(const std::wstring& relative, const std::string& bytes) {
    std::wstring path = m_dir + relative;
    size_t slash = relative.find_last_of(L'\\');
    if (slash != std::wstring::npos) {
      m_dirs.push_back(m_dir + relative.substr(0, slash));
      ::CreateDirectoryW(m_dirs.back().c_str(), nullptr);
    }
    fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // WriteFile runs only when the handle converts to true and there is something to write.
    if (file && !bytes.empty()) ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    m_files.push_back(path);
    return path;
  }

 private:
  // Shared by all instances in the process, which keeps folder names distinct across the tests of
  // one run.
  static inline int s_next = 0;
  std::wstring m_dir;
  std::vector<std::wstring> m_files;
  std::vector<std::wstring> m_dirs;
};

// The demo's skin and settings, English texts; everything put back afterwards. The pages run
// in OLE's apartment, as on the program's user-interface thread.
class PagesTest : public ::testing::Test {
 protected:
  // As a member, it is entered before SetUp and left after TearDown. Every test of the fixture,
  // including its dialogs' creation and destruction, therefore runs inside it.
  fw::CComScope m_com{fw::CComScope::OLE};

  void SetUp() override {
    // The static initialiser loads the library once per process. The licence template's
    // RichEdit20W class must be registered before any CWarrantDlg is created, or its Create fails.
    static bool loaded = ::LoadLibraryW(L"riched20.dll") != nullptr;
    ASSERT_TRUE(loaded);
    // The language file is saved, then cleared, so the pages keep their template texts, which the
    // cases compare word for word.
    m_savedLanguage = g_strLanguageFile;
    g_strLanguageFile.clear();
    // Pointers and values are taken in the same order, so TearDown can restore by index.
    // m_strInstallDir is saved here although SetUp does not set it, so the folder-browser test's
    // changes are undone too.
    m_saved = Strings();
    for (size_t i = 0; i < m_saved.size(); ++i) m_savedValues.push_back(*m_saved[i]);
    m_savedNumbers = {theApp.m_nButtonFontHeight, theApp.m_nButtonFontWeight, theApp.m_nStaticFontHeight,
                      theApp.m_nStaticFontWeight, theApp.m_nWelcomeFontHeight, theApp.m_nFilletRadian};
    m_savedColours = {theApp.m_clrWhite, theApp.m_clrBlack, theApp.m_clrGray, theApp.m_clrOrange,
                      theApp.m_clrWarrantEditBack};
    // CStepRecorder overwrites the main window handle and never restores it, so the fixture does.
    m_savedMain = theApp.m_hMainWnd;

    // Every skin setting points at the files of the source tree's package, which the looks tests
    // then compare against theApp's own strings.
    theApp.m_strSkinChildBack = Skin("child_back.bmp");
    theApp.m_strSkinExitBack = Skin("exit_back.bmp");
    theApp.m_strSkinWarrantBack = Skin("warrant_back.bmp");
    theApp.m_strSkinCloseNormal = Skin("btn_close_normal.png");
    theApp.m_strSkinCloseMove = Skin("btn_close_move.png");
    theApp.m_strSkinWifi = Skin("wifi.png");
    theApp.m_strSkinInstallButton = Skin("btn_install.png");
    theApp.m_strSkinUninstallCancelButton = Skin("btn_uninstall_cancel.png");
    theApp.m_strSkinUninstallButton = Skin("btn_uninstall.png");
    theApp.m_strSkinOkButton = Skin("btn_ok.png");
    theApp.m_strSkinCancelButton = Skin("btn_cancel.png");
    theApp.m_strSkinInstallAnimation = Skin("install_process.gif");
    theApp.m_strSkinUninstallAnimation = Skin("uninstall_process.gif");
    theApp.m_strSkinFinishAnimation = Skin("finish.gif");
    theApp.m_strFontName = L"Tahoma";
    theApp.m_strLicenseFile = SourcePath("package/Languages/License_English.txt");
    // The looks tests expect these numbers back. For example, the welcome label takes
    // m_nWelcomeFontHeight 20 and the status labels take the button height 19.
    theApp.m_nButtonFontHeight = 19;
    theApp.m_nButtonFontWeight = 0;
    theApp.m_nStaticFontHeight = 18;
    theApp.m_nStaticFontWeight = 400;
    theApp.m_nWelcomeFontHeight = 20;
    theApp.m_nFilletRadian = 10;
    // The licence test reads RGB(242, 242, 242) and RGB(51, 51, 51) back from the rich edit, so
    // these must stay in step with that test.
    theApp.m_clrWhite = RGB(255, 255, 255);
    theApp.m_clrBlack = RGB(51, 51, 51);
    theApp.m_clrGray = RGB(102, 102, 102);
    theApp.m_clrOrange = RGB(253, 79, 0);
    theApp.m_clrWarrantEditBack = RGB(242, 242, 242);
  }
  // The indexes into m_savedNumbers and m_savedColours must follow the order of the lists built in
  // SetUp.
  void TearDown() override {
    for (size_t i = 0; i < m_saved.size(); ++i) *m_saved[i] = m_savedValues[i];
    theApp.m_nButtonFontHeight = m_savedNumbers[0];
    theApp.m_nButtonFontWeight = m_savedNumbers[1];
    theApp.m_nStaticFontHeight = m_savedNumbers[2];
    theApp.m_nStaticFontWeight = m_savedNumbers[3];
    theApp.m_nWelcomeFontHeight = m_savedNumbers[4];
    theApp.m_nFilletRadian = m_savedNumbers[5];
    theApp.m_clrWhite = m_savedColours[0];
    theApp.m_clrBlack = m_savedColours[1];
    theApp.m_clrGray = m_savedColours[2];
    theApp.m_clrOrange = m_savedColours[3];
    theApp.m_clrWarrantEditBack = m_savedColours[4];
    theApp.m_hMainWnd = m_savedMain;
    g_strLanguageFile = m_savedLanguage;
  }

 private:
  // Lists every string setting a test may change. One added to SetUp or changed by a test needs an
  // entry here to be put back.
  static std::vector<std::wstring*> Strings() {
    return {&theApp.m_strSkinChildBack,     &theApp.m_strSkinExitBack,
            &theApp.m_strSkinWarrantBack,   &theApp.m_strSkinCloseNormal,
            &theApp.m_strSkinCloseMove,     &theApp.m_strSkinWifi,
            &theApp.m_strSkinInstallButton, &theApp.m_strSkinUninstallCancelButton,
            &theApp.m_strSkinUninstallButton, &theApp.m_strSkinOkButton,
            &theApp.m_strSkinCancelButton,  &theApp.m_strSkinInstallAnimation,
            &theApp.m_strSkinUninstallAnimation, &theApp.m_strSkinFinishAnimation,
            &theApp.m_strFontName,          &theApp.m_strLicenseFile,
            &theApp.m_strInstallDir};
  }
  std::vector<std::wstring*> m_saved;
  std::vector<std::wstring> m_savedValues;
  std::vector<int> m_savedNumbers;
  std::vector<COLORREF> m_savedColours;
  std::wstring m_savedLanguage;
  HWND m_savedMain = nullptr;
};

// A top-level window standing in for the main window: the pages' parent, and the receiver of
// the setup steps they send.
class CStepRecorder {
 public:
  // A second recorder's RegisterClassW fails because the class exists already. CreateWindowExW
  // still finds the class registered by the first, with the same Proc. The window has no
  // WS_VISIBLE, so it stays hidden.
  CStepRecorder() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PagesTestMain";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, L"PagesTestMain", L"main", WS_POPUP, 0, 0, 440, 300, nullptr, nullptr,
                               wc.hInstance, nullptr);
    // Proc is a plain static function with no instance at hand, so the current recorder's list is
    // reached through this pointer. Only one recorder may be alive at a time.
    s_steps = &m_steps;
    // Becomes the application's main window as well as the pages' parent.
    theApp.m_hMainWnd = m_hWnd;
  }
  // theApp.m_hMainWnd is left pointing at the destroyed window until the fixture's TearDown
  // restores it.
  ~CStepRecorder() {
    ::DestroyWindow(m_hWnd);
    s_steps = nullptr;
  }
  HWND m_hWnd;
  std::vector<std::pair<WPARAM, LPARAM>> m_steps;

 private:
  // Records each WM_USER + 200 as its (wParam, lParam) pair; every other message gets the default
  // handling. Once the recorder has gone, s_steps is null and nothing is recorded.
  static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 200 && s_steps) {
      s_steps->push_back({wParam, lParam});
      return 0;
    }
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  static inline std::vector<std::pair<WPARAM, LPARAM>>* s_steps = nullptr;
};

// ---- Templates ------------------------------------------------------------------------------

struct CControlRow {
  int id;
  // right and bottom hold width and height, not corners; CheckTemplate turns them into corners
  // after mapping.
  RECT rect;  // x, y, width, height in dialog units
  const wchar_t* text;
  const wchar_t* className;
  // For such a row, only the position is compared, not the size.
  bool sizedByPicture = false;  // an animation takes the size of what it shows
};

struct CTemplateCase {
  const char* name;
  fw::CDialog* dlg;
  // Pages are created as WS_CHILD of the recorder; prompts are WS_POPUP with no owner.
  bool child;
  SIZE size;  // dialog units
  std::vector<CControlRow> controls;
};

// Checks a created dialog against its case: the style bits, an empty caption, the client size and
// the number of direct children. For each row it then checks the position, size, text and class.
// Sizes are converted from dialog units with the dialog's own font, so the comparison holds at any
// font size.
void CheckTemplate(const CTemplateCase& c) {
  SCOPED_TRACE(c.name);
  HWND dlg = c.dlg->m_hWnd;
  ASSERT_TRUE(dlg);
  LONG_PTR style = ::GetWindowLongPtrW(dlg, GWL_STYLE);
  EXPECT_EQ((style & WS_CHILD) != 0, c.child);
  EXPECT_EQ((style & WS_POPUP) != 0, !c.child);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(Text(dlg), L"");
  if (c.child) {
    EXPECT_FALSE(style & WS_VISIBLE) << "pages are created hidden";
  }

  // {214, 130} dialog units become the expected client width and height in pixels.
  RECT size{0, 0, c.size.cx, c.size.cy};
  ::MapDialogRect(dlg, &size);
  RECT client{};
  ::GetClientRect(dlg, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  int count = 0;
  // Counts only direct children, so a control added at run time, or one missing, fails the count.
  for (HWND child = ::GetWindow(dlg, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++count;
  EXPECT_EQ(count, static_cast<int>(c.controls.size()));
  for (const CControlRow& row : c.controls) {
    SCOPED_TRACE(row.id);
    HWND control = ::GetDlgItem(dlg, row.id);
    ASSERT_TRUE(control);
    // The dialog manager maps position and size each on their own.
    RECT mapped = row.rect;
    ::MapDialogRect(dlg, &mapped);
    // The corners are formed only after mapping, from the mapped position and mapped size.
    RECT want{mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
    RECT got{};
    ::GetWindowRect(control, &got);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&got), 2);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    if (!row.sizedByPicture) {
      EXPECT_EQ(got.right, want.right);
      EXPECT_EQ(got.bottom, want.bottom);
    }
    if (row.text) {  // null: a text of its own, checked by the case
      EXPECT_EQ(Text(control), row.text);
    }
    EXPECT_EQ(ClassOf(control), row.className);
  }
}

// Creates all four pages under the recorder and all three prompts as unowned popups, then checks
// every template against its rows.
TEST_F(PagesTest, TemplatesHoldTheirControls) {
  CStepRecorder main;
  CSelectDlg select;
  CProcessDlg process;
  CUninstallSelectDlg uninstallSelect;
  CUninstallProcessDlg uninstallProcess;
  CExitDlg exitPrompt;
  CNotifyDlg notice;
  CWarrantDlg licence;
  for (fw::CDialog* page : std::vector<fw::CDialog*>{&select, &process, &uninstallSelect, &uninstallProcess})
    ASSERT_TRUE(page->Create(main.m_hWnd));
  for (fw::CDialog* prompt : std::vector<fw::CDialog*>{&exitPrompt, &notice, &licence})
    ASSERT_TRUE(prompt->Create(nullptr));

  // The class names the dialog manager gives the template's static texts and buttons.
  const wchar_t* S = L"Static";
  const wchar_t* B = L"Button";
  const CTemplateCase cases[] = {
      {"install options", &select, true, {214, 130},
       {{1005, {33, 19, 30, 30}, L"", S},
        {1004, {66, 29, 129, 12}, L"Network Adapter 2", S},
        {1006, {70, 62, 70, 18}, L"Install Now", B},
        {1007, {7, 114, 104, 10}, L"Select the installation directory", S},
        {1008, {116, 115, 8, 8}, L"", B},
        {1009, {125, 114, 86, 10}, L"Accept the agreement", S}}},
      {"install progress", &process, true, {214, 130},
       {{1012, {72, 7, 70, 70}, L"", S, true}, {1013, {35, 83, 145, 12}, L"Installing...", S},
        {1015, {73, 100, 70, 18}, L"Done", B}}},
      {"uninstall confirmation", &uninstallSelect, true, {214, 130},
       {{1017, {7, 29, 201, 26}, L"Sure to uninstall?", S},
        {1019, {33, 73, 70, 18}, L"Uninstall Cancel", B},
        {1015, {111, 73, 70, 18}, L"Uninstall", B}}},
      {"uninstall progress", &uninstallProcess, true, {214, 130},
       {{1020, {72, 7, 70, 70}, L"", S, true}, {1022, {7, 83, 200, 12}, L"Uninstalling...", S},
        {1021, {73, 100, 70, 18}, L"Uninstall Done", B}}},
      {"exit prompt", &exitPrompt, false, {150, 100},
       {{1001, {135, 5, 10, 10}, L"", B},
        {1004, {21, 6, 98, 9}, L"Network Adapter", S},
        {1010, {7, 40, 136, 9}, L"Sure to exit?", S},
        {1011, {39, 70, 30, 13}, L"OK", B},
        {1012, {79, 70, 30, 13}, L"Cancel", B}}},
      {"notice", &notice, false, {150, 100},
       {{1001, {135, 5, 10, 10}, L"", B},
        {1004, {21, 6, 98, 9}, L"Network Adapter", S},
        {1017, {7, 40, 136, 9}, L"You must accpet the agreement first!", S},
        {1011, {60, 70, 30, 13}, L"OK", B}}},
      {"licence", &licence, false, {300, 220},
       {{1001, {286, 4, 10, 10}, L"", B},
        {1019, {21, 6, 180, 9}, L"Network Adapter", S},
        {1018, {263, 200, 30, 13}, L"Cancel", B},
        {1012, {227, 200, 30, 13}, L"Accept", B},
        {1023, {4, 24, 293, 167}, nullptr, L"RichEdit20W"}}},
  };
  for (const CTemplateCase& c : cases) {
    // The licence row carries a null text, so its box is checked here against the file on disk,
    // read the same way.
    if (c.dlg == &licence) {
      // The licence box holds the licence file's text as it is, not a template text.
      const std::wstring shown = RichText(::GetDlgItem(licence.m_hWnd, 1023));
      EXPECT_GT(shown.size(), 100u);
      EXPECT_TRUE(shown == Utf16File(theApp.m_strLicenseFile)) << "the licence box does not show the licence file";
    }
    CheckTemplate(c);
  }
  // Kinds beyond the class: the animation is a black rectangle, the agreement box an automatic
  // check box, the status texts and questions centred, the licence box multi-line.
  EXPECT_EQ(::GetWindowLongPtrW(process.GetDlgItem(1012), GWL_STYLE) & SS_TYPEMASK, SS_BLACKRECT);
  EXPECT_EQ(::GetWindowLongPtrW(select.GetDlgItem(1008), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  for (HWND centred : {process.GetDlgItem(1013), uninstallProcess.GetDlgItem(1022), uninstallSelect.GetDlgItem(1017),
                       exitPrompt.GetDlgItem(1010), notice.GetDlgItem(1017)})
    EXPECT_EQ(::GetWindowLongPtrW(centred, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
  LONG_PTR edit = ::GetWindowLongPtrW(licence.GetDlgItem(1023), GWL_STYLE);
  EXPECT_TRUE(edit & ES_MULTILINE);
  EXPECT_TRUE(edit & WS_TABSTOP);
  // Uninstall Cancel, not Uninstall, is the confirmation page's default push button.
  EXPECT_EQ(::GetWindowLongPtrW(uninstallSelect.GetDlgItem(1019), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

  // The windows are destroyed while their objects are still in scope.
  for (fw::CDialog* d : std::vector<fw::CDialog*>{&select, &process, &uninstallSelect, &uninstallProcess, &exitPrompt,
                                                  &notice, &licence})
    d->DestroyWindow();
}

// ---- Looks ----------------------------------------------------------------------------------

struct CLookRow {
  const char* name;
  // Points into the page object, so the fields read are those the page set while it was created.
  const CTImageControl* control;
  int height, weight;
  COLORREF colour;
  // Compared as the number the control holds.
  int placement;
  // Null means the row's images are not checked.
  const std::wstring* image;
};

// Every control is expected to use Tahoma, to have one text colour for the normal, hover and
// pressed states, and a zero text margin. Where an image is given, the hover image must equal the
// normal one.
void CheckLooks(const std::vector<CLookRow>& rows) {
  for (const CLookRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.control->m_strFontFace, L"Tahoma");
    EXPECT_EQ(r.control->m_nFontHeight, r.height);
    EXPECT_EQ(r.control->m_nFontWeight, r.weight);
    EXPECT_EQ(r.control->m_clrTextNormal, r.colour);
    EXPECT_EQ(r.control->m_clrTextHover, r.colour);
    EXPECT_EQ(r.control->m_clrTextPressed, r.colour);
    EXPECT_EQ(r.control->m_nTextPlacement, r.placement);
    EXPECT_EQ(r.control->m_nTextMargin, 0);
    if (r.image) {
      EXPECT_EQ(r.control->m_strImageNormal, *r.image);
      EXPECT_EQ(r.control->m_strImageHover, *r.image) << "only a normal image";
    }
  }
}

TEST_F(PagesTest, PagesTakeTheirLooks) {
  CStepRecorder main;
  CSelectDlg select;
  CProcessDlg process;
  CUninstallSelectDlg uninstall;
  CUninstallProcessDlg uninstallProcess;
  ASSERT_TRUE(select.Create(main.m_hWnd));
  ASSERT_TRUE(process.Create(main.m_hWnd));
  ASSERT_TRUE(uninstall.Create(main.m_hWnd));
  ASSERT_TRUE(uninstallProcess.Create(main.m_hWnd));
  // Read after SetUp, so these are the colours SetUp put in: 51, 102 and the orange.
  const COLORREF black = theApp.m_clrBlack, grey = theApp.m_clrGray, orange = theApp.m_clrOrange;
  CheckLooks({
      {"welcome: black, bold, large", &select.m_lblWelcome, 20, 700, black, 5, nullptr},
      {"directory link: grey", &select.m_lblSelectDir, 18, 400, grey, 5, nullptr},
      {"agreement link: black", &select.m_lblAgreement, 18, 400, black, 5, nullptr},
      {"install now", &select.m_btnInstall, 19, 0, orange, 4, &theApp.m_strSkinInstallButton},
      {"installing: button height, centred", &process.m_lblStatus, 19, 400, black, 4, nullptr},
      {"done", &process.m_btnDone, 19, 0, orange, 4, &theApp.m_strSkinInstallButton},
      {"uninstalling", &uninstallProcess.m_lblStatus, 19, 400, black, 4, nullptr},
      {"uninstall done", &uninstallProcess.m_btnDone, 19, 0, orange, 4, &theApp.m_strSkinUninstallCancelButton},
      {"uninstall: grey", &uninstall.m_btnUninstall, 19, 0, grey, 4, &theApp.m_strSkinUninstallButton},
      {"uninstall cancel", &uninstall.m_btnUninstallCancel, 19, 0, orange, 4, &theApp.m_strSkinUninstallCancelButton},
  });
  EXPECT_EQ(select.m_lblWifi.m_strImageNormal, theApp.m_strSkinWifi);
  // The agreement box is already ticked when the page is created, before any click.
  EXPECT_EQ(select.m_chkAgree.GetCheck(), BST_CHECKED) << "ticked from the start";
  for (CTStaticPng* link : {&select.m_lblSelectDir, &select.m_lblAgreement}) {
    // Both links take clicks, notify their parent and show the hand cursor; the welcome label does
    // not.
    EXPECT_EQ(link->m_bClickable, 1);
    EXPECT_TRUE(link->GetStyle() & SS_NOTIFY);
    EXPECT_EQ(link->m_hCursor, ::LoadCursorW(nullptr, IDC_HAND));
  }
  EXPECT_EQ(select.m_lblWelcome.m_bClickable, 0);
  // The question: the label weight at the large height, black.
  EXPECT_EQ(uninstall.m_lblQuestion.m_nFontHeight, 20);
  EXPECT_EQ(uninstall.m_lblQuestion.m_nFontWeight, 400);
  EXPECT_EQ(uninstall.m_lblQuestion.m_strFontFace, L"Tahoma");
  EXPECT_EQ(uninstall.m_lblQuestion.m_clrText, black);
  // Pages are neither draggable nor rounded.
  EXPECT_EQ(select.m_bDrag, 0);
  EXPECT_EQ(select.m_nFilletRadius, 0);
  EXPECT_TRUE(select.m_bmpBack);
}

// The prompts are created without an owner and checked for their looks. Unlike pages, they drag
// and round their corners with radius 10, the m_nFilletRadian set in SetUp.
TEST_F(PagesTest, PromptsTakeTheirLooks) {
  CExitDlg exitPrompt;
  CNotifyDlg notice;
  CWarrantDlg licence;
  ASSERT_TRUE(exitPrompt.Create(nullptr));
  ASSERT_TRUE(notice.Create(nullptr));
  ASSERT_TRUE(licence.Create(nullptr));
  const COLORREF black = theApp.m_clrBlack, white = theApp.m_clrWhite;
  CheckLooks({
      {"exit title: bold", &exitPrompt.m_lblTitle, 18, 700, black, 5, nullptr},
      {"exit question: button height, centred", &exitPrompt.m_lblQuestion, 19, 400, black, 4, nullptr},
      {"exit OK: white", &exitPrompt.m_btnOK, 19, 0, white, 4, &theApp.m_strSkinOkButton},
      {"exit Cancel: black", &exitPrompt.m_btnCancel, 19, 0, black, 4, &theApp.m_strSkinCancelButton},
      {"notice title", &notice.m_lblTitle, 18, 700, black, 5, nullptr},
      {"notice text", &notice.m_lblNotice, 19, 400, black, 4, nullptr},
      {"notice OK", &notice.m_btnOK, 19, 0, white, 4, &theApp.m_strSkinOkButton},
      {"licence title", &licence.m_lblTitle, 18, 700, black, 5, nullptr},
      {"accept: white", &licence.m_btnAccept, 19, 0, white, 4, &theApp.m_strSkinOkButton},
      {"licence cancel: black", &licence.m_btnCancel, 19, 0, black, 4, &theApp.m_strSkinCancelButton},
  });
  // Each close button shows the normal image at rest and the "move" image for both hover and
  // pressed.
  for (CTButtonPng* close : {&exitPrompt.m_btnClose, &notice.m_btnClose, &licence.m_btnClose}) {
    EXPECT_EQ(close->m_strImageNormal, theApp.m_strSkinCloseNormal);
    EXPECT_EQ(close->m_strImageHover, theApp.m_strSkinCloseMove);
    EXPECT_EQ(close->m_strImagePressed, theApp.m_strSkinCloseMove);
  }
  for (CTPageDialog* prompt : std::vector<CTPageDialog*>{&exitPrompt, &notice, &licence}) {
    EXPECT_EQ(prompt->m_bDrag, 1);
    EXPECT_EQ(prompt->m_nFilletRadius, 10);
    EXPECT_TRUE(prompt->m_bmpBack);
  }
  exitPrompt.DestroyWindow();
  notice.DestroyWindow();
  licence.DestroyWindow();
}

// The pages themselves are hidden, so IsWindowVisible would be false for every child. The
// WS_VISIBLE style bit shows what each look has switched on or off.
TEST_F(PagesTest, ProgressPagesStartInTheFinishedLook) {
  CStepRecorder main;
  CProcessDlg process;
  CUninstallProcessDlg uninstall;
  ASSERT_TRUE(process.Create(main.m_hWnd));
  ASSERT_TRUE(uninstall.Create(main.m_hWnd));
  for (CProgressPage* page : std::vector<CProgressPage*>{&process, &uninstall}) {
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_TRUE(page->m_btnDone.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(page->m_lblStatus.GetStyle() & WS_VISIBLE);
  }

  // The working look with an animation that does not exist: no animation, the rest applied.
  process.ApplyWorkingLook(L"Z:\\no\\such.gif");
  EXPECT_FALSE(process.m_btnDone.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(process.m_lblStatus.GetStyle() & WS_VISIBLE);
  uninstall.ApplyWorkingLook(theApp.m_strSkinUninstallAnimation);
  EXPECT_FALSE(uninstall.m_btnDone.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(uninstall.m_lblStatus.GetStyle() & WS_VISIBLE);
  // The finished look reverses the working look, putting back the state the pages were created in.
  uninstall.ApplyFinishedLook();
  EXPECT_TRUE(uninstall.m_btnDone.GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(uninstall.m_lblStatus.GetStyle() & WS_VISIBLE);
}

// ---- Commands of the pages ------------------------------------------------------------------

TEST_F(PagesTest, PageButtonsSendTheirSteps) {
  // Each BM_CLICK is handled within the SendMessageW call, so the recorder holds the step as soon
  // as it returns.
  CStepRecorder main;
  CProcessDlg process;
  CUninstallSelectDlg uninstall;
  CUninstallProcessDlg uninstallProcess;
  ASSERT_TRUE(process.Create(main.m_hWnd));
  ASSERT_TRUE(uninstall.Create(main.m_hWnd));
  ASSERT_TRUE(uninstallProcess.Create(main.m_hWnd));
  // Each button must send exactly one step, carrying the operation in wParam and the step in
  // lParam; the pairs are compared as numbers.
  const struct {
    const char* name;
    HWND button;
    WPARAM operation;
    LPARAM step;
  } cases[] = {
      {"Done", process.m_btnDone.m_hWnd, 1, 4},
      {"Uninstall", uninstall.m_btnUninstall.m_hWnd, 2, 0},
      {"Uninstall Cancel", uninstall.m_btnUninstallCancel.m_hWnd, 2, 4},
      {"Uninstall Done", uninstallProcess.m_btnDone.m_hWnd, 2, 4},
  };
  for (const auto& c : cases) {
    // Cleared for each button, so a stray step from an earlier click cannot count.
    main.m_steps.clear();
    ::SendMessageW(c.button, BM_CLICK, 0, 0);
    ASSERT_EQ(main.m_steps.size(), 1u) << c.name;
    EXPECT_EQ(main.m_steps[0].first, c.operation) << c.name;
    EXPECT_EQ(main.m_steps[0].second, c.step) << c.name;
  }
}

// ---- Modal prompts --------------------------------------------------------------------------

// Runs a dialog modally: `act` runs once it is up; 300 ms later the test notes whether it is
// still open and, if so, ends it with `fallback` through the given control's click.
struct CModalRun {
  // Stays -1 unless DoModal returns.
  INT_PTR result = -1;
  // True when the dialog was still visible 300 ms after the act, meaning the act alone did not end
  // it.
  bool openAfterAct = false;
};

// Thread timers with no window carry no user data, so the callbacks reach the run through these
// globals. Only one modal run can be under way at a time.
fw::CDialog* g_running = nullptr;
UINT_PTR g_checkTimer = 0;
std::function<void(HWND)> g_act;
int g_fallbackId = 0;
CModalRun* g_run = nullptr;

// If the dialog is still visible, clicks the fallback control so the modal loop always ends and
// the test cannot hang.
void CALLBACK CheckAndEnd(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND dlg = g_running->m_hWnd;
  // A dialog already ended by the act has no handle left and counts as closed.
  g_run->openAfterAct = dlg && ::IsWindowVisible(dlg);
  if (g_run->openAfterAct) ::SendMessageW(::GetDlgItem(dlg, g_fallbackId), BM_CLICK, 0, 0);
}

// Fires 150 ms after DoModal starts, dispatched by the dialog's own modal loop, so the act runs on
// a dialog that is up.
void CALLBACK Act(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (g_running->m_hWnd) g_act(g_running->m_hWnd);
  // The check comes 300 ms later, which leaves the keys posted by the act time to pass through the
  // modal loop.
  g_checkTimer = ::SetTimer(nullptr, 0, 300, &CheckAndEnd);
}

// Both timers are set before DoModal and dispatched by its loop. The result is whatever the act
// or, failing that, the fallback click ended the dialog with.
CModalRun RunModal(fw::CDialog& dlg, std::function<void(HWND)> act, int fallbackId) {
  CModalRun run;
  g_running = &dlg;
  g_act = std::move(act);
  g_fallbackId = fallbackId;
  g_run = &run;
  ::SetTimer(nullptr, 0, 150, &Act);
  run.result = dlg.DoModal();
  // Ended by the act: the check must not reach the next run's dialog.
  ::KillTimer(nullptr, g_checkTimer);
  g_running = nullptr;
  g_run = nullptr;
  return run;
}

// The click sends the button's command to its dialog before returning.
void Click(HWND dlg, int id) { ::SendMessageW(::GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// A key as the keyboard would deliver it: to the focused window, through the modal loop.
void PressKey(HWND target, WPARAM key) {
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// Results 1 and 2 are IDOK and IDCANCEL. In the key cases, neither Escape nor Enter ends the
// prompt. After 300 ms, the dialog is still visible, so CheckAndEnd clicks 1001, the close button,
// and the result is 2.
TEST_F(PagesTest, PromptResults) {
  const struct {
    const char* name;
    int dialog;  // 0 exit, 1 notice, 2 licence
    std::function<void(HWND)> act;
    INT_PTR result;
    bool stayedOpen;
  } cases[] = {
      {"exit OK", 0, [](HWND d) { Click(d, 1011); }, 1, false},
      {"exit Cancel", 0, [](HWND d) { Click(d, 1012); }, 2, false},
      {"exit close button", 0, [](HWND d) { Click(d, 1001); }, 2, false},
      {"exit Escape and Enter", 0, [](HWND d) { PressKey(::GetDlgItem(d, 1011), VK_ESCAPE); PressKey(::GetDlgItem(d, 1011), VK_RETURN); }, 2, true},
      {"notice OK", 1, [](HWND d) { Click(d, 1011); }, 1, false},
      {"notice close button", 1, [](HWND d) { Click(d, 1001); }, 2, false},
      {"notice Escape and Enter", 1, [](HWND d) { PressKey(::GetDlgItem(d, 1011), VK_ESCAPE); PressKey(::GetDlgItem(d, 1011), VK_RETURN); }, 2, true},
      {"licence Accept", 2, [](HWND d) { Click(d, 1012); }, 1, false},
      {"licence Cancel", 2, [](HWND d) { Click(d, 1018); }, 2, false},
      {"licence close button", 2, [](HWND d) { Click(d, 1001); }, 2, false},
      // In the text box: a multi-line edit would close its dialog on Escape (in dialog mode,
      // which the arrow key before it switches on) and press the default button on Enter.
      {"licence Escape and Enter in the text", 2,
       [](HWND d) {
         // Focus goes to the box so that the keys posted to it are handled there, as typing would
         // be.
         HWND edit = ::GetDlgItem(d, 1023);
         ::SetFocus(edit);
         PressKey(edit, VK_DOWN);
         PressKey(edit, VK_ESCAPE);
         PressKey(edit, VK_RETURN);
       },
       2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CExitDlg exitPrompt;
    CNotifyDlg notice;
    CWarrantDlg licence;
    // All three prompts are constructed fresh each round; only the one picked by the index runs.
    fw::CDialog* dlg = c.dialog == 0 ? static_cast<fw::CDialog*>(&exitPrompt)
                       : c.dialog == 1 ? static_cast<fw::CDialog*>(&notice)
                                       : static_cast<fw::CDialog*>(&licence);
    CModalRun run = RunModal(*dlg, c.act, 1001);
    EXPECT_EQ(run.openAfterAct, c.stayedOpen);
    EXPECT_EQ(run.result, c.result);
  }
}

TEST_F(PagesTest, NoticeTextOrItsTemplateText) {
  const struct {
    const char* name;
    bool set;
    std::wstring text;
    std::wstring shown;
  } cases[] = {
      {"never set", false, L"", L"You must accpet the agreement first!"},
      {"set empty", true, L"", L"You must accpet the agreement first!"},
      {"set", true, L"Please insert the network adapter!", L"Please insert the network adapter!"},
  };
  // An empty text set leaves the template's text, just as never setting one does.
  for (const auto& c : cases) {
    CNotifyDlg notice;
    if (c.set) notice.SetNotifyText(c.text);
    ASSERT_TRUE(notice.Create(nullptr));
    // Shows without activating, and both the label's stored text and its window text are compared.
    notice.ShowWindow(SW_SHOWNA);
    Settle(notice.m_hWnd);
    EXPECT_EQ(notice.m_lblNotice.m_strText, c.shown) << c.name;
    EXPECT_EQ(notice.m_lblNotice.GetWindowText(), c.shown) << c.name;
    notice.DestroyWindow();
  }
}

// A notice of several lines (what happened, then where the log is) uses the room between the
// title and OK, each line wrapped to the label's width, a long path broken where it must; a
// notice of one line keeps the label exactly where the template puts it.
TEST_F(PagesTest, NoticeOfSeveralLinesIsReadable) {
  const std::wstring path = L"C:\\users\\someone\\AppData\\Local\\Temp\\Morva_KorbiNet_Setup_engine.log";
  RECT oneLine{};
  // The one-line run comes first; the several-lines run compares against the label rectangle it
  // stores.
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "several lines" : "one line");
    CNotifyDlg notice;
    notice.SetNotifyText(several ? L"The installation failed.\nThe log is in " + path
                                 : std::wstring(L"Please insert the network adapter!"));
    ASSERT_TRUE(notice.Create(nullptr));
    notice.ShowWindow(SW_SHOWNA);
    Settle(notice.m_hWnd);
    RECT label{}, ok{};
    notice.m_lblNotice.GetWindowRect(&label);
    notice.m_btnOK.GetWindowRect(&ok);
    ::MapWindowPoints(nullptr, notice.m_hWnd, reinterpret_cast<POINT*>(&label), 2);
    ::MapWindowPoints(nullptr, notice.m_hWnd, reinterpret_cast<POINT*>(&ok), 2);
    // The screenshots are saved for a person to look at; nothing is compared against them.
    CCapture shot(notice.m_hWnd);
    const std::wstring dir = drive::FromUnixPath(SCREENSHOT_DIR);
    ::CreateDirectoryW(dir.c_str(), nullptr);
    shot.Save(dir + (several ? L"\\notice_several_lines.png" : L"\\notice_one_line.png"));
    if (!several) {
      oneLine = label;
      notice.DestroyWindow();
      continue;
    }
    // The label keeps its left and right edges and grows both up and down, stopping above OK.
    EXPECT_EQ(label.left, oneLine.left);
    EXPECT_EQ(label.right, oneLine.right);
    EXPECT_LT(label.top, oneLine.top);
    EXPECT_GT(label.bottom, oneLine.bottom);
    EXPECT_LE(label.bottom, ok.top) << "the text stays clear of OK";
    // The text's pixels (dark on the light skin) reach further down than one line and stay
    // inside the label's width.
    CCapture text(notice.m_lblNotice.m_hWnd);
    // Counts pixel rows holding at least one dark pixel, where each channel is below 120. Text in
    // RGB(51, 51, 51) counts; lighter pixels do not.
    int rows = 0;
    for (int y = 0; y < text.Height(); ++y) {
      int dark = 0;
      for (int x = 0; x < text.Width(); ++x) {
        const COLORREF c = text.At(x, y);
        if (GetRValue(c) < 120 && GetGValue(c) < 120 && GetBValue(c) < 120) ++dark;
      }
      if (dark) ++rows;
    }
    // For example, with a one-line label 20 pixels tall, more than 40 rows must hold text.
    EXPECT_GT(rows, 2 * (oneLine.bottom - oneLine.top)) << "more than one line of text";
    notice.DestroyWindow();
  }
}

// ---- The licence text -----------------------------------------------------------------------

std::string Utf16(const std::wstring& text) {
  // Writes each character low byte first, as little-endian UTF-16. For example, L"A" becomes 'A'
  // followed by a zero byte.
  std::string bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}


// Each case writes a licence file and checks the text the box shows: the bytes read as
// little-endian UTF-16, cut at the first zero, with a byte-order mark kept as a character. For
// example, "abcd" pairs to 0x6261 and 0x6463. The 33000-character case passes the rich edit's
// default limit of 32767 characters, so the box must be given a larger limit.
TEST_F(PagesTest, LicenceShownAsRawUtf16) {
  CTempDir dir;
  const std::wstring big(33000, L'x');
  const struct {
    const char* name;
    const char* file;  // null: no file at all
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"with byte-order mark", "bom.txt", Utf16(L"\uFEFFLicence\r\n\u534F\u8BAE"), L"\uFEFFLicence\r\n\u534F\u8BAE"},
      {"without", "plain.txt", Utf16(L"Line one\r\nLine two"), L"Line one\r\nLine two"},
      {"zero inside ends it", "zero.txt", Utf16(L"Before") + std::string(2, '\0') + Utf16(L"After"), L"Before"},
      {"empty file", "empty.txt", "", L""},
      {"8-bit text pairs bytes", "ansi.txt", "abcd", L"\u6261\u6463"},
      {"beyond the default limit of the box", "big.txt", Utf16(big), big},
      {"missing file", nullptr, "", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing file is named inside the temporary folder but never written.
    theApp.m_strLicenseFile = c.file ? dir.Write(std::wstring(c.file, c.file + strlen(c.file)), c.bytes)
                                     : dir.Dir() + L"License_Nowhere.txt";
    CWarrantDlg licence;
    ASSERT_TRUE(licence.Create(nullptr));
    HWND edit = licence.GetDlgItem(1023);
    EXPECT_EQ(RichText(edit), c.text);
    EXPECT_TRUE(::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
    // Setting the colour again answers the one set before.
    EXPECT_EQ(static_cast<COLORREF>(::SendMessageW(edit, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3))), RGB(242, 242, 242));
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    ::SendMessageW(edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, L"Tahoma");
    // yHeight is in twips, so 180 is 9 points.
    EXPECT_EQ(format.yHeight, 180);
    // The text colour is the m_clrBlack set in SetUp, RGB(51, 51, 51), with automatic colour off.
    EXPECT_EQ(format.crTextColor, RGB(51, 51, 51));
    EXPECT_FALSE(format.dwEffects & CFE_AUTOCOLOR);
    licence.DestroyWindow();
  }
#ifndef _WIN64
  // The structure's size is only checked in builds that are not 64-bit.
  EXPECT_EQ(sizeof(CHARFORMAT2W), 116u);
#endif
}

TEST_F(PagesTest, LicenceReadUpToItsLimit) {
  CTempDir dir;
  // More than the limit: only the limit's worth is read, and shown.
  std::string huge(kLicenseReadLimit + 4096, 'x');
  const std::wstring path = dir.Write(L"huge.txt", huge);
  EXPECT_EQ(ReadLicenseText(path).size(), kLicenseReadLimit / 2);
  // A path over 300 characters, a folder and an empty path each read as empty text.
  EXPECT_EQ(ReadLicenseText(dir.Dir() + std::wstring(300, L'a') + L".txt"), L"") << "a path too long for its buffer";
  EXPECT_EQ(ReadLicenseText(dir.Dir()), L"") << "a folder";
  EXPECT_EQ(ReadLicenseText(L""), L"");
}

// szFaceName holds LF_FACESIZE, 32 characters including the terminator, so a 40-character name
// keeps its first 31.
TEST_F(PagesTest, LicenceFaceNameKeepsAtMost31Characters) {
  theApp.m_strFontName = std::wstring(40, L'F');
  CWarrantDlg licence;
  ASSERT_TRUE(licence.Create(nullptr));
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  ::SendMessageW(licence.GetDlgItem(1023), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(std::wstring(format.szFaceName), std::wstring(31, L'F'));
  licence.DestroyWindow();
}

// ---- The adapter check ----------------------------------------------------------------------

TEST_F(PagesTest, HardwareIdListLookedForInSettingThenBeside) {
  // Setting\HWID.ini beside the program wins whenever it exists, even if empty. Lines split on
  // CRLF or LF, and empty lines are dropped, so "C\n\nD" gives C and D.
  const struct {
    const char* name;
    const char* setting;  // null: no Setting\HWID.ini
    const char* beside;   // null: no HWID.ini beside the program
    std::vector<std::wstring> ids;
  } cases[] = {
      {"setting wins", "A\r\nB\r\n", "C\n", {L"A", L"B"}},
      {"setting wins even empty", "", "C\n", {}},
      {"beside when no setting", nullptr, "C\n\nD", {L"C", L"D"}},
      {"neither", nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    if (c.setting) dir.Write(L"Setting\\HWID.ini", c.setting);
    if (c.beside) dir.Write(L"HWID.ini", c.beside);
    CAdapterCheck check;
    // Only the program's path is given; both list files are looked for relative to its folder.
    check.LoadHardwareIdsFor(dir.Dir() + L"Application.exe");
    EXPECT_EQ(check.m_hardwareIds, c.ids) << c.name;
    // Loading the list does not scan, so nothing is found yet.
    EXPECT_FALSE(check.m_bFound);
  }
  // A bare file name with no folder finds no list.
  CAdapterCheck noFolder;
  noFolder.LoadHardwareIdsFor(L"Application.exe");
  EXPECT_TRUE(noFolder.m_hardwareIds.empty());
}

TEST_F(PagesTest, HardwareIdListPathTooLongForItsBufferIsNotFound) {
  // A program folder of 248 characters: HWID.ini beside the program fits a path buffer of 260,
  // Setting\HWID.ini does not and counts as not there, even though it exists.
  CTempDir dir;
  std::wstring deep = dir.Dir();
  std::vector<std::wstring> made;
  // Adds 50 'd's and a backslash while more than 60 characters remain, then room-1 'd's and a
  // backslash to land exactly on 248. For example, from 40 characters: 91, 142, 193, then 54 'd's
  // and a backslash give 248.
  while (deep.size() < 248) {
    size_t room = 248 - deep.size();
    deep += std::wstring(room > 60 ? 50 : room - 1, L'd') + L"\\";
    ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    made.push_back(deep);
  }
  auto write = [](const std::wstring& path, const char* text) {
    fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.Get(), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
  };
  // 248 plus "HWID.ini" is 256 characters and fits 260 with its terminator. 248 plus
  // "Setting\HWID.ini" is 264 and does not.
  ASSERT_TRUE(write(deep + L"HWID.ini", "E\n"));
  // If the Setting folder or its file cannot be made at this depth, the expected result is the
  // same, so the test does not fail on it.
  const bool settingMade = ::CreateDirectoryW((deep + L"Setting").c_str(), nullptr) &&
                           write(deep + L"Setting\\HWID.ini", "S\n");
  CAdapterCheck check;
  check.LoadHardwareIdsFor(deep + L"Application.exe");
  // Only the list beside the program is read, although the Setting list may exist.
  EXPECT_EQ(check.m_hardwareIds, std::vector<std::wstring>{L"E"});
  if (settingMade) {
    ::DeleteFileW((deep + L"Setting\\HWID.ini").c_str());
    ::RemoveDirectoryW((deep + L"Setting").c_str());
  }
  ::DeleteFileW((deep + L"HWID.ini").c_str());
  // The deep folders are removed deepest first, before CTempDir removes its own root.
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::RemoveDirectoryW(it->c_str());
}

TEST_F(PagesTest, ScanMatchesWinesPresentDevices) {
  // Takes the IDs of the devices present, as the list the scan is matched against.
  const std::vector<std::wstring> present = ListPresentDeviceInstanceIds();
  ASSERT_FALSE(present.empty()) << "Wine lists its present devices";
  const std::wstring id = present.front();
  std::wstring lower = id;
  for (wchar_t& ch : lower) ch = static_cast<wchar_t>(::towlower(ch));
  // The cases show how the scan matches. An entry matches when it is contained in a present ID:
  // the substring without the first and last character still matches. An earlier entry with no
  // match does not stop the search. Matching is case-sensitive, so lower case is found only if the
  // ID was lower case already. A trailing space fails, and an empty list finds nothing.
  const struct {
    const char* name;
    std::vector<std::wstring> ids;
    bool found;
  } cases[] = {
      {"a present device's whole ID", {id}, true},
      {"part of it, after an entry no device has", {L"USB\\VID_0000&PID_0000_NONE", id.substr(1, id.size() - 2)}, true},
      {"nobody's ID", {L"USB\\VID_FFFF&PID_FFFE"}, false},
      {"lower case", {lower}, lower == id},
      {"with a trailing space", {id + L" "}, false},
      {"empty list", {}, false},
  };
  for (const auto& c : cases) {
    CAdapterCheck check;
    check.m_hardwareIds = c.ids;
    check.ScanDevices();
    EXPECT_EQ(check.m_bFound, c.found) << c.name;
  }
}

}  // namespace

// ---- The folder browser ---------------------------------------------------------------------

struct CBrowserSearch {
  // skip is the recorder window, so it is not taken for the browser; found receives the match.
  HWND skip;
  HWND found;
};

// Takes the first visible window of the standard dialog class "#32770" other than skip. Returning
// FALSE stops the enumeration.
BOOL CALLBACK FindBrowser(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CBrowserSearch*>(lParam);
  if (window != search->skip && ::IsWindowVisible(window) && ClassOf(window) == L"#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindEdit(HWND window, LPARAM lParam) {
  if (ClassOf(window) == L"Edit") {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindTree(HWND window, LPARAM lParam) {
  if (ClassOf(window) == L"SysTreeView32") {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

// Item texts are read up to 259 characters.
std::wstring ItemText(HWND tree, HTREEITEM item) {
  wchar_t text[260] = {};
  TVITEMW info{};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = text;
  info.cchTextMax = 260;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
  return text;
}

// Selects the item whose text contains `part`, searching (and expanding) at most `depth` levels.
bool SelectItem(HWND tree, HTREEITEM first, const std::wstring& part, int depth) {
  // Walks the siblings, matching by containment, so "(C:)" matches a drive item whose text ends in
  // it. Expanding first makes the children exist for trees that fill them only when opened. A
  // depth of 3 searches the first level and three below it.
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    if (ItemText(tree, item).find(part) != std::wstring::npos) return TreeView_SelectItem(tree, item) != FALSE;
    if (depth > 0) {
      TreeView_Expand(tree, item, TVE_EXPAND);
      if (SelectItem(tree, TreeView_GetChild(tree, item), part, depth - 1)) return true;
    }
  }
  return false;
}

// What the test does in the open browser: choose an item of its tree and press OK, or Cancel.
const wchar_t* g_chosenItem = nullptr;
HWND g_browserOwner = nullptr;
bool g_browserSeen = false;
bool g_itemFound = false;
std::wstring g_browserTitle;

// Repeats every 100 ms until the browser is up; the thread's timers are dispatched by the
// browser's message loop while ChooseInstallDir is still inside its call. The callback then
// records the title, selects the wanted item if one is given and presses OK, or presses Cancel.
void CALLBACK AnswerBrowser(HWND, UINT, UINT_PTR id, DWORD) {
  CBrowserSearch search{g_browserOwner, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindBrowser, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;  // not up yet: the timer comes again
  ::KillTimer(nullptr, id);
  g_browserSeen = true;
  // The title shows in a static text of the browser.
  for (HWND child = ::GetWindow(search.found, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == L"Static" && Text(child) == L"please choose the installation path") g_browserTitle = Text(child);
  if (g_chosenItem) {
    HWND tree = nullptr;
    ::EnumChildWindows(search.found, &FindTree, reinterpret_cast<LPARAM>(&tree));
    // g_itemFound records whether the item was found and selected; OK is pressed either way.
    g_itemFound = tree && SelectItem(tree, TreeView_GetRoot(tree), g_chosenItem, 3);
    ::SendMessageW(search.found, WM_COMMAND, IDOK, 0);
  } else {
    ::SendMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
  }
}

// The chosen folder is joined with the registry company and product names, which are set here and
// restored at the end because the fixture does not save them.
TEST_F(PagesTest, ChosenFolderGivesTheInstallationDirectory) {
  const std::wstring savedCompany = theApp.m_strRegCompany, savedProduct = theApp.m_strRegProduct;
  theApp.m_strRegCompany = L"Morva";
  theApp.m_strRegProduct = L"KorbiNet";
  CStepRecorder main;
  CSelectDlg select;
  ASSERT_TRUE(select.Create(main.m_hWnd));
  g_browserOwner = main.m_hWnd;
  // Wine's browser starts on the desktop; its drive C: is the folder of the prefix's drive_c.
  const struct {
    const char* name;
    const wchar_t* item;  // null: Cancel
    std::wstring dir;
  } cases[] = {
      {"a drive root", L"(C:)", L"C:\\Morva\\KorbiNet"},
      {"a folder", L"windows", L"C:\\windows\\Morva\\KorbiNet"},
      {"chosen again: replaced, not appended", L"(C:)", L"C:\\Morva\\KorbiNet"},
      {"cancelled: unchanged", nullptr, L"C:\\Morva\\KorbiNet"},
  };
  // A known value before the first choice. The cancel case comes last and expects the value the
  // case before it left.
  theApp.m_strInstallDir = L"unchanged";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_chosenItem = c.item;
    g_browserSeen = false;
    g_itemFound = false;
    g_browserTitle.clear();
    // Set before the call, because ChooseInstallDir does not return until the browser closes. The
    // KillTimer after it stops the timer if the browser never showed.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &AnswerBrowser);
    select.ChooseInstallDir();
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_browserSeen);
    EXPECT_EQ(g_browserTitle, L"please choose the installation path");
    if (c.item) {
      EXPECT_TRUE(g_itemFound);
    }
    EXPECT_EQ(theApp.m_strInstallDir, c.dir);
  }
  select.DestroyWindow();
  theApp.m_strRegCompany = savedCompany;
  theApp.m_strRegProduct = savedProduct;
}
