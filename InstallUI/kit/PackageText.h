// Reading the text files of a package the way the Windows profile reader and the program take
// them, for the vendor's checker: where each key stands, which names a file system refuses, which
// hardware-ID lines no device can match. Platform-free.
#pragma once

#include <string>
#include <vector>

struct CIniEntry {
  int line = 0;
  std::wstring section;  // as written, without brackets
  std::wstring key;      // blanks around it dropped
  std::wstring value;    // blanks around it and enclosing quotes dropped
};

struct CIniSection {
  int line = 0;
  std::wstring name;
};

struct CIniScan {
  bool utf16 = false;      // UTF-16 LE with a byte-order mark
  bool nonAscii = false;   // without one, a byte above 0x7F: read in the system's code page
  std::vector<CIniSection> sections;
  std::vector<CIniEntry> entries;  // in file order, duplicates kept
};

// Lines of an ini file: UTF-16 LE after its byte-order mark, else one character per byte.
CIniScan ScanIni(const std::vector<unsigned char>& bytes);

// Whether two ini names are the same to the profile reader (ASCII letters in any case).
bool SameIniName(const std::wstring& a, const std::wstring& b);
// The name with its ASCII capitals made small: equal for exactly the names SameIniName takes
// for the same, so that a set of them finds a name given again in one pass.
std::wstring FoldIniName(const std::wstring& name);

// Why `name` cannot be one folder or file name on Windows; empty when it can.
std::wstring NameProblem(const std::wstring& name);

// Why no device instance ID can contain this line of HWID.ini (its bytes, line end removed);
// empty when one can. Instance IDs are printable ASCII without blanks or commas, in capitals up
// to the instance part.
std::wstring HardwareIdLineProblem(const std::string& line);
