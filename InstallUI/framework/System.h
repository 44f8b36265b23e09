// Small questions put to the system, each answered in one place: does a file exist, a file's
// bytes up to a bound, the system's version record.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace fw {

// True when `path` fits a path buffer and names a file (a folder of that name is no file the
// program can read); a path that would be cut names some other file, so it counts as not found.
bool FileExists(const std::wstring& path);

// The file's first `limit` bytes at most; empty when it cannot be opened.
std::vector<unsigned char> ReadFileBounded(const std::wstring& path, size_t limit);

// The system's version record; all zero when the query fails.
OSVERSIONINFOW QuerySystemVersion();

}  // namespace fw
