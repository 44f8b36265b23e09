// The kinds of setup engine side by side: what differs between them (command lines, what ends a
// run, how its result is read) is kept here, so the workers, pages, record and exit codes stay
// one path for every kind. Platform-free: the vendor's checker and the fuzzers use it too.
#pragma once

#include <string>
#include <vector>

#include "app/EngineSettings.h"

namespace engine {

// What a run of each kind needs besides its process having ended.
struct KindTraits {
  EngineKind kind;
  const wchar_t* name;  // for the log
  bool expectsNotice;   // finished only once the engine's notice has come too
  bool exitCodeDecides; // the exit code says how the run went
};
const KindTraits& TraitsOf(EngineKind kind);

// The values placeholders stand for, without trailing backslashes.
struct Placeholders {
  std::wstring dir;      // {dir}: the installation directory (the recorded one for a removal)
  std::wstring package;  // {package}: the package folder
  std::wstring log;      // {log}: the engine's log file
};

// Replaces {dir}, {package} and {log} in `value`. A placeholder is a '{', letters, digits or '_',
// and a '}'; other braces stay as written (a GUID in braces is no placeholder). Returns false when
// the value names a placeholder that is none of the three: `unknown` then holds it, braces
// included, and `out` is left as it was.
bool ExpandPlaceholders(const std::wstring& value, const Placeholders& values, std::wstring& out,
                        std::wstring* unknown = nullptr);
// The first unknown placeholder of `value`; empty when it names only known ones.
std::wstring UnknownPlaceholder(const std::wstring& value);

// How a run of the installer service or a silent setup went.
enum class Outcome { SUCCESS, RESTART, CANCELLED, BUSY, FAILED };
// The installer service's codes: 0 success; 3010 and 1641 success with a restart needed; 1602
// cancelled; 1618 another installation in progress; anything else failed.
Outcome MsiOutcome(unsigned long exitCode);
// Comma-separated decimal codes (blanks around them allowed). False for anything else, and for
// an empty list.
bool ParseCodeList(const std::wstring& text, std::vector<unsigned long>& codes);
// A silent setup: a success code, a restart code, or failed. An unreadable list counts as empty.
Outcome ExeOutcome(unsigned long exitCode, const EngineSettings& settings);
// The outcome in words for the log.
const wchar_t* OutcomeMeaning(Outcome outcome);
// The program's exit code for it: 0, 3010, 1602, 1618 or 1603.
int OutcomeExitCode(Outcome outcome);
bool Succeeded(Outcome outcome);

// The installer service's command lines (after "msiexec"). Empty properties leave no blank.
//   /i "<package>" /qn /norestart <property>="<dir>" <properties> /l*v "<log>"
std::wstring MsiInstallParameters(const std::wstring& package, const std::wstring& dirProperty,
                                  const std::wstring& dir, const std::wstring& properties, const std::wstring& log);
//   /x <product code> /qn /norestart <property>="<dir>" /l*v "<log>"
std::wstring MsiRemovalParameters(const std::wstring& productCode, const std::wstring& dirProperty,
                                  const std::wstring& dir, const std::wstring& log);

// `path` as it stands when absolute (a drive or a UNC path), else below `packageDir` (which ends
// in a backslash).
std::wstring InPackage(const std::wstring& packageDir, const std::wstring& path);

// The engine's log beside the program's own: "<log without .log>_engine.log".
std::wstring EngineLogPath(const std::wstring& programLog);

}  // namespace engine
