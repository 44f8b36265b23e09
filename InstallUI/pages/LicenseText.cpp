/*
 * Decodes byte pairs, low byte first: 41 00 62 00 gives "Ab". Decoding stops at a zero unit.
 */
#include "pages/LicenseText.h"

std::wstring LicenseTextFromBytes(const unsigned char* data, std::size_t size) {
  std::wstring text;
  text.reserve(size / 2 + 1);
  for (std::size_t i = 0; i < size; i += 2) {
    unsigned unit = data[i];
    if (i + 1 < size) unit |= static_cast<unsigned>(data[i + 1]) << 8;
    if (unit == 0) break;
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}
