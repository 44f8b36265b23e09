// HWID.ini is untrusted bytes: parse it, then match its entries against instance IDs made of
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pages/HardwareIdList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::wstring> entries = ParseHardwareIdList(data, size);
  size_t total = 0;
  for (const std::wstring& entry : entries) {
    if (entry.empty() || entry.find(L'\n') != std::wstring::npos) abort();
    total += entry.size();
    // Every entry is found in an ID that contains it.
    if (!MatchesHardwareId(L"<" + entry + L">", entries)) abort();
  }
  if (total > size) abort();
  std::wstring id;
  for (size_t i = 0; i < size; ++i) id.push_back(static_cast<wchar_t>(data[i]));
  MatchesHardwareId(id, entries);
  return 0;
}
