/*
 * Checks that a bundle index written by WriteBundleIndex parses back whole and that
 * ParseBundleIndex refuses bad input. Every test starts from the same three-file index. Rewriting
 * a parsed index must give identical bytes. Any truncation, any extra trailing byte, or an index
 * breaking the size, path, title or format rules must fail to parse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/BundleIndex.h"

namespace {

// Holds marked values to look for after reading back: the first payload hash byte 0xAB, the last
// byte of each file hash 0xCD, and three files of 100 bytes, one of them two folders deep.
CBundleIndex Demo() {
  CBundleIndex index;
  index.title = L"KorbiNet";
  index.payloadSize = 1000;
  index.payloadSha256[0] = 0xAB;
  for (const wchar_t* path : {L"Application.exe", L"Setting\\Setting.ini", L"Skin\\150\\btn_ok.png"}) {
    CBundleFile file;
    file.path = path;
    file.size = 100;
    file.sha256[31] = 0xCD;
    index.files.push_back(file);
  }
  return index;
}

// Reports only whether the bytes parse; the index read is discarded.
bool Parses(const std::vector<uint8_t>& bytes) {
  CBundleIndex index;
  return ParseBundleIndex(bytes.data(), bytes.size(), index);
}

TEST(BundleIndex, WrittenListsReadBackWhole) {
  const std::vector<uint8_t> bytes = WriteBundleIndex(Demo());
  CBundleIndex read;
  ASSERT_TRUE(ParseBundleIndex(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.title, L"KorbiNet");
  EXPECT_EQ(read.payloadSize, 1000u);
  EXPECT_EQ(read.payloadSha256[0], 0xAB);
  ASSERT_EQ(read.files.size(), 3u);
  EXPECT_EQ(read.files[2].path, L"Skin\\150\\btn_ok.png");
  EXPECT_EQ(read.files[2].sha256[31], 0xCD);
  // Three files of 100 bytes give 300.
  EXPECT_EQ(read.TotalSize(), 300u);
  // The same bytes after a round trip show that parsing loses nothing and writing is repeatable.
  EXPECT_EQ(WriteBundleIndex(read), bytes);
}

TEST(BundleIndex, EveryCutAndTrailingByteIsRefused) {
  const std::vector<uint8_t> bytes = WriteBundleIndex(Demo());
  // Every prefix from 0 bytes up to one byte short must fail.
  for (size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(Parses(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size))) << size;
  std::vector<uint8_t> longer = bytes;
  // A complete index followed by one extra byte must also fail.
  longer.push_back(0);
  EXPECT_FALSE(Parses(longer));
  CBundleIndex none;
  EXPECT_FALSE(ParseBundleIndex(nullptr, 0, none));
}

TEST(BundleIndex, ListsBeyondTheRulesAreRefused) {
  const struct {
    const char* what;
    // Captureless lambdas convert to this plain function pointer.
    void (*change)(CBundleIndex&);
  } cases[] = {
      {"no file", [](CBundleIndex& i) { i.files.clear(); }},
      {"no payload", [](CBundleIndex& i) { i.payloadSize = 0; }},
      {"a file over the budget", [](CBundleIndex& i) { i.files[0].size = BUNDLE_MAX_TOTAL + 1; }},
      {"files over the budget together",
       [](CBundleIndex& i) { i.files[0].size = i.files[1].size = BUNDLE_MAX_TOTAL / 2 + 1; }},
      {"a path upwards", [](CBundleIndex& i) { i.files[1].path = L"..\\Windows\\evil.dll"; }},
      {"a path with .. inside", [](CBundleIndex& i) { i.files[1].path = L"Skin\\..\\..\\evil.dll"; }},
      {"a rooted path", [](CBundleIndex& i) { i.files[1].path = L"\\Windows\\evil.dll"; }},
      {"a drive", [](CBundleIndex& i) { i.files[1].path = L"C:\\evil.dll"; }},
      {"a stream", [](CBundleIndex& i) { i.files[1].path = L"Setting.ini:hidden"; }},
      {"a forward slash", [](CBundleIndex& i) { i.files[1].path = L"Skin/../../evil.dll"; }},
      {"an empty part", [](CBundleIndex& i) { i.files[1].path = L"Skin\\\\a.png"; }},
      {"a trailing dot", [](CBundleIndex& i) { i.files[1].path = L"Skin.\\a.png"; }},
      {"a control character", [](CBundleIndex& i) { i.files[1].path = L"Skin\\a\x01.png"; }},
      {"a path too long", [](CBundleIndex& i) { i.files[1].path = std::wstring(BUNDLE_MAX_PATH + 1, L'a'); }},
      {"one file twice in another case", [](CBundleIndex& i) { i.files[1].path = L"APPLICATION.exe"; }},
      {"a file where a folder is", [](CBundleIndex& i) { i.files[0].path = L"skin"; }},
      {"a title too long", [](CBundleIndex& i) { i.title = std::wstring(BUNDLE_MAX_TITLE + 1, L't'); }},
  };
  // Each case edits a fresh Demo. For example, two files of BUNDLE_MAX_TOTAL / 2 + 1 bytes sum
  // past the budget although each alone is within it.
  for (const auto& c : cases) {
    CBundleIndex index = Demo();
    c.change(index);
    EXPECT_FALSE(Parses(WriteBundleIndex(index))) << c.what;
  }
  // A valid index with only one byte changed.
  std::vector<uint8_t> otherMark = WriteBundleIndex(Demo());
  otherMark[4] = 2;  // a later format
  EXPECT_FALSE(Parses(otherMark));
}

}  // namespace
