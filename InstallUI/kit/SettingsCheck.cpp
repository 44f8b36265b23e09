// Setting.ini: unknown keys, values the program cannot use as meant, names no folder can carry.
#include <cwctype>
#include <unordered_set>

#include "app/ApplicationApp.h"
#include "app/SettingKeys.h"
#include "app/TextRules.h"
#include "framework/Format.h"
#include "kit/PackageCheck.h"
#include "kit/PackageText.h"

namespace {

// Joined to the package folder, which must end in a backslash.
const wchar_t kFile[] = L"Setting\\Setting.ini";

// Whole-text decimal number with an optional sign and blanks around it.
bool IsWholeNumber(const std::wstring& text) {
  // "  -12 " passes; "12px", "+" and "" do not.
  size_t i = 0;
  while (i < text.size() && iswspace(text[i])) ++i;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
  if (i == digits) return false;
  while (i < text.size() && iswspace(text[i])) ++i;
  return i == text.size();
}

struct CRange {
  int low, high;
  const wchar_t* unit;
};

void CheckNumber(const SettingKey& key, const std::wstring& value, int line, const CRange& range, CFindings& findings) {
  // Read before the test, so every message reports the number the program takes.
  const int read = ParseNumber(value);
  if (!IsWholeNumber(value)) {
    // Digits first and something after them: the program still reads the digits.
    const size_t digit = value.find_first_of(L"0123456789");
    // "12px" has its digit first after blanks and signs and only warns, then goes on to the range
    // test; "px12" is an error and stops.
    const bool digitsFirst = digit != std::wstring::npos && digit == value.find_first_not_of(L" \t+-");
    const std::wstring what = fw::Format(L"%ls: '%ls' is not a number", key.key, value.c_str());
    const std::wstring instead = fw::Format(L"the program reads it as %d", read);
    if (digitsFirst) findings.Warning(kFile, line, what, instead);
    else findings.Error(kFile, line, what, instead);
    if (!digitsFirst) return;
  }
  // Both ends of the range are allowed.
  if (read < range.low || read > range.high)
    findings.Warning(kFile, line,
                     fw::Format(L"%ls: %d is outside %d to %d%ls", key.key, read, range.low, range.high, range.unit),
                     fw::Format(L"the program uses %d as it stands", read));
}

void CheckColour(const SettingKey& key, const std::wstring& value, int line, CFindings& findings) {
  uint32_t colour = 0;
  if (!ParseColorText(value, colour)) {
    findings.Error(kFile, line, fw::Format(L"%ls: '%ls' is not three numbers r,g,b", key.key, value.c_str()),
                   L"the program draws that text in black");
    return;
  }
  // Only the first component outside 0 to 255 is reported: "300,0,0" gives 44, the low 8 bits of
  // 300.
  for (const std::wstring& piece : SplitPieces(value, L',', false, L"0")) {
    const int number = ParseNumber(piece);
    if (!IsWholeNumber(piece) || number < 0 || number > 255) {
      findings.Warning(kFile, line,
                       fw::Format(L"%ls: component '%ls' is not a number from 0 to 255", key.key, piece.c_str()),
                       fw::Format(L"the program takes %d (the low 8 bits of %d)", number & 0xFF, number));
      return;
    }
  }
}

bool IsProductCode(const std::wstring& value) {
  // Braces would make 38 characters, so a braced code fails here.
  if (value.size() != 36) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? value[i] != L'-' : !iswxdigit(value[i])) return false;
  }
  return true;
}

// The value is the one the program reads, already cut, not the file's own text.
void CheckValue(const SettingKey& key, const std::wstring& value, int line, CFindings& findings) {
  switch (key.kind) {
    case SettingKind::FACE:
      // LF_FACESIZE counts the terminator, so a face of 32 or more characters is too long.
      if (value.empty()) findings.Warning(kFile, line, fw::Format(L"%ls is empty", key.key), L"Windows picks a face");
      else if (value.size() >= LF_FACESIZE)
        findings.Warning(kFile, line, fw::Format(L"%ls is longer than %d characters", key.key, LF_FACESIZE - 1),
                         L"Windows finds no such face and picks another");
      break;
    case SettingKind::FONT_WEIGHT: CheckNumber(key, value, line, {0, 1000, L""}, findings); break;
    case SettingKind::FONT_HEIGHT: CheckNumber(key, value, line, {1, 100, L" pixels"}, findings); break;
    case SettingKind::RADIUS: CheckNumber(key, value, line, {0, 100, L" pixels"}, findings); break;
    case SettingKind::SWITCH: CheckNumber(key, value, line, {0, 1, L""}, findings); break;
    case SettingKind::COLOUR: CheckColour(key, value, line, findings); break;
    case SettingKind::FOLDER_NAME:
    case SettingKind::FILE_NAME: {
      const std::wstring problem = NameProblem(value);
      if (!problem.empty())
        findings.Error(kFile, line, fw::Format(L"%ls '%ls' cannot be a %ls name: %ls", key.key, value.c_str(),
                                               key.kind == SettingKind::FILE_NAME ? L"file" : L"folder",
                                               problem.c_str()),
                       key.kind == SettingKind::FILE_NAME ? L"the installed program is never found or started"
                                                          : L"the installation folder or record cannot be made");
      break;
    }
    case SettingKind::PRODUCT_CODE:
      if (!IsProductCode(value))
        findings.Warning(kFile, line,
                         fw::Format(L"%ls '%ls' is not a product code of the form "
                                    L"XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX (no braces)",
                                    key.key, value.c_str()),
                         L"the setup engine's copy for uninstalling is looked for under that name as it stands");
      break;
    case SettingKind::ENGINE: break;  // CheckEngine
    case SettingKind::VALUE_NAME:
      if (value.empty())
        findings.Warning(kFile, line, fw::Format(L"%ls is empty", key.key),
                         L"the installation folder is recorded as the key's default value");
      break;
  }
}

}  // namespace

