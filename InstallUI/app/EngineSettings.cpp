/*
 * Turns the text of kind= into an engine kind, ignoring case.
 */
#include "app/EngineSettings.h"

#include <cwctype>

namespace {
bool SameLetters(const std::wstring& text, const wchar_t* word) {
  size_t i = 0;
  for (; i < text.size() && word[i]; ++i)
    if (static_cast<wchar_t>(std::towlower(text[i])) != word[i]) return false;
  // Both must end together: "MSI" matches "msi", while "msix" and "ms" do not; `word` must be
  // lower case.
  return i == text.size() && !word[i];
}
}  // namespace

EngineKind ParseEngineKind(const std::wstring& text) {
  if (SameLetters(text, L"msi")) return EngineKind::MSI;
  if (SameLetters(text, L"exe")) return EngineKind::EXE;
  return EngineKind::DESCRIBED;
}
