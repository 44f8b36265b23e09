// The [Engine] values are a vendor's text: expand their placeholders and read their code lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/EngineKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring value;
  for (size_t i = 0; i + 1 < size; i += 2) value.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  const engine::Placeholders values{L"C:\\dir", L"D:\\pkg", L""};
  std::wstring out, unknown;
  const bool expanded = engine::ExpandPlaceholders(value, values, out, &unknown);
  // Refused exactly when an unknown placeholder is named, and then it is one of the value's.
  if (expanded != engine::UnknownPlaceholder(value).empty()) abort();
  if (!expanded && (unknown.size() < 3 || value.find(unknown) == std::wstring::npos)) abort();
  // Without placeholders to fill in, a value that expands gives nothing longer than itself.
  std::wstring bare;
  if (engine::ExpandPlaceholders(value, engine::Placeholders{}, bare) && bare.size() > value.size()) abort();
  std::vector<unsigned long> codes;
  if (engine::ParseCodeList(value, codes) && codes.empty()) abort();
  return 0;
}
