#include "framework/System.h"

#include "framework/Format.h"
#include "framework/Handles.h"

namespace fw {

bool FileExists(const std::wstring& path) {
  if (path.size() >= kPathCapacity) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<unsigned char> ReadFileBounded(const std::wstring& path, size_t limit) {
  std::vector<unsigned char> bytes;
  CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  unsigned char chunk[16384];
  DWORD got = 0;
  while (bytes.size() < limit && ::ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

OSVERSIONINFOW QuerySystemVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  static_assert(sizeof(OSVERSIONINFOW) == 276, "the version query needs the plain structure");
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  if (!::GetVersionExW(&info)) info = OSVERSIONINFOW{};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return info;
}

}  // namespace fw
