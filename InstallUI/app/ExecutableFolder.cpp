/*
 * Finds the executable's folder: a growing-buffer query fetches the module path, and only an
 * absolute path is cut back to its last backslash.
 */
#include "app/ExecutableFolder.h"

#include <vector>

namespace {

constexpr unsigned long kFirstCapacity = 260;
constexpr unsigned long kLongestPath = 32767;

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsAbsolute(const std::wstring& path) {
  if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\') return true;
  // "\\server\share\..." and "\\?\C:\...": two backslashes, then a name.
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}

}  // namespace

std::wstring QueryGrowingText(const std::function<unsigned long(wchar_t*, unsigned long)>& query) {
  std::vector<wchar_t> buffer(kFirstCapacity, L'\0');
  for (;;) {
    const unsigned long capacity = static_cast<unsigned long>(buffer.size());
    const unsigned long length = query(buffer.data(), capacity);
    // A length beyond the capacity breaks the contract, so it counts as a failure, like 0.
    if (length == 0 || length > capacity) return std::wstring();
    if (length < capacity) return std::wstring(buffer.data(), length);
    // Cut: the whole text is longer than the buffer.
    if (capacity > kLongestPath) return std::wstring();
    // Doubling from 260 gives 260, 520, … 33280; if 33280 still cuts the text, the check above
    // ends the loop with an empty result.
    buffer.assign(capacity * 2, L'\0');
  }
}

std::wstring ExecutableFolder(const std::wstring& modulePath) {
  if (!IsAbsolute(modulePath)) return std::wstring();
  const std::size_t slash = modulePath.find_last_of(L'\\');
  // An absolute path always holds a backslash, so `slash` is never npos here.
  return modulePath.substr(0, slash + 1);
}
