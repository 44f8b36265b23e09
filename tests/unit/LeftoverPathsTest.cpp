/*
 * Checks the path rules applied before leftover folders are removed: whether a path's last
 * component names the product exactly, what its parent is, and which paths are plain absolute
 * folders that may be deleted at all. Deletion is refused for anything that depends on a current
 * directory or drive, names a root or share, or carries characters or segments that could make it
 * reach a folder other than the one written.
 */
#include "driver/LeftoverPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(LeftoverPaths, LastComponentIsExactAndCaseSensitive) {
  struct Case {
    const wchar_t* path;
    bool named;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Morva\\KorbiNet", true},
      {L"C:\\Program Files\\Morva\\korbinet", false},
      {L"C:\\Program Files\\Morva\\KorbiNet\\", false},  // the last backslash is the last character
      {L"C:\\Program Files\\Morva\\KorbiNet2", false},
      {L"\\KorbiNet", false},                             // the last backslash is the first character
      {L"KorbiNet", false},
      {L"", false},
  };
  // A match needs a backslash before the name that is neither the last nor the first character,
  // and the case must agree.
  for (const Case& c : cases)
    EXPECT_EQ(leftovers::LastComponentIs(c.path, L"KorbiNet"), c.named) << testing::PrintToString(std::wstring(c.path));
}

TEST(LeftoverPaths, ParentStopsAtTheFirstCharacter) {
  EXPECT_EQ(leftovers::ParentOf(L"D:\\Apps\\Morva\\KorbiNet"), L"D:\\Apps\\Morva");
  // A folder at a drive's top gives the bare drive "D:" with no backslash, while a leading
  // backslash or a bare name gives empty.
  EXPECT_EQ(leftovers::ParentOf(L"D:\\KorbiNet"), L"D:");
  EXPECT_EQ(leftovers::ParentOf(L"\\KorbiNet"), L"");
  EXPECT_EQ(leftovers::ParentOf(L"KorbiNet"), L"");
}

TEST(LeftoverPaths, OnlyPlainAbsoluteFoldersAreDeletable) {
  struct Case {
    const wchar_t* path;
    bool deletable;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Morva\\KorbiNet", true},
      {L"d:\\KorbiNet", true},
      {L"\\\\server\\share\\Morva", true},
      {L"C:\\", false},
      {L"C:", false},
      {L"C:KorbiNet", false},            // relative to the drive's current folder
      {L"\\Morva\\KorbiNet", false},     // rooted on the current drive
      {L"KorbiNet", false},
      {L"Morva\\KorbiNet", false},
      {L"", false},
      {L"\\\\server\\share", false},     // a share itself
      {L"\\\\server", false},
      {L"C:\\Morva\\..", false},
      {L"C:\\Morva\\..\\KorbiNet", false},
      {L"C:\\Morva\\.\\KorbiNet", false},
      {L"C:\\Morva\\\\KorbiNet", false},
      {L"C:\\Morva\\KorbiNet\\", false},
      {L"C:\\Morva\\*", false},          // the shell would expand a wildcard
      {L"C:\\Morva\\Korbi?et", false},
      {L"C:\\Morva/KorbiNet", false},
      {L"C:\\Morva\\KorbiNet:stream", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(leftovers::IsDeletableFolder(c.path), c.deletable) << testing::PrintToString(std::wstring(c.path));
  // The explicit length 18 keeps the embedded zero, so the check sees all characters of the path
  // rather than stopping at the zero.
  EXPECT_FALSE(leftovers::IsDeletableFolder(std::wstring(L"C:\\Morva\0\\KorbiNet", 18)));
}

}  // namespace
