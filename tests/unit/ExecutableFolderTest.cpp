#include "app/ExecutableFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

namespace {

TEST(ExecutableFolder, OnlyAnAbsolutePathNamesAFolder) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Setup\\Application.exe", L"C:\\Program Files\\Setup\\"},
      {L"d:\\Application.exe", L"d:\\"},
      {L"\\\\server\\share\\pkg\\Application.exe", L"\\\\server\\share\\pkg\\"},
      {L"\\\\?\\C:\\long\\Application.exe", L"\\\\?\\C:\\long\\"},
      {L"Application.exe", L""},           // a bare name leans on the current directory
      {L"Setup\\Application.exe", L""},    // so does a relative path
      {L"C:Application.exe", L""},         // the current directory of drive C
      {L"\\Application.exe", L""},         // the root of the current drive
      {L"", L""},                          // what a cut path used to become
  };
  for (const Case& c : cases) EXPECT_EQ(ExecutableFolder(c.path), c.folder) << c.path;
}

// Stands in for GetModuleFileNameW: copies as much as fits and says so.
struct FakeModulePath {
  std::wstring path;
  int calls = 0;
  unsigned long operator()(wchar_t* buffer, unsigned long capacity) {
    ++calls;
    const unsigned long length = static_cast<unsigned long>(path.size());
    const unsigned long copied = std::min(length, capacity);
    std::wmemcpy(buffer, path.data(), copied);
    if (copied < capacity) buffer[copied] = L'\0';
    return copied;  // == capacity when cut, with no terminator, as older systems do
  }
};

TEST(QueryGrowingText, GrowsUntilTheWholePathFits) {
  const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\Application.exe";
  const std::wstring longest = L"\\\\?\\C:\\" + std::wstring(32000, L'x') + L"\\a.exe";
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"C:\\pkg\\Application.exe", L"C:\\pkg\\Application.exe"},
      {std::wstring(259, L'p'), std::wstring(259, L'p')},
      {std::wstring(260, L'p'), std::wstring(260, L'p')},  // exactly the first buffer: cut there
      {deep, deep},
      {longest, longest},
      {std::wstring(40000, L'p'), L""},  // longer than any path the system has
  };
  for (const Case& c : cases) {
    FakeModulePath fake{c.path};
    EXPECT_EQ(QueryGrowingText(std::ref(fake)), c.expected) << c.path.size();
  }
  // A failing query gives nothing.
  EXPECT_EQ(QueryGrowingText([](wchar_t*, unsigned long) -> unsigned long { return 0; }), L"");
}

}  // namespace
