#include "driver/TrayTip.h"

std::wstring FitTrayTip(const std::wstring& text, std::size_t capacity) {
  if (capacity == 0) return std::wstring();
  if (text.size() < capacity) return text;
  std::size_t keep = capacity - 1;
  // A lead surrogate whose trail would be cut goes too.
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return text.substr(0, keep);
}
