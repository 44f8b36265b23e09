// A licence file is untrusted bytes: the text never runs past them and holds no zero character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pages/LicenseText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = LicenseTextFromBytes(data, size);
  if (text.size() > (size + 1) / 2) abort();
  if (text.find(L'\0') != std::wstring::npos) abort();
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned unit = data[2 * i] | (2 * i + 1 < size ? data[2 * i + 1] << 8 : 0);
    if (static_cast<unsigned>(text[i]) != unit) abort();
  }
  return 0;
}
