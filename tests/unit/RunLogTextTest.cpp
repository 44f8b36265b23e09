#include "app/RunLogText.h"

#include <gtest/gtest.h>

namespace {

const runlog::Stamp kStamp{2026, 3, 7, 9, 5, 4, 21};

TEST(RunLogFileName, TitleMadeSafeForTheTemporaryFolder) {
  struct Case { std::wstring title, name; };
  const Case cases[] = {
      {L"Morva_KorbiNet_Setup", L"Morva_KorbiNet_Setup.log"},
      {L"__Setup", L"__Setup.log"},
      {L"A/B\\C:D*E?F\"G<H>I|J_Setup", L"A_B_C_D_E_F_G_H_I_J_Setup.log"},
      {L"Tab\there", L"Tab_here.log"},
      {L"Ends. ", L"Ends__.log"},  // the file system would drop them
      {L"", L"_.log"},
      {L"\x4E2D\x6587_Setup", L"\x4E2D\x6587_Setup.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(runlog::LogFileName(c.title), c.name);

  // A long title is cut; a surrogate pair at the cut goes as a whole.
  std::wstring longTitle(119, L'a');
  longTitle += L"\xD83D\xDE00tail";
  EXPECT_EQ(runlog::LogFileName(longTitle), std::wstring(119, L'a') + L".log");
  EXPECT_EQ(runlog::LogFileName(std::wstring(500, L'b')), std::wstring(120, L'b') + L".log");
}

TEST(RunLogUtf8, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  struct Case { std::wstring text; std::string bytes; };
  const Case cases[] = {
      {L"abc", "abc"},
      {L"\x00E9", "\xC3\xA9"},
      {L"\x4E2D", "\xE4\xB8\xAD"},
      {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {L"a\xD83D" L"b", "a\xEF\xBF\xBD" "b"},   // high surrogate alone
      {L"\xDE00", "\xEF\xBF\xBD"},          // low surrogate alone
      {L"x\xD83D", "x\xEF\xBF\xBD"},        // high surrogate at the end
  };
  for (const Case& c : cases) EXPECT_EQ(runlog::ToUtf8(c.text), c.bytes);
}

TEST(RunLogLine, StampedOneLinePerEntry) {
  EXPECT_EQ(runlog::FormatLine(kStamp, L"run mode: install"), "2026-03-07 09:05:04.021 run mode: install\r\n");
  // A parameter list or a system message with line breaks stays on its line.
  EXPECT_EQ(runlog::FormatLine(kStamp, L"a\r\nb\tc\x2028" L"d"), "2026-03-07 09:05:04.021 a  b c d\r\n");
}

TEST(RunLogBudget, StopsWithOneNoticeAndNeverPassesTheLimit) {
  const std::string line = runlog::FormatLine(kStamp, L"0123456789");  // 36 bytes
  const std::string notice = runlog::FormatLine(kStamp, L"log full: the rest of this run is left out");
  runlog::Budget budget(3 * line.size() + notice.size());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(budget.Admit(line, kStamp), line) << i;
  EXPECT_EQ(budget.Admit(line, kStamp), notice);
  EXPECT_EQ(budget.Admit(line, kStamp), "");
  EXPECT_EQ(budget.Admit("x", kStamp), "");
  EXPECT_EQ(budget.Used(), 3 * line.size() + notice.size());

  // A line larger than the whole budget is left out in favour of the notice.
  runlog::Budget small(notice.size() + 4);
  EXPECT_EQ(small.Admit(line, kStamp), notice);
  // Too small even for the notice: nothing at all.
  runlog::Budget tiny(4);
  EXPECT_EQ(tiny.Admit(line, kStamp), "");
  EXPECT_EQ(tiny.Used(), 0u);
}

}  // namespace
