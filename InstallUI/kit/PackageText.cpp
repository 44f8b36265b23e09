/*
 * Turns the bytes of an ini file into sections and entries carrying 1-based line numbers, compares
 * names with ASCII-only case folding, and checks strings as Windows names and HWID.ini lines. Each
 * check returns one sentence about the first problem met, or an empty string.
 */
#include "kit/PackageText.h"

namespace {

std::wstring Trim(const std::wstring& text) {
  // The carriage return is a blank, so lines of a CRLF file lose it.
  const wchar_t* blanks = L" \t\r";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Only A to Z are folded; any other character must match exactly.
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool SameIniName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::wstring FoldIniName(const std::wstring& name) {
  std::wstring folded = name;
  for (wchar_t& c : folded) c = Lower(c);
  return folded;
}

CIniScan ScanIni(const std::vector<unsigned char>& bytes) {
  CIniScan scan;
  std::wstring text;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    scan.utf16 = true;
    // A trailing odd byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
  } else {
    for (unsigned char b : bytes) {
      if (b >= 0x80) scan.nonAscii = true;
      // Without a byte-order mark each byte becomes one character of its own value.
      text.push_back(static_cast<wchar_t>(b));
    }
  }
  std::wstring section;
  int number = 0;
  size_t start = 0;
  // The `<=` also scans the text after the last line feed, so a file ending in a line feed gets
  // one more, empty, line.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = Trim(text.substr(start, end - start));
    // Blank and comment lines are counted too, so numbers match the file's lines.
    ++number;
    start = end + 1;
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'[') {
      const size_t close = line.find(L']');
      // Without a closing bracket the rest of the line is the name; "[]" gives an empty section
      // whose entries are then all skipped.
      section = Trim(line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
      scan.sections.push_back(CIniSection{number, section});
      continue;
    }
    const size_t equals = line.find(L'=');
    // Lines with no '=' or before the first section are skipped.
    if (equals == std::wstring::npos || section.empty()) continue;
    std::wstring value = Trim(line.substr(equals + 1));
    // Quotes go only when the same one stands at both ends: 'a' becomes a, while 'a" is kept
    // whole.
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    scan.entries.push_back(CIniEntry{number, section, Trim(line.substr(0, equals)), value});
  }
  return scan;
}

std::wstring NameProblem(const std::wstring& name) {
  if (name.empty()) return L"it is empty";
  for (wchar_t c : name) {
    if (c < 0x20) return L"it holds a control character";
    if (std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos)
      return std::wstring(L"it holds '") + c + L"', which no file name can hold";
  }
  if (name.back() == L'.' || name.back() == L' ') return L"it ends with a dot or a blank, which Windows drops";
  // The stem runs up to the first dot, so "con.txt" and "COM1" both hit a reserved name.
  std::wstring stem = name.substr(0, name.find(L'.'));
  for (wchar_t& c : stem) c = Lower(c);
  static const wchar_t* const kReserved[] = {L"con", L"prn", L"aux", L"nul", L"com1", L"com2", L"com3", L"com4",
                                             L"com5", L"com6", L"com7", L"com8", L"com9", L"lpt1", L"lpt2",
                                             L"lpt3", L"lpt4", L"lpt5", L"lpt6", L"lpt7", L"lpt8", L"lpt9"};
  for (const wchar_t* reserved : kReserved)
    if (stem == reserved) return L"'" + name + L"' is a device name Windows reserves";
  return std::wstring();
}

std::wstring HardwareIdLineProblem(const std::string& line) {
  // Each byte is checked in this order, and the first rule it breaks is reported.
  for (unsigned char c : line) {
    if (c == 0) return L"it holds a NUL byte";
    if (c == '\r') return L"it ends with a carriage return the program keeps (no line feed after it)";
    if (c == ' ' || c == '\t') return L"it holds a blank";
    if (c < 0x20) return L"it holds a control character";
    if (c >= 0x80) return L"it holds a byte above 0x7F (not ASCII)";
    if (c == ',') return L"it holds a comma";
  }
  // Windows keeps the enumerator and device parts of an instance ID in capitals, and the match
  // is case-sensitive; only the instance part after them may hold small letters.
  const size_t first = line.find('\\');
  // The instance part starts at the second backslash; with fewer than two the whole line must be
  // in capitals, and "USB\vid_0bda\5&1" fails on its device part.
  const size_t instancePart = first == std::string::npos ? first : line.find('\\', first + 1);
  for (size_t i = 0; i < line.size() && i < instancePart; ++i)
    if (line[i] >= 'a' && line[i] <= 'z') return L"it has small letters where instance IDs have capitals";
  return std::wstring();
}
