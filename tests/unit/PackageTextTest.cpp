// The checker's text rules: where ini keys stand, which names and hardware-ID lines can never
// work, which unknown key is a misspelling of which, and how findings read.
#include <gtest/gtest.h>

#include "kit/PackageFindings.h"
#include "kit/PackageText.h"

namespace {

// Each character of the string becomes one byte, so embedded zeros and bytes above 127 reach the
// scanner as written.
std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

TEST(PackageText, ScanIniFindsKeysWithTheirLinesAsTheProfileReaderReadsThem) {
  // Of the seven lines, the stray key before any section, the comment line and the line without
  // '=' yield no entry, which leaves three: fillet_radian, name and face.
  const CIniScan scan = ScanIni(Bytes("stray=before any section\r\n[Setting]\r\n; note=no\r\n  fillet_radian = 10 \r\n"
                                      "name=\"quoted\"\r\nno equals sign\r\n[ Font ]\nface=x"));
  EXPECT_FALSE(scan.utf16);
  ASSERT_EQ(scan.entries.size(), 3u);
  EXPECT_EQ(scan.entries[0].line, 4);
  EXPECT_EQ(scan.entries[0].key, L"fillet_radian");
  EXPECT_EQ(scan.entries[0].value, L"10");
  EXPECT_EQ(scan.entries[1].value, L"quoted");
  EXPECT_EQ(scan.entries[2].section, L"Font");
  EXPECT_EQ(scan.entries[2].line, 8);
  ASSERT_EQ(scan.sections.size(), 2u);
  EXPECT_EQ(scan.sections[1].line, 7);

  // The length 16 keeps the zero bytes; after the FF FE mark each little-endian byte pair is one
  // character, so 2B 5B becomes 0x5B2B.
  const std::string utf16("\xFF\xFE[\0S\0]\0\n\0k\0=\0\x2B\x5B", 16);
  const CIniScan wide = ScanIni(Bytes(utf16));
  EXPECT_TRUE(wide.utf16);
  ASSERT_EQ(wide.entries.size(), 1u);
  EXPECT_EQ(wide.entries[0].value, L"\x5B2B");
  // A byte above 127 in 8-bit text sets nonAscii.
  EXPECT_TRUE(ScanIni(Bytes("[S]\nk=\xE9")).nonAscii);
}

TEST(PackageText, NamesNoFolderCanHold) {
  const struct {
    const wchar_t* name;
    bool sound;
  } cases[] = {{L"Morva", true},     {L"Morva Inc.", false}, {L"Mor:va", false}, {L"a/b", false},
               {L"", false},         {L"trailing ", false},  {L"nul", false},    {L"COM1.txt", false},
               {L"console", true},   {L"\x7F51\x7EDC", true}, {L"tab\there", false}};
  // Punctuation a folder cannot hold, empty or trailing-space names, reserved device names even
  // with an extension, and control characters are refused, while "console" and non-Latin letters
  // pass; the first character is printed as a number because the stream is narrow.
  for (const auto& c : cases) EXPECT_EQ(NameProblem(c.name).empty(), c.sound) << static_cast<int>(c.name[0]);
}

TEST(PackageText, HardwareIdLinesNoDeviceCanMatch) {
  EXPECT_TRUE(HardwareIdLineProblem("USB\\VID_0BDA&PID_8179").empty());
  EXPECT_TRUE(HardwareIdLineProblem("ROOT\\WINE\\WINEBUS").empty());
  EXPECT_TRUE(HardwareIdLineProblem("SWD\\MMDEVAPI\\{0.0.0.00000000}.{a1b2}").empty());
  // Refused lines include one with a space, an embedded zero, a trailing carriage return, a comma,
  // lowercase letters or hex digits, and a leading byte-order mark.
  for (const std::string& line : {std::string("USB\\VID_0BDA PID"), std::string("A\0B", 3), std::string("ID\r"),
                                  std::string("PCI\\VEN_1,2"), std::string("usb\\vid_0bda&pid_8179"),
                                  std::string("USB\\VID_0bda"), std::string("\xEF\xBB\xBFUSB")})
    EXPECT_FALSE(HardwareIdLineProblem(line).empty()) << line;
}

TEST(PackageFindingsTest, NearestNameIsAMisspellingOrNothing) {
  const std::vector<std::wstring> keys = {L"register_company", L"register_product", L"fillet_radian"};
  // Case is ignored, and a swapped pair or a changed ending still finds the key, while a word far
  // from every key, or an empty key list, gives empty.
  EXPECT_EQ(NearestName(L"register_compnay", keys), L"register_company");
  EXPECT_EQ(NearestName(L"REGISTER_PRODUKT", keys), L"register_product");
  EXPECT_EQ(NearestName(L"fillet_radius", keys), L"fillet_radian");
  EXPECT_EQ(NearestName(L"colour", keys), L"");
  EXPECT_EQ(NearestName(L"x", {}), L"");
}

TEST(PackageFindingsTest, LinesSummaryAndExitCode) {
  CFindings findings;
  // The exit code is 0 with no findings, 1 once there is a warning and 2 once there is any error.
  EXPECT_EQ(findings.ExitCode(), 0);
  findings.Warning(L"Skin\\wifi.png", 0, L"a PNG without alpha", L"drawn opaque");
  EXPECT_EQ(findings.ExitCode(), 1);
  findings.Error(L"Setting\\Setting.ini", 12, L"'big' is not a number", L"the program reads it as 0");
  EXPECT_EQ(findings.ExitCode(), 2);
  EXPECT_EQ(FormatFinding(findings.All()[0]), L"Skin\\wifi.png: warning: a PNG without alpha; drawn opaque");
  EXPECT_EQ(FormatFinding(findings.All()[1]),
            L"Setting\\Setting.ini:12: error: 'big' is not a number; the program reads it as 0");
  EXPECT_EQ(findings.Summary(), L"1 error(s), 1 warning(s)");
}

// A note says something worth knowing that is not wrong: it changes neither the counts nor the
// exit code.
TEST(PackageFindingsTest, NotesCountAsNeitherErrorNorWarning) {
  CFindings findings;
  findings.Note(L"Setting\\Setting.ini", 7, L"uninstall is written by the install", L"");
  EXPECT_EQ(findings.ExitCode(), 0);
  EXPECT_EQ(findings.Summary(), L"0 error(s), 0 warning(s)");
  // An empty consequence drops the "; ..." part of the finding.
  EXPECT_EQ(FormatFinding(findings.All()[0]), L"Setting\\Setting.ini:7: note: uninstall is written by the install");
  findings.Warning(L"Skin\\wifi.png", 0, L"a PNG without alpha", L"drawn opaque");
  EXPECT_EQ(findings.ExitCode(), 1);
  EXPECT_EQ(findings.Summary(), L"0 error(s), 1 warning(s)");
}

}  // namespace
