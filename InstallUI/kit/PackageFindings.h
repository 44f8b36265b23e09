// What the vendor's checker found in a package folder, and how it says so. Platform-free.
#pragma once

#include <string>
#include <vector>

struct CFinding {
  std::wstring file;  // relative to the package folder, e.g. "Setting\Setting.ini"
  int line = 0;       // 1-based; 0 when the finding concerns the whole file
  bool error = false;
  bool note = false;     // not wrong, but worth knowing: counts as neither error nor warning
  std::wstring what;     // what is wrong
  std::wstring instead;  // what the program will do instead
};

class CFindings {
 public:
  void Error(std::wstring file, int line, std::wstring what, std::wstring instead);
  void Warning(std::wstring file, int line, std::wstring what, std::wstring instead);
  void Note(std::wstring file, int line, std::wstring what, std::wstring instead);

  const std::vector<CFinding>& All() const { return m_findings; }
  int Errors() const;
  int Warnings() const;
  // 0 clean, 1 warnings only, 2 errors.
  int ExitCode() const;
  std::wstring Summary() const;

 private:
  std::vector<CFinding> m_findings;
};

// "<file>[:<line>]: error|warning|note: <what>; <instead>"
std::wstring FormatFinding(const CFinding& finding);

// The candidate closest to `name` by edit distance, ignoring ASCII case; empty when none is
// close enough to be a misspelling of it.
std::wstring NearestName(const std::wstring& name, const std::vector<std::wstring>& candidates);
