// The gallery's progress pages, from the real program driven with the mouse through an install
// and a removal: each page at work and finished, in the system's language, with what the user
// sees in each look checked on the screen. The engine is held at work (its behaviour file) until
// the working look has been shot.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "E2eSupport.h"
#include "ScreenCheck.h"
#include "Walk.h"

namespace {

constexpr DWORD kEngineTimeout = 30000;

const char* const kWineAdapter = "ROOT\\WINE\\WINEBUS\r\n";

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
  explicit CProductCleanup(const std::wstring& package) : m_product(drive::CProduct::OfPackage(package)) {}
  ~CProductCleanup() { drive::RemoveInstalled(m_product); }
  const std::wstring& Program() const { return m_product.programName; }
  void StopProgram() const { drive::StopProcessesNamed(m_product.ProgramFile()); }

 private:
  drive::CProduct m_product;
};

TEST(Gallery, ProgressPagesAtWorkAndFinished) {
  e2e::CScratchPackage package;
  ASSERT_TRUE(package.WriteFile(L"Setting\\HWID.ini", kWineAdapter));
  // The engine works until the file `release` exists.
  const std::wstring release = package.Dir() + L"release";
  ASSERT_TRUE(package.WriteFile(L"Setup\\setup_behaviour.ini",
                                "[behaviour]\r\nmode=normal\r\nhold=" + drive::Utf8(release) + "\r\n"));
  CProductCleanup cleanup(package.Dir());

  using drive::Scene;
  drive::CInstallWalk walk(package.Dir(), [&](const drive::CInstallWalk::CAt& at) {
    const bool install = at.scene == Scene::InstallWorking || at.scene == Scene::InstallFinished;
    const bool finished = at.scene == Scene::InstallFinished || at.scene == Scene::UninstallFinished;
    if (install || at.scene == Scene::UninstallWorking || at.scene == Scene::UninstallFinished)
      ShootAndCheck(at.window, at.view.page, install ? IDC_LBL_INSTALLING : IDC_LBL_UNINSTALLING,
                    install ? IDC_BTN_DONE : IDC_BTN_UNINSTALL_DONE, finished,
                    std::wstring(at.name, at.name + std::strlen(at.name)).c_str());
    // Shot at work: the engine may finish. Finished: the next run's engine is held again.
    if (at.scene == Scene::InstallWorking || at.scene == Scene::UninstallWorking) {
      EXPECT_TRUE(drive::WriteFile(release, "go"));
    } else if (finished) {
      ::DeleteFileW(release.c_str());
    }
    // Done starts the installed program where the user sees it; it has no part in the removal.
    if (at.scene == Scene::ProductStarted) cleanup.StopProgram();
  }, kEngineTimeout);
  EXPECT_TRUE(walk.Run()) << walk.Failure();
}

}  // namespace
