// A package whose skin has only its 100 % files: at any scale the program resamples them itself,
// and the screens pass the same checks as with the demo skin's variants.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"
#include "ScreenCheck.h"

namespace {

std::wstring Language() { return LANGIDFROMLCID(::GetSystemDefaultLCID()) == 0x0804 ? L"zh" : L"en"; }

TEST(DisplayScale, SkinWithOnlyThe100PercentFiles) {
  e2e::CScratchPackage package;
  for (const wchar_t* variants : {L"Skin\\150", L"Skin\\200"}) {
    e2e::DeleteTree(package.Dir() + variants);
    ASSERT_FALSE(package.Exists(variants));
  }
  e2e::CRun run(package.Exe(), L"-u");
  ASSERT_TRUE(run.Up());
  ASSERT_TRUE(e2e::Visible(e2e::Page(run.Main(), 1019)));
  e2e::CWindowPixels shot(run.Main());
  EXPECT_TRUE(shot.Save(L"gallery_only_100_percent_files_uninstall_confirmation_" + Language()));
  e2e::CheckScreenAgainstReference(run.Main(), shot, L"uninstall_confirmation_" + Language());
}

}  // namespace
