// The vendor's checker reads a package's text files with readers of its own: the ini scanner
// and the rules for names and hardware-ID lines. They take any bytes without harm; every entry
// the scanner finds lies within the file's lines, and folded names agree with the comparison.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/PackageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  const CIniScan scan = ScanIni(bytes);
  const int lines = static_cast<int>(size) + 2;
  const CIniEntry* previous = nullptr;
  for (const CIniEntry& entry : scan.entries) {
    if (entry.line < 1 || entry.line > lines || entry.section.empty()) abort();
    if (entry.key.find(L'\n') != std::wstring::npos || entry.value.find(L'\n') != std::wstring::npos) abort();
    NameProblem(entry.value);
    if (previous && SameIniName(previous->key, entry.key) != (FoldIniName(previous->key) == FoldIniName(entry.key)))
      abort();
    previous = &entry;
  }
  for (const CIniSection& section : scan.sections)
    if (section.line < 1 || section.line > lines) abort();
  // HWID.ini is read byte by byte, line by line.
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != '\n') ++end;
    HardwareIdLineProblem(std::string(data + start, data + end));
    start = end + 1;
  }
  return 0;
}
