// Language.ini, the catalogues and the licence texts, read as the program reads them.
#include <unordered_set>

#include "app/ApplicationApp.h"
#include "framework/Format.h"
#include "kit/PackageCheck.h"
#include "kit/PackageText.h"
#include "lang/CatalogueText.h"
#include "lang/FormatPattern.h"
#include "pages/LicenseText.h"
#include "pages/WarrantDlg.h"

namespace {

// The catalogue section that holds the translated texts. Entries of any other section are passed
// over, and the section name is matched through SameIniName.
const wchar_t kSection[] = L"ProgramOutStr";

// Lists a pattern's conversions in order, each as '%' followed by its length and type. Two lists
// therefore read alike only when CheckPattern found the same conversions. A pattern with none
// gives "none", so the message never shows empty parentheses.
std::wstring Conversions(const std::wstring& pattern) {
  std::wstring text;
  for (const PatternConversion& c : CheckPattern(pattern).conversions) text += L"%" + c.length + c.type;
  return text.empty() ? L"none" : text;
}

void CheckLanguageList(const std::wstring& folder, CFindings& findings) {
  const wchar_t* const kFile = L"Languages\\Language.ini";
  std::vector<unsigned char> bytes;
  if (!FileExists(folder + kFile)) {
    findings.Warning(kFile, 0, L"missing", L"every system gets English");
    return;
  }
  if (!ReadWholeFile(folder + kFile, bytes)) {
    findings.Error(kFile, 0, L"cannot be read", L"every system gets English");
    return;
  }
  for (const CIniEntry& entry : ScanIni(bytes).entries) {
    if (!SameIniName(entry.section, L"LCID")) continue;
    const unsigned long id = wcstoul(entry.key.c_str(), nullptr, 10);
    // wcstoul stops at the first non-digit, so "12ab" would read as 12. That is why the digit-only
    // test comes first. The upper bound keeps the id within the 16 bits of a language id.
    if (entry.key.empty() || entry.key.find_first_not_of(L"0123456789") != std::wstring::npos || id > 0xFFFF) {
      findings.Error(kFile, entry.line, fw::Format(L"'%ls' is not a decimal language id", entry.key.c_str()),
                     L"no system's language finds this line");
    } else if (fw::Format(L"%lu", id) != entry.key) {
      // Writing the number back shows stray zeros: the key "01031" reads as 1031, which formats as
      // "1031" and so differs from the key.
      findings.Error(kFile, entry.line, fw::Format(L"'%ls' has leading zeros", entry.key.c_str()),
                     fw::Format(L"the program looks up '%lu' and gives that system English", id));
    } else if (entry.value.empty()) {
      findings.Warning(kFile, entry.line, fw::Format(L"language %ls has no name", entry.key.c_str()),
                       L"that system gets English");
    } else if (!NameProblem(entry.value).empty()) {
      // NameProblem is called a second time only to word the message. An empty result means the
      // value can go into the .lng and License_ file names that CheckCatalogue and CheckLicence
      // build from it.
      findings.Error(kFile, entry.line,
                     fw::Format(L"'%ls' cannot be part of a file name: %ls", entry.value.c_str(),
                                NameProblem(entry.value).c_str()),
                     L"that system gets English texts and no licence text");
    }
  }
}

// Loads one language's catalogue through the program's own lookup and compares each translated
// entry with its English text. For any language but English, it then lists every program text the
// catalogue leaves out.
void CheckCatalogue(const std::wstring& folder, const CPackageLanguage& language, CFindings& findings) {
  const std::wstring file = L"Languages\\" + language.name + L".lng";
  const std::wstring path = folder + file;
  const bool english = language.name == L"English";
  if (!FileExists(path)) {
    // English needs no catalogue: the program's own texts are English.
    if (!english)
      findings.Error(file, 0, L"missing", fw::Format(L"%ls systems see every text in English", language.name.c_str()));
    return;
  }
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) {
    findings.Error(file, 0, L"cannot be read", L"every text is shown in English");
    return;
  }
  const CIniScan scan = ScanIni(bytes);
  // The checks go on after either encoding error, so the entries ScanIni could read are still
  // checked.
  if (!scan.utf16) {
    findings.Error(file, 0, L"not UTF-16 LE with a byte-order mark",
                   L"Windows reads it in the user's code page: translations show garbled");
  } else if (bytes.size() % 2) {
    // A UTF-16 unit is two bytes, so an odd size leaves half a unit at the end.
    findings.Error(file, 0, L"odd number of bytes: the last character is cut", L"");
  }
  std::vector<const CIniEntry*> entries;
  for (const CIniEntry& entry : scan.entries)
    if (SameIniName(entry.section, kSection)) entries.push_back(&entry);
  if (entries.empty()) {
    findings.Error(file, 0, L"no [ProgramOutStr] entries", L"every text is shown in English");
    return;
  }

