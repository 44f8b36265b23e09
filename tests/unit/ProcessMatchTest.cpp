/*
 * Checks how process names from a snapshot are compared with a target name and how the first
 * matching process ID is picked: names must have the same length and may differ only in the case
 * of ASCII letters.
 */
#include "driver/ProcessMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessMatch, SameLengthAndAsciiCaseOnly) {
  struct Case {
    const wchar_t* entry;
    bool matches;
  };
  const Case cases[] = {
      {L"KorbiNet.exe", true},
      {L"KORBINET.EXE", true},
      {L"korbinet.exe", true},
      {L"KorbiNet.exe.bak", false},
      {L"MyKorbiNet.exe", false},
      {L"KorbiNet.ex", false},
      {L"KorbiNet_exe", false},
      {L"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(processes::NameMatches(L"KorbiNet.exe", c.entry), c.matches) << testing::PrintToString(std::wstring(c.entry));
  // Letters beyond a to z must be the very same character.
  EXPECT_TRUE(processes::NameMatches(L"\x00E9t\x00E9.exe", L"\x00E9T\x00E9.EXE"));
  EXPECT_FALSE(processes::NameMatches(L"\x00E9t\x00E9.exe", L"\x00C9t\x00E9.exe"));
  // Cyrillic letters that differ only in case are not folded, as with the accented Latin pair
  // above.
  EXPECT_FALSE(processes::NameMatches(L"\x0444.exe", L"\x0424.exe"));
}

TEST(ProcessMatch, FirstMatchInSnapshotOrderSparingOwnProcesses) {
  const std::vector<processes::Entry> entries = {
      {0, L"KorbiNet.exe"},  // the idle process entry is never a candidate
      {10, L"explorer.exe"},
      {20, L"KORBINET.EXE"},
      {30, L"KorbiNet.exe"},
  };
  // Entries are searched in order, skipping ID 0 and every ID in the exclusion list; the first
  // match's ID is returned, and 0 means no match, including for an empty snapshot.
  EXPECT_EQ(processes::FirstMatch(entries, L"KorbiNet.exe", {}), 20u);
  EXPECT_EQ(processes::FirstMatch(entries, L"KorbiNet.exe", {20}), 30u);
  EXPECT_EQ(processes::FirstMatch(entries, L"KorbiNet.exe", {20, 30}), 0u);
  EXPECT_EQ(processes::FirstMatch(entries, L"Explorer.EXE", {}), 10u);
  EXPECT_EQ(processes::FirstMatch(entries, L"setup.exe", {}), 0u);
  EXPECT_EQ(processes::FirstMatch({}, L"KorbiNet.exe", {}), 0u);
}

}  // namespace
