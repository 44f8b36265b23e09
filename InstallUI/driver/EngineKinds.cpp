/*
 * Keeps the differences between engine kinds as pure functions: a traits table looked up by kind,
 * expansion of the three placeholders, and the mapping of exit codes to an Outcome and back. A
 * silent setup's codes are read through ParseCodeList, and the Outcome that results feeds
 * OutcomeMeaning, OutcomeExitCode and Succeeded.
 */
#include "driver/EngineKinds.h"

#include <cwctype>
#include <utility>

namespace engine {

const KindTraits& TraitsOf(EngineKind kind) {
  static const KindTraits table[] = {
      {EngineKind::DESCRIBED, L"setup engine with its finished notice", true, false},
      {EngineKind::MSI, L"installer service (msi)", false, true},
      {EngineKind::EXE, L"silent setup program (exe)", false, true},
  };
  for (const KindTraits& traits : table)
    if (traits.kind == kind) return traits;
  // A kind that is not in the table falls back to the first entry, the described engine, rather
  // than failing.
  return table[0];
}

namespace {

bool IsNameChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

// The length of the placeholder that starts at `at` ('{', name, '}'); 0 when none starts there.
size_t PlaceholderAt(const std::wstring& text, size_t at) {
  if (text[at] != L'{') return 0;
  size_t end = at + 1;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  // This rejects an empty name "{}", text that ends before a closing brace, and any other
  // character after the name. For example, "{dir}" at 0 gives end 4 and length 5, while "{a-b}"
  // stops at '-' and returns 0.
  if (end == at + 1 || end >= text.size() || text[end] != L'}') return 0;
  return end - at + 1;
}

}  // namespace

bool ExpandPlaceholders(const std::wstring& value, const Placeholders& values, std::wstring& out,
                        std::wstring* unknown) {
  std::wstring result;
  result.reserve(value.size());
  for (size_t at = 0; at < value.size();) {
    const size_t length = PlaceholderAt(value, at);
    if (!length) {
      // A brace that starts no placeholder, such as the opening brace of a GUID, whose hyphens end
      // the name, is copied as an ordinary character.
      result += value[at++];
      continue;
    }
    const std::wstring name = value.substr(at, length);
    if (name == L"{dir}")
      result += values.dir;
    else if (name == L"{package}")
      result += values.package;
    else if (name == L"{log}")
      result += values.log;
    else {
      // Only the first unknown name is reported, and the partial result is dropped, so out keeps
      // its earlier value.
      if (unknown) *unknown = name;
      return false;
    }
    at += length;
  }
  out = std::move(result);
  return true;
}

std::wstring UnknownPlaceholder(const std::wstring& value) {
  std::wstring expanded, unknown;
  // Empty values are enough here, because the call only serves to find the first unknown name;
  // unknown stays empty when every name is known.
  ExpandPlaceholders(value, Placeholders{}, expanded, &unknown);
  return unknown;
}

Outcome MsiOutcome(unsigned long exitCode) {
  switch (exitCode) {
    case 0: return Outcome::SUCCESS;
    case 3010:
    case 1641: return Outcome::RESTART;
    case 1602: return Outcome::CANCELLED;
    case 1618: return Outcome::BUSY;
    default: return Outcome::FAILED;
  }
}

bool ParseCodeList(const std::wstring& text, std::vector<unsigned long>& codes) {
  codes.clear();
  size_t at = 0;
  while (true) {
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    unsigned long long code = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at, ++digits) {
      code = code * 10 + static_cast<unsigned>(text[at] - L'0');
      // The value is checked after each digit, so the 64-bit accumulator cannot overflow: it stops
      // as soon as the value passes 32 bits.
      if (code > 0xFFFFFFFFull) return false;  // no exit code is that large
    }
    // An empty list, a blank entry such as "1,,2", and a trailing comma all reach this point with
    // no digits and fail.
    if (!digits) return false;
    codes.push_back(static_cast<unsigned long>(code));
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    if (at == text.size()) return true;
    // For example, "0, 3010" yields {0, 3010}, while "0;3010" fails at the semicolon.
    if (text[at++] != L',') return false;
  }
}

Outcome ExeOutcome(unsigned long exitCode, const EngineSettings& settings) {
  std::vector<unsigned long> codes;
  // The success list is checked first, so a code that appears in both lists counts as success.
  if (ParseCodeList(settings.successCodes, codes))
    for (unsigned long code : codes)
      if (code == exitCode) return Outcome::SUCCESS;
  if (ParseCodeList(settings.restartCodes, codes))
    for (unsigned long code : codes)
      if (code == exitCode) return Outcome::RESTART;
  return Outcome::FAILED;
}

const wchar_t* OutcomeMeaning(Outcome outcome) {
  switch (outcome) {
    case Outcome::SUCCESS: return L"success";
    case Outcome::RESTART: return L"success, a restart is needed";
    case Outcome::CANCELLED: return L"cancelled";
    case Outcome::BUSY: return L"another installation is in progress";
    case Outcome::FAILED: break;
  }
  return L"failed";
}

int OutcomeExitCode(Outcome outcome) {
  switch (outcome) {
    case Outcome::SUCCESS: return 0;
    case Outcome::RESTART: return 3010;
    case Outcome::CANCELLED: return 1602;
    case Outcome::BUSY: return 1618;
    case Outcome::FAILED: break;
  }
  return 1603;
}

bool Succeeded(Outcome outcome) { return outcome == Outcome::SUCCESS || outcome == Outcome::RESTART; }

std::wstring MsiInstallParameters(const std::wstring& package, const std::wstring& dirProperty,
                                  const std::wstring& dir, const std::wstring& properties, const std::wstring& log) {
  std::wstring text = L"/i \"" + package + L"\" /qn /norestart " + dirProperty + L"=\"" + dir + L"\"";
  if (!properties.empty()) text += L" " + properties;
  return text + L" /l*v \"" + log + L"\"";
}

std::wstring MsiRemovalParameters(const std::wstring& productCode, const std::wstring& dirProperty,
                                  const std::wstring& dir, const std::wstring& log) {
  return L"/x " + productCode + L" /qn /norestart " + dirProperty + L"=\"" + dir + L"\" /l*v \"" + log + L"\"";
}

std::wstring InPackage(const std::wstring& packageDir, const std::wstring& path) {
  // A drive path needs a letter, a colon and a slash, so a drive-relative C:file still goes below
  // packageDir.
  const bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool unc = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
  return drive || unc ? path : packageDir + path;
}

std::wstring EngineLogPath(const std::wstring& programLog) {
  std::wstring base = programLog;
  const size_t slash = base.find_last_of(L'\\');
  const size_t dot = base.find_last_of(L'.');
  // Only a dot after the last backslash is cut. For example, C:\a.b\run gives
  // C:\a.b\run_engine.log, and C:\t\setup.log gives C:\t\setup_engine.log.
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) base.resize(dot);
  return base + L"_engine.log";
}

}  // namespace engine