  // Through the program's lookup: the catalogue made the current one.
  theApp.m_language.m_strBaseDir = folder;
  // TranslateText in the loop below answers from the language set here, so this call must stay
  // ahead of the loop.
  theApp.m_language.SetLanguage(language.name);
  const std::vector<std::wstring>& texts = ProgramTexts();
  std::unordered_set<std::wstring> given;  // the keys met so far, folded
  for (const CIniEntry* each : entries) {
    const CIniEntry& entry = *each;
    // Keys are compared folded, so two spellings that fold alike count as one key. The later one
    // is reported and skipped.
    if (!given.insert(FoldIniName(entry.key)).second) {
      findings.Warning(file, entry.line, fw::Format(L"'%ls' is given again", entry.key.c_str()),
                       L"the program reads the first one only");
      continue;
    }
    const std::wstring* text = nullptr;
    // The loop runs to the end, so when several program texts match the key, the last one is used.
    for (const std::wstring& candidate : texts)
      if (SameIniName(candidate, entry.key)) text = &candidate;
    if (!text) {
      // NearestName returns an empty string when nothing is close enough, and then the whole "did
      // you mean" part drops out.
      const std::wstring nearest = NearestName(entry.key, texts);
      findings.Warning(file, entry.line,
                       fw::Format(L"'%ls' is no text of the program%ls%ls%ls", entry.key.c_str(),
                                  nearest.empty() ? L"" : L" (did you mean '", nearest.c_str(),
                                  nearest.empty() ? L"" : L"'?)"),
                       L"it is never shown");
      continue;
    }
    if (entry.value.empty()) {
      findings.Warning(file, entry.line, fw::Format(L"'%ls' has an empty translation", text->c_str()),
                       L"it is shown in English (write [~NullInfoPelko~] for an empty text)");
      continue;
    }
    // Both sides go through the program's own expansion and translation, so the conversions
    // compared are the ones the program will format. The translation must have no lone '%', must
    // list the same conversions in the same order, and must be found formattable by
    // ChooseCataloguePattern.
    const std::wstring english = ExpandCatalogueText(*text);
    const std::wstring translated = TranslateText(text->c_str());
    const PatternChoice choice = ChooseCataloguePattern(english, translated);
    const PatternCheck own = CheckPattern(translated);
    if (!own.safe || own.conversions != CheckPattern(english).conversions || !choice.formattable)
      findings.Error(file, entry.line,
                     fw::Format(L"the placeholders of the translation of '%ls' (%ls) do not match the English "
                                L"text's (%ls)%ls",
                                text->c_str(), Conversions(translated).c_str(), Conversions(english).c_str(),
                                own.safe ? L"" : L", or a '%' stands alone"),
                     L"where the text is formatted the program shows the English text");
  }
  if (english) return;  // an English catalogue may reword a few texts only
  for (const std::wstring& text : texts) {
    if (!given.count(FoldIniName(text)))
      findings.Warning(file, 0, fw::Format(L"no translation of '%ls'", text.c_str()), L"it is shown in English");
  }
}

// Checks one language's licence text, English included, as the licence dialog's reader returns it.
void CheckLicence(const std::wstring& folder, const CPackageLanguage& language, CFindings& findings) {
  const std::wstring file = L"Languages\\License_" + language.name + L".txt";
  const std::wstring path = folder + file;
  if (!FileExists(path)) {
    findings.Error(file, 0, L"missing", L"the licence dialog shows an empty text");
    return;
  }
  std::vector<unsigned char> bytes;
  ReadWholeFile(path, bytes);
  const std::wstring text = ReadLicenseText(path);  // the licence dialog's own reader
  // Only the little-endian mark FF FE is accepted, so a big-endian file fails here too.
  const bool bom = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  if (!bom) {
    findings.Error(file, 0, L"not UTF-16 LE with a byte-order mark",
                   L"the licence dialog shows its bytes two by two as UTF-16: unreadable");
    return;
  }
  // A text made only of byte-order marks, spaces, tabs and line breaks counts as empty.
  if (text.find_first_not_of(L"\xFEFF \t\r\n") == std::wstring::npos) {
    findings.Error(file, 0, L"holds no text", L"the licence dialog shows an empty text");
    return;
  }
  // The reader's text takes two bytes per character after the two-byte mark. So 100 characters
  // need 202 bytes, and a 300-byte file holds more beyond a zero character. This is judged only
  // for files within kLicenseReadLimit.
  if (text.size() * 2 + 2 < bytes.size() && bytes.size() <= kLicenseReadLimit)
    findings.Warning(file, 0, fw::Format(L"a zero character after %u characters", static_cast<unsigned>(text.size())),
                     L"the licence dialog shows the text up to it only");
}

}  // namespace

// Checks the language list first. Then each language from PackageLanguages, which always includes
// English, gets its catalogue and its licence checked, in that order.
void CheckLanguages(const std::wstring& folder, CFindings& findings) {
  CheckLanguageList(folder, findings);
  for (const CPackageLanguage& language : PackageLanguages(folder)) {
    CheckCatalogue(folder, language, findings);
    CheckLicence(folder, language, findings);
  }
}
