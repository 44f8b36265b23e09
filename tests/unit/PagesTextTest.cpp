// The platform-free pieces of the pages: the hardware-ID list and its matching, the installation
// directory made of a chosen folder, the licence text from its bytes, the tray tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/TrayTip.h"
#include "pages/HardwareIdList.h"
#include "pages/InstallPath.h"
#include "pages/LicenseText.h"

namespace {

// The bytes are passed with their explicit length so embedded zeros reach the parser.
std::vector<std::wstring> Parse(const std::string& bytes) {
  return ParseHardwareIdList(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(HardwareIdList, LinesAsWritten) {
  using List = std::vector<std::wstring>;
  const struct {
    const char* name;
    std::string bytes;
    List entries;
  } cases[] = {
      {"empty", "", {}},
      {"crlf and a last line without end", "USB\\VID_1\r\nPCI\\VEN_2", {L"USB\\VID_1", L"PCI\\VEN_2"}},
      {"blank lines dropped", "\n\r\nA\n\n\r\nB\r\n", {L"A", L"B"}},
      {"no trimming, no comments, no sections", " A\t\n; c\n[HWID]\n", {L" A\t", L"; c", L"[HWID]"}},
      {"duplicates kept in order", "B\nA\nB\n", {L"B", L"A", L"B"}},
      {"a lone carriage return stays", "A\rB\nC\r", {L"A\rB", L"C\r"}},
      {"bytes above 127 are one character each", "\xE9\xFF\n", {L"\u00E9\u00FF"}},
  };
  // Only \n ends an entry, and a \r right before it is dropped; a \r anywhere else stays in the
  // entry, and empty entries are skipped.
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes), c.entries) << c.name;
}

TEST(HardwareIdList, EmbeddedZeroStaysInTheEntry) {
  const std::string bytes("A\0B\n", 4);
  // The zero is kept as one of the entry's three characters instead of ending it.
  EXPECT_EQ(Parse(bytes), (std::vector<std::wstring>{std::wstring(L"A\0B", 3)}));
}

// An entry matches when it occurs anywhere in the ID as an exact, case-sensitive run, such as
// "USB", "VID_1234&PID_5678" or the trailing "0001", and one matching entry in the list is enough.
TEST(HardwareIdList, MatchIsAnExactRunOfCharacters) {
  const std::wstring id = L"USB\\VID_1234&PID_5678\\0001";
  const struct {
    std::vector<std::wstring> entries;
    bool match;
  } cases[] = {
      {{L"USB\\VID_1234&PID_5678"}, true},
      {{L"VID_1234&PID_5678"}, true},
      {{L"USB"}, true},
      {{L"usb\\vid_1234"}, false},  // case matters
      {{L"VID_1234 "}, false},      // a trailing space must be in the ID
      {{L"[HWID]", L"PCI\\VEN", L"0001"}, true},
      {{L"PCI\\VEN"}, false},
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesHardwareId(id, c.entries), c.match) << testing::PrintToString(c.entries);
  // An empty ID matches nothing, even though "USB" would match any ID that contains it.
  EXPECT_FALSE(MatchesHardwareId(L"", {L"USB"}));
  EXPECT_TRUE(MatchesHardwareId(L"ROOT\\X Y", {L"X Y"}));
}

TEST(InstallDir, ChosenFolderCompanyProduct) {
  const struct {
    const wchar_t* chosen;
    const wchar_t* dir;
  } cases[] = {
      {L"D:\\Apps", L"D:\\Apps\\Morva\\KorbiNet"},
      {L"D:\\", L"D:\\Morva\\KorbiNet"},
      {L"\\\\server\\share", L"\\\\server\\share\\Morva\\KorbiNet"},
      {L"C:\\Program Files (x86)", L"C:\\Program Files (x86)\\Morva\\KorbiNet"},
  };
  // The chosen folder, company and product are joined with backslashes, and a chosen folder that
  // already ends in a backslash, such as "D:\", gets no second one.
  for (const auto& c : cases) {
    std::wstring dir = L"old";
    ASSERT_TRUE(ComposeInstallDir(c.chosen, L"Morva", L"KorbiNet", 260, dir)) << c.chosen;
    EXPECT_EQ(dir, c.dir);
  }
}

TEST(InstallDir, TooLongForThePathBufferIsRefused) {
  std::wstring dir = L"old";
  // Capacity 260 counts the terminator: the 258-character result fits, while 260 characters leave
  // no room and are refused with dir left as it was.
  const std::wstring chosen = L"C:\\" + std::wstring(240, L'a');  // 243 + 15 = 258 characters
  EXPECT_TRUE(ComposeInstallDir(chosen, L"Morva", L"KorbiNet", 260, dir));
  EXPECT_EQ(dir.size(), 258u);
  dir = L"old";
  EXPECT_FALSE(ComposeInstallDir(chosen + L"bc", L"Morva", L"KorbiNet", 260, dir));  // 260
  EXPECT_EQ(dir, L"old");
}

std::wstring License(const std::string& bytes) {
  return LicenseTextFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Bytes are read as little-endian UTF-16 pairs with no check for a byte-order mark; the text stops
// at the first zero character, and an odd last byte becomes a character by itself.
TEST(LicenseText, RawUtf16LittleEndian) {
  const struct {
    const char* name;
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"empty", "", L""},
      {"plain", std::string("H\0i\0", 4), L"Hi"},
      {"byte-order mark kept", std::string("\xFF\xFEH\0", 4), L"\uFEFFH"},
      {"line breaks as they stand", std::string("a\0\r\0\n\0b\0", 8), L"a\r\nb"},
      {"ends at the first zero character", std::string("a\0\0\0b\0", 6), L"a"},
      {"zero byte inside a character is no end", std::string("\0\x4E" "a\0", 4), L"\u4E00a"},
      {"8-bit text pairs its bytes", "abcd", L"\u6261\u6463"},
      {"odd last byte is a last character", std::string("a\0b", 3), L"ab"},
      {"surrogates passed on", std::string("\x3D\xD8\x00\xDE", 4), std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
  };
  for (const auto& c : cases) EXPECT_EQ(License(c.bytes), c.text) << c.name;
}

// The tip keeps at most capacity - 1 characters and never splits a surrogate pair: with 126 x's
// and a pair, capacity 128 would cut between the pair's halves, so the whole pair goes and 126
// characters remain.
TEST(TrayTip, WholeUpToTheFieldAndNeverHalfAPair) {
  const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
  const struct {
    const char* name;
    std::wstring text;
    size_t capacity;
    std::wstring tip;
  } cases[] = {
      {"fits", L"Network Adapter", 128, L"Network Adapter"},
      {"longer than 63 kept", std::wstring(100, L'x'), 128, std::wstring(100, L'x')},
      {"exactly the field less its terminator", std::wstring(127, L'x'), 128, std::wstring(127, L'x')},
      {"cut at the field", std::wstring(130, L'x'), 128, std::wstring(127, L'x')},
      {"pair across the cut goes whole", std::wstring(126, L'x') + pair, 128, std::wstring(126, L'x')},
      {"pair before the cut stays", std::wstring(125, L'x') + pair + L"yy", 128, std::wstring(125, L'x') + pair},
      {"empty", L"", 128, L""},
      {"no room", L"x", 0, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitTrayTip(c.text, c.capacity), c.tip) << c.name;
}

}  // namespace
