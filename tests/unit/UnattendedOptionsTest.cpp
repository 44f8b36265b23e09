/*
 * Checks the two steps of an unattended run. UnattendedSwitchesOn accepts the setting only when it
 * is exactly "1". ParseUnattendedSwitches walks the arguments after the program path, sets a flag
 * for each known switch and takes the text after /dir= and /log= as values. It counts every other
 * argument as unknown. Unattended() is true when either quiet or passive is set.
 */
#include "app/UnattendedOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(UnattendedSwitches, SettingTurnsThemOnOnlyWithOne) {
  EXPECT_TRUE(UnattendedSwitchesOn(L"1"));
  // No trimming and no other true-sounding words: a blank on either side of the 1, or a leading
  // zero, turns the switches off.
  for (const wchar_t* off : {L"", L"0", L"2", L"01", L"yes", L"true", L" 1", L"1 "}) EXPECT_FALSE(UnattendedSwitchesOn(off)) << off;
}

TEST(UnattendedSwitches, ParsedAnywhereInAnyCaseWithSlashOrHyphen) {
  using Args = std::vector<std::wstring>;
  struct Case {
    Args args;
    bool quiet, passive, norestart, hasDir;
    const wchar_t* dir;
    bool hasLog;
    const wchar_t* log;
    size_t unknown;
  };
  // A later /dir= replaces an earlier one. A quote left at the end of a value is dropped, and so
  // is a pair of quotes around the whole value. A bare /dir or /log with no "=" is unknown. In the
  // last case only -I counts as unknown: -i and -u are accepted here even though they belong to
  // the run mode, and they match only in lower case, unlike the switches.
  const Case cases[] = {
      {{L"app.exe"}, false, false, false, false, L"", false, L"", 0},
      {{L"app.exe", L"/quiet"}, true, false, false, false, L"", false, L"", 0},
      {{L"app.exe", L"-QUIET"}, true, false, false, false, L"", false, L"", 0},
      {{L"app.exe", L"-u", L"/Quiet"}, true, false, false, false, L"", false, L"", 0},
      {{L"app.exe", L"/passive", L"/norestart"}, false, true, true, false, L"", false, L"", 0},
      {{L"app.exe", L"-PaSsIvE"}, false, true, false, false, L"", false, L"", 0},
      // The program path is never a switch.
      {{L"/quiet"}, false, false, false, false, L"", false, L"", 0},
      // The shell's splitting has taken the quotes of /dir="C:\a b" away already.
      {{L"app.exe", L"/dir=C:\\a b"}, false, false, false, true, L"C:\\a b", false, L"", 0},
      {{L"app.exe", L"-DIR=D:\\Apps"}, false, false, false, true, L"D:\\Apps", false, L"", 0},
      // /dir="C:\a\" leaves a quote behind; /dir= with nothing is given and empty.
      {{L"app.exe", L"/dir=C:\\a\\\""}, false, false, false, true, L"C:\\a\\", false, L"", 0},
      {{L"app.exe", L"/dir=\"C:\\x\""}, false, false, false, true, L"C:\\x", false, L"", 0},
      {{L"app.exe", L"/dir="}, false, false, false, true, L"", false, L"", 0},
      {{L"app.exe", L"/dir=C:\\one", L"/dir=C:\\two"}, false, false, false, true, L"C:\\two", false, L"", 0},
      // Case of the value is kept.
      {{L"app.exe", L"/LOG=C:\\Logs\\Run.LOG", L"/quiet"}, true, false, false, false, L"", true, L"C:\\Logs\\Run.LOG", 0},
      // Near misses and other installers' switches change nothing.
      {{L"app.exe", L"/quiet2", L"quiet", L"/q", L"/S", L"/dir", L"/log", L"--quiet", L"/", L""}, false, false, false,
       false, L"", false, L"", 9},
      {{L"app.exe", L"-i", L"-u", L"-I"}, false, false, false, false, L"", false, L"", 1},
  };
  for (const Case& c : cases) {
    std::wstring shown;
    // Each argument is shown in brackets, so an empty one is still visible in the trace.
    for (const std::wstring& a : c.args) shown += L"[" + a + L"]";
    SCOPED_TRACE(testing::PrintToString(shown));
    const UnattendedOptions o = ParseUnattendedSwitches(c.args);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.passive, c.passive);
    EXPECT_EQ(o.norestart, c.norestart);
    EXPECT_EQ(o.hasDir, c.hasDir);
    EXPECT_EQ(o.dir, c.dir);
    EXPECT_EQ(o.hasLog, c.hasLog);
    EXPECT_EQ(o.log, c.log);
    EXPECT_EQ(o.unknown.size(), c.unknown);
    // Unattended() is derived from quiet and passive alone; norestart, dir and log do not make a
    // run unattended.
    EXPECT_EQ(o.Unattended(), c.quiet || c.passive);
  }
}

}  // namespace
