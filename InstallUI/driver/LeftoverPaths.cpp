/*
 * Checks paths for the clean-up after a removal, on their text only. Nothing here touches the file
 * system, so a true answer says nothing about whether the folder exists.
 */
#include "driver/LeftoverPaths.h"

#include <vector>

namespace leftovers {

bool LastComponentIs(const std::wstring& path, const std::wstring& name) {
  if (path.empty()) return false;
  size_t slash = path.find_last_of(L'\\');
  // For example, "C:\Co\Prod" with "Prod" is true. "C:\Co\" (backslash last) and "Prod" (no
  // backslash) are false.
  if (slash == std::wstring::npos || slash == 0 || slash == path.size() - 1) return false;
  return path.compare(slash + 1, std::wstring::npos, name) == 0;
}

std::wstring ParentOf(const std::wstring& dir) {
  size_t slash = dir.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash == 0) return std::wstring();
  return dir.substr(0, slash);
}

namespace {

std::vector<std::wstring> Split(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = text.find(L'\\', start);
    // Every backslash makes a cut, so doubled or trailing backslashes leave empty parts: "a\\b"
    // splits into "a", "" and "b".
    parts.push_back(text.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
    if (slash == std::wstring::npos) return parts;
    start = slash + 1;
  }
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool IsDeletableFolder(const std::wstring& path) {
  if (path.find_first_of(L"*?/") != std::wstring::npos || path.find(L'\0') != std::wstring::npos) return false;
  std::wstring rest;
  size_t rootParts = 0;  // components of the root that are names (server, share)
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
    rest = path.substr(3);
  } else if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    rest = path.substr(2);
    rootParts = 2;
  } else {
    return false;  // relative, drive-relative or rooted on the current drive
  }
  std::vector<std::wstring> parts = Split(rest);
  // For example, "C:\" leaves one empty part, which the loop below rejects. "\\server\share"
  // leaves two parts, fewer than the three needed.
  if (parts.size() < rootParts + 1) return false;  // a drive root or a share itself
  for (const std::wstring& part : parts)
    if (part.empty() || part == L"." || part == L".." || part.find(L':') != std::wstring::npos) return false;
  return true;
}

}  // namespace leftovers
