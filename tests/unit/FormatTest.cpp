#include "framework/Format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatBounded, SpecifiersUsedByTheProgram) {
  struct Case { std::wstring got; const wchar_t* want; };
  const Case cases[] = {
      {fw::Format(L"%ls_%ls_Setup", L"Morva", L"KorbiNet"), L"Morva_KorbiNet_Setup"},
      {fw::Format(L"%ls\\%ls\\%ls", L"C:\\Program Files", L"A", L"B"), L"C:\\Program Files\\A\\B"},
      {fw::Format(L"%u", 2052u), L"2052"},
      {fw::Format(L"%d;%5d;%-3d|", -7, 42, 1), L"-7;   42;1  |"},
      {fw::Format(L"%hs", "narrow"), L"narrow"},
      {fw::Format(L"100%%"), L"100%"},
      {fw::Format(L"%x %X %c", 255u, 255u, L'z'), L"ff FF z"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Built into the host tests and into the Windows tests: the C runtimes differ in what their
// wide formatter does when the buffer is too small, and the program ships with the Windows one.
TEST(FormatBounded, CutsAtCapacity) {
  const std::wstring huge(3u << 20, L'a');  // beyond the largest scratch buffer
  struct Case {
    std::size_t capacity;
    std::size_t argLength;
    std::size_t expectedLength;  // of "x" followed by the argument, cut to capacity - 1
  };
  const Case cases[] = {
      {1, 10, 0},
      {3, 10, 2},
      {4, 2, 3},
      {260, 5000, 259},
      // Around the first scratch buffer of 256 characters.
      {1024, 254, 255},
      {1024, 255, 256},
      {1024, 256, 257},
      // Around the common text capacity.
      {1024, 1021, 1022},
      {1024, 1022, 1023},
      {1024, 1023, 1023},
      {1024, 4000, 1023},
      // Longer than any scratch buffer: what fits in the capacity is still kept.
      {8, huge.size(), 7},
      {1024, huge.size(), 1023},
  };
  for (const Case& c : cases) {
    const std::wstring arg = huge.substr(0, c.argLength);
    const std::wstring got = fw::FormatBounded(c.capacity, L"x%ls", arg.c_str());
    const std::wstring want = (L"x" + arg).substr(0, c.expectedLength);
    EXPECT_EQ(got.size(), c.expectedLength) << "capacity " << c.capacity << ", argument " << c.argLength;
    EXPECT_TRUE(got == want) << "capacity " << c.capacity << ", argument " << c.argLength;
  }
  EXPECT_EQ(fw::Format(L"%ls", huge.c_str()).size(), 1023u);
  EXPECT_EQ(fw::FormatBounded(0, L"abc"), L"");
}

}  // namespace
