/*
 * Checks the string helpers that build the setup engine's silent install and removal command
 * lines, derive folders and fallback setup paths, and decide elevation from a numeric code,
 * comparing whole strings so any change in quoting or separators fails.
 */
#include "driver/EngineCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineCommands, CommandLinesCharacterForCharacter) {
  EXPECT_EQ(engine::InstallParameters(L"C:\\Users\\me\\Temp\\"), L"-s -f2\"C:\\Users\\me\\Temp\\setup.log\"");
  // The working directory ends in a backslash and the response file adds another.
  EXPECT_EQ(engine::RemovalParameters(L"D:\\pkg\\Setup\\", L"C:\\T\\"),
            L"-uninst -s -f1\"D:\\pkg\\Setup\\\\Uninstall.iss\" -f2\"C:\\T\\setup.log\"");
  // With empty directories the response file becomes a bare "\Uninstall.iss" and the log a bare
  // name, so the helpers join parts without checking for empty input.
  EXPECT_EQ(engine::RemovalParameters(L"", L""), L"-uninst -s -f1\"\\Uninstall.iss\" -f2\"setup.log\"");
}

TEST(EngineCommands, DirectoriesAndFallbackPaths) {
  struct Case {
    const wchar_t* path;
    const wchar_t* expected;
  };
  const Case directories[] = {
      {L"D:\\pkg\\Setup\\setup.exe", L"D:\\pkg\\Setup\\"},
      {L"D:\\pkg\\", L"D:\\pkg\\"},
      {L"setup.exe", L""},
      {L"", L""},
  };
  for (const Case& c : directories)
    EXPECT_EQ(engine::DirectoryOf(c.path), c.expected) << testing::PrintToString(std::wstring(c.path));
  // The executable's folder ends in a backslash.
  const Case parents[] = {
      {L"D:\\pkg\\", L"D:\\setup.exe"},
      {L"D:\\a\\b\\", L"D:\\a\\setup.exe"},
      {L"D:\\", L"setup.exe"},  // nothing above a drive root: a bare name
      {L"", L"setup.exe"},
  };
  for (const Case& c : parents)
    EXPECT_EQ(engine::ParentSetupPath(c.path), c.expected) << testing::PrintToString(std::wstring(c.path));
  // The second argument is wrapped in braces and the result ends in a backslash.
  EXPECT_EQ(engine::InstallShieldDir(L"C:\\Program Files", L"4F1B"),
            L"C:\\Program Files\\InstallShield Installation Information\\{4F1B}\\");
  EXPECT_EQ(engine::InstalledProgramPath(L"C:\\Apps\\Morva\\KorbiNet", L"KorbiNet"),
            L"C:\\Apps\\Morva\\KorbiNet\\KorbiNet.exe");
}

TEST(EngineCommands, ElevationFromVistaOn) {
  // Sweeping 0 to 12 pins the boundary: 4 and below need no elevation, 5 and above do.
  for (int code = 0; code <= 12; ++code) EXPECT_EQ(engine::NeedsElevation(code), code >= 5) << code;
}

}  // namespace
