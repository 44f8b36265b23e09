#include "pages/HardwareIdList.h"

std::vector<std::wstring> ParseHardwareIdList(const unsigned char* data, std::size_t size) {
  std::vector<std::wstring> entries;
  std::wstring line;
  auto finish = [&] {
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!line.empty()) entries.push_back(line);
    line.clear();
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      finish();
    } else {
      line.push_back(static_cast<wchar_t>(data[i]));
    }
  }
  // A last line without its line end keeps a carriage return it may end with: only one before
  // a line feed belongs to the line end.
  if (!line.empty()) entries.push_back(line);
  return entries;
}

bool MatchesHardwareId(const std::wstring& instanceId, const std::vector<std::wstring>& entries) {
  if (instanceId.empty()) return false;
  for (const std::wstring& entry : entries)
    if (!entry.empty() && instanceId.find(entry) != std::wstring::npos) return true;
  return false;
}