void CheckSettings(const std::wstring& folder, CFindings& findings) {
  // The application's exe folder is set to the package before ReadSetting is called below.
  theApp.m_strExeDir = folder;
  const std::wstring path = folder + kFile;
  std::vector<unsigned char> bytes;
  // A missing file only warns; a file present but unreadable is an error.
  if (!FileExists(path)) {
    findings.Warning(kFile, 0, L"missing", L"every setting takes its built-in value");
    return;
  }
  if (!ReadWholeFile(path, bytes)) {
    findings.Error(kFile, 0, L"cannot be read", L"every setting takes its built-in value");
    return;
  }
  const CIniScan scan = ScanIni(bytes);
  if (!scan.utf16 && scan.nonAscii)
    findings.Warning(kFile, 0, L"not UTF-16 LE with a byte-order mark, and holds characters beyond ASCII",
                     L"Windows reads them in the user's code page, which garbles them on other systems");

  const std::vector<SettingKey>& known = KnownSettingKeys();
  // Each unknown section is reported once for every time it is written.
  for (const CIniSection& section : scan.sections) {
    bool knownSection = false;
    for (const SettingKey& key : known) knownSection = knownSection || SameIniName(section.name, key.section);
    if (!knownSection)
      findings.Warning(kFile, section.line, fw::Format(L"unknown section [%ls]", section.name.c_str()),
                       L"nothing in it is read");
  }
  std::vector<std::wstring> allKeys;
  for (const SettingKey& key : known) allKeys.push_back(key.key);

  // Section and key of every entry met so far, folded; a line ends at a line feed, so none holds one.
  std::unordered_set<std::wstring> given;
  for (const CIniEntry& entry : scan.entries) {
    const SettingKey* match = nullptr;
    bool inKnownSection = false;
    for (const SettingKey& key : known) {
      if (!SameIniName(entry.section, key.section)) continue;
      inKnownSection = true;
      if (SameIniName(entry.key, key.key)) match = &key;
    }
    if (!inKnownSection) continue;  // reported with its section
    // Duplicates are found before the key is looked up, so a repeat of an unknown key is reported
    // as given again, while its first occurrence goes on to the unknown-key check.
    if (!given.insert(FoldIniName(entry.section) + L'\n' + FoldIniName(entry.key)).second) {
      findings.Warning(kFile, entry.line, fw::Format(L"%ls is given again", entry.key.c_str()),
                       L"the program reads the first one only");
      continue;
    }
    if (match) continue;
    // Nearest is taken over every known key whatever its section, so the suggestion may name
    // another section.
    const std::wstring nearest = NearestName(entry.key, allKeys);
    if (nearest.empty()) {
      findings.Warning(kFile, entry.line, fw::Format(L"unknown key %ls in [%ls]", entry.key.c_str(), entry.section.c_str()),
                       L"the program never reads it");
      continue;
    }
    const SettingKey* meant = nullptr;
    for (const SettingKey& key : known)
      if (nearest == key.key) meant = &key;
    // The suggestion reports what the program currently reads for the key meant.
    const std::wstring used = theApp.ReadSetting(meant->section, meant->key, meant->builtIn);
    findings.Warning(kFile, entry.line,
                     fw::Format(L"unknown key %ls (did you mean %ls in [%ls]?)", entry.key.c_str(), meant->key,
                                meant->section),
                     fw::Format(L"the program never reads it, and %ls is '%ls'", meant->key, used.c_str()));
  }

  for (const SettingKey& key : known) {
    int line = 0;
    // The first occurrence gives the line, as the program reads the first one only.
    for (const CIniEntry& entry : scan.entries)
      if (!line && SameIniName(entry.section, key.section) && SameIniName(entry.key, key.key)) line = entry.line;
    if (!line || key.kind == SettingKind::ENGINE) continue;  // the built-in value is sound; CheckEngine
    // What the program reads (63 characters at most), and what the file holds.
    const std::wstring read = theApp.ReadSetting(key.section, key.key, key.builtIn);
    wchar_t whole[fw::kTextCapacity] = {};
    ::GetPrivateProfileStringW(key.section, key.key, key.builtIn, whole, fw::kTextCapacity, (folder + kFile).c_str());
    // A difference between the capped reading and the full profile string means the value was cut.
    if (read != whole) {
      const bool title = SameIniName(key.key, L"register_company") || SameIniName(key.key, L"register_product");
      findings.Warning(kFile, line,
                       fw::Format(L"%ls is %u characters long", key.key, static_cast<unsigned>(wcslen(whole))),
                       fw::Format(L"the program cuts it to the first 63, '%ls'%ls", read.c_str(),
                                  title ? L", in the title, the record and the installation folder" : L""));
    }
    // The cut value is checked, since that is what the program uses.
    CheckValue(key, read, line, findings);
  }
}
