/*
 * Decides which snapshot entry is the product's program by comparing executable names, with only a
 * to z folded.
 */
#include "driver/ProcessMatch.h"

#include <algorithm>

namespace processes {

namespace {
// The runtime's conversion in its default locale changes a to z only.
wchar_t UpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }
}  // namespace

bool NameMatches(const std::wstring& wanted, const std::wstring& entryName) {
  if (wanted.size() != entryName.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i)
    if (UpperAscii(wanted[i]) != UpperAscii(entryName[i])) return false;
  return true;
}

std::uint32_t FirstMatch(const std::vector<Entry>& entries, const std::wstring& wanted,
                         const std::vector<std::uint32_t>& spared) {
  for (const Entry& entry : entries) {
    // Id 0 is skipped because 0 is also the answer for no match. The first match in entry order
    // wins.
    if (entry.pid == 0 || std::find(spared.begin(), spared.end(), entry.pid) != spared.end()) continue;
    if (NameMatches(wanted, entry.name)) return entry.pid;
  }
  return 0;
}

}  // namespace processes
