/*
 * Holds the reader and lookups that the package checks share. ReadWholeFile is the file reader
 * they use, ProgramTexts is the table of English texts compiled in from ProgramTexts.inc, and
 * PackageLanguages gives the list of languages the other checks walk. CheckHardwareIds loads the
 * ID list through the adapter check's own loader, then reads the bytes again to give findings line
 * by line. CheckPackage points theApp at the folder before it runs the checks in a fixed order.
 */
#include "kit/PackageCheck.h"

#include "app/ApplicationApp.h"
#include "framework/Format.h"
#include "framework/Handles.h"
#include "kit/PackageText.h"
#include "pages/AdapterCheck.h"
#include "pages/HardwareIdList.h"

// Clears the buffer first. A read error part way returns false with the bytes read so far. The
// size is tested before each 16 KB chunk, so a long file stops at the first chunk that reaches 64
// MB and still returns true.
bool ReadWholeFile(const std::wstring& path, std::vector<unsigned char>& bytes) {
  bytes.clear();
  fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  unsigned char chunk[16384];
  DWORD got = 0;
  // Package files are small; a bound keeps a stray huge file from filling the memory.
  while (bytes.size() < (64u << 20)) {
    if (!::ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr)) return false;
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return true;
}

const std::vector<std::wstring>& ProgramTexts() {
  // Built on the first call and kept for the rest of the run.
  static const std::vector<std::wstring> texts = {
#include "ProgramTexts.inc"
  };
  return texts;
}

void CheckHardwareIds(const std::wstring& folder, CFindings& findings) {
  // The program's own search: Setting\HWID.ini, else HWID.ini beside the executable.
  CAdapterCheck check;
  // Cleared first, so only the IDs loaded below are counted.
  check.m_hardwareIds.clear();
  check.LoadHardwareIdsFor(folder + L"Application.exe");
  const wchar_t* const kFile = L"Setting\\HWID.ini";
  const std::wstring notice = L"every user is told \"Please insert the network adapter!\"";
  if (check.m_strListFile.empty()) {
    findings.Error(kFile, 0, L"missing", notice);
    return;
  }
  // Strips the folder prefix for messages: "C:\Pkg\Setting\HWID.ini" with the folder "C:\Pkg\"
  // shows as "Setting\HWID.ini".
  std::wstring shown = check.m_strListFile.substr(check.m_strListFile.size() >= folder.size() ? folder.size() : 0);
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(check.m_strListFile, bytes)) {
    findings.Error(shown, 0, L"cannot be read", notice);
    return;
  }
  if (shown != kFile)
    findings.Warning(kFile, 0, L"missing; HWID.ini beside Application.exe is read instead", L"");
  if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    findings.Error(shown, 0, L"saved as UTF-16; the program reads it byte by byte", notice);
    return;
  }
  if (check.m_hardwareIds.empty()) {
    findings.Error(shown, 0, L"holds no hardware ID", notice);
    return;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    findings.Error(shown, 1, L"starts with a UTF-8 byte-order mark, which becomes part of the first ID",
                   L"no device matches that line");
  int line = 1;
  int usable = 0;
  size_t start = 0;
  // Each pass takes one LF-ended line, and start moves past the LF. A last line without an LF ends
  // the loop at the end of the file.
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::string text(bytes.begin() + start, bytes.begin() + end);
    // A carriage return just before a line feed belongs to the line end.
    if (end < bytes.size() && !text.empty() && text.back() == '\r') text.pop_back();
    if (!text.empty()) {
      const std::wstring problem = HardwareIdLineProblem(text);
      // A note for the vendor's colleagues: it stays an ID to the program, one no device has.
      const bool note = text[0] == ';' && !problem.empty() && text.find('\0') == std::string::npos;
      // A ';' line with a problem but no NUL is neither counted nor reported. Only lines with no
      // problem add to usable.
      if (problem.empty() || note) {
        usable += problem.empty() ? 1 : 0;
      } else if (text.find('\0') != std::string::npos) {
        findings.Error(shown, line, L"the line holds a NUL byte", L"no device matches it");
      } else {
        findings.Warning(shown, line, L"no device instance ID can contain this line: " + problem,
                         L"no device matches it");
      }
    }
    ++line;
    start = end + 1;
  }
  if (usable == 0) findings.Error(shown, 0, L"no line can match any device", notice);
}

std::vector<CPackageLanguage> PackageLanguages(const std::wstring& folder) {
  // English comes first whatever the list holds, so even a missing or unreadable list yields one
  // language.
  std::vector<CPackageLanguage> languages{{1033, L"English"}};
  const std::wstring list = folder + L"Languages\\Language.ini";
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(list, bytes)) return languages;
  for (const CIniEntry& entry : ScanIni(bytes).entries) {
    if (!SameIniName(entry.section, L"LCID")) continue;
    // Looked up the way the program looks up a system's language id.
    wchar_t name[fw::kTextCapacity] = {};
    ::GetPrivateProfileStringW(L"LCID", entry.key.c_str(), L"", name, fw::kTextCapacity - 1, list.c_str());
    const unsigned long id = wcstoul(entry.key.c_str(), nullptr, 10);
    // Applies the same tests as CheckLanguageList and also refuses id 0. An entry that fails is
    // left out without a finding.
    if (!name[0] || !NameProblem(name).empty() || id == 0 || id > 0xFFFF || fw::Format(L"%lu", id) != entry.key) continue;
    bool seen = false;
    // Names are compared exactly, so the first entry with a given name wins.
    for (const CPackageLanguage& language : languages) seen = seen || language.name == name;
    if (!seen) languages.push_back(CPackageLanguage{static_cast<WORD>(id), name});
  }
  return languages;
}

void CheckPackage(const std::wstring& folder, CFindings& findings) {
  // Set first, so every check that reads through theApp looks in the package folder.
  theApp.m_strExeDir = folder;
  CheckSettings(folder, findings);
  CheckHardwareIds(folder, findings);
  CheckLanguages(folder, findings);
  CheckSkin(folder, findings);
  CheckEngine(folder, findings);
}
