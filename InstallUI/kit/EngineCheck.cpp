// The setup engine a package brings: the described Setup\setup.exe, or what [Engine] names (an
// installer database or a silent setup program), read with the program's own readers.
#include <windows.h>

#include "app/ApplicationApp.h"
#include "app/EngineSettings.h"
#include "app/SettingKeys.h"
#include "driver/EngineKinds.h"
#include "driver/MsiPackage.h"
#include "framework/Format.h"
#include "kit/PackageCheck.h"
#include "kit/PackageText.h"

namespace {

const wchar_t kFile[] = L"Setting\\Setting.ini";
const wchar_t kNoInstall[] = L"every user gets \"Cann't launch the installation program!\" on Install Now";
const wchar_t kNoRemoval[] = L"every user gets \"Cann't launch the uninstallation program!\" on Uninstall";

// Which kinds read a key of [Engine]: kind itself is read by all.
bool ReadFor(const std::wstring& key, EngineKind kind) {
  static const wchar_t* const msiKeys[] = {L"package", L"dir_property", L"properties"};
  static const wchar_t* const exeKeys[] = {L"install",       L"install_args",  L"uninstall",
                                           L"uninstall_args", L"success_codes", L"restart_codes"};
  if (SameIniName(key, L"kind")) return true;
  for (const wchar_t* name : msiKeys)
    if (SameIniName(key, name)) return kind == EngineKind::MSI;
  for (const wchar_t* name : exeKeys)
    if (SameIniName(key, name)) return kind == EngineKind::EXE;
  return false;
}

// One value of [Engine] as the program reads it (whole, with the program's built-in value), with
// the line it stands on (0 when the built-in value is used).
struct CEngineValue {
  std::wstring key, value;
  int line = 0;
};

class CEngineSection {
 public:
  explicit CEngineSection(const CIniScan& scan) : m_scan(scan) {}

  CEngineValue Read(const wchar_t* key) const {
    CEngineValue read{key, L"", 0};
    const wchar_t* builtIn = L"";
    for (const SettingKey& known : KnownSettingKeys())
      if (SameIniName(known.section, kEngineSection) && SameIniName(known.key, key)) builtIn = known.builtIn;
    read.value = theApp.ReadLongSetting(kEngineSection, key, builtIn);
    for (const CIniEntry& entry : m_scan.entries)
      if (!read.line && SameIniName(entry.section, kEngineSection) && SameIniName(entry.key, key)) read.line = entry.line;
    return read;
  }

 private:
  const CIniScan& m_scan;
};

// A placeholder that is none of {dir}, {package}, {log}: the program then starts no engine.
bool CheckPlaceholders(const CEngineValue& read, const wchar_t* instead, CFindings& findings) {
  const std::wstring unknown = engine::UnknownPlaceholder(read.value);
  if (unknown.empty()) return true;
  findings.Error(kFile, read.line,
                 fw::Format(L"%ls names the unknown placeholder %ls (known: {dir}, {package}, {log})", read.key.c_str(),
                            unknown.c_str()),
                 instead);
  return false;
}

// A file [Engine] names, relative to the package folder. One that names {dir} is written by the
// installation, so it cannot be there before one.
void CheckNamedFile(const std::wstring& folder, const CEngineValue& read, const wchar_t* instead, CFindings& findings) {
  if (!CheckPlaceholders(read, instead, findings)) return;
  if (read.value.empty()) {
    findings.Error(kFile, read.line, fw::Format(L"[Engine] names no %ls program", read.key.c_str()), instead);
    return;
  }
  if (read.value.find(L"{dir}") != std::wstring::npos) {
    findings.Note(kFile, read.line,
                  fw::Format(L"%ls '%ls' is in the installation directory, so the installation must write it",
                             read.key.c_str(), read.value.c_str()),
                  L"it cannot be checked before an installation");
    return;
  }
  std::wstring path;
  engine::ExpandPlaceholders(read.value, {L"", folder.substr(0, folder.size() - 1), L""}, path);
  path = engine::InPackage(folder, path);
  if (!FileExists(path))
    findings.Error(path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path, 0,
                   fw::Format(L"missing (named by %ls in [Engine], line %d)", read.key.c_str(), read.line), instead);
}

void CheckCodeList(const CEngineValue& read, bool success, CFindings& findings) {
  std::vector<unsigned long> codes;
  if (engine::ParseCodeList(read.value, codes)) return;
  const std::wstring what =
      fw::Format(L"%ls '%ls' is not a list of exit codes such as 0,3010", read.key.c_str(), read.value.c_str());
  if (success)
    findings.Error(kFile, read.line, what, L"every run of the setup counts as failed");
  else
    findings.Warning(kFile, read.line, what, L"no exit code asks for a restart");
}

void CheckMsi(const std::wstring& folder, const CEngineSection& section, CFindings& findings) {
  const CEngineValue package = section.Read(L"package");
  const CEngineValue dirProperty = section.Read(L"dir_property");
  CheckPlaceholders(dirProperty, kNoInstall, findings);
  CheckPlaceholders(section.Read(L"properties"), kNoInstall, findings);
  if (!CheckPlaceholders(package, kNoInstall, findings)) return;
  if (package.value.empty()) {
    findings.Error(kFile, package.line, L"kind=msi names no package", kNoInstall);
    return;
  }
  std::wstring path;
  engine::ExpandPlaceholders(package.value, {L"", folder.substr(0, folder.size() - 1), L""}, path);
  path = engine::InPackage(folder, path);
  const std::wstring shown = path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
  if (!FileExists(path)) {
    findings.Error(shown, 0, fw::Format(L"missing (named by package in [Engine], line %d)", package.line), kNoInstall);
    return;
  }
  std::wstring problem;
  if (ReadMsiProductCode(path, problem).empty()) {
    findings.Error(shown, 0, problem, kNoInstall);
    return;
  }
  // The chosen folder reaches the package only through a directory or a property it uses.
  const std::wstring name = dirProperty.value.empty() ? std::wstring(L"INSTALLDIR") : dirProperty.value;
  if (!MsiHasDirectoryOrProperty(path, name))
    findings.Warning(shown, 0, fw::Format(L"has no directory or property %ls (dir_property)", name.c_str()),
                     L"the folder the user chooses does not take effect: the package installs where it says");
}

void CheckExe(const std::wstring& folder, const CEngineSection& section, CFindings& findings) {
  CheckNamedFile(folder, section.Read(L"install"), kNoInstall, findings);
  CheckPlaceholders(section.Read(L"install_args"), kNoInstall, findings);
  CheckNamedFile(folder, section.Read(L"uninstall"), kNoRemoval, findings);
  CheckPlaceholders(section.Read(L"uninstall_args"), kNoRemoval, findings);
  CheckCodeList(section.Read(L"success_codes"), true, findings);
  CheckCodeList(section.Read(L"restart_codes"), false, findings);
}

}  // namespace

void CheckEngine(const std::wstring& folder, CFindings& findings) {
  theApp.m_strExeDir = folder;
  std::vector<unsigned char> bytes;
  ReadWholeFile(folder + kFile, bytes);
  const CIniScan scan = ScanIni(bytes);
  const CEngineSection section(scan);
  const CEngineValue kind = section.Read(L"kind");
  const EngineKind parsed = ParseEngineKind(kind.value);
  if (!kind.value.empty() && parsed == EngineKind::DESCRIBED)
    findings.Warning(kFile, kind.line, fw::Format(L"kind '%ls' is neither msi nor exe", kind.value.c_str()),
                     L"the program runs Setup\\setup.exe as if no kind were named");

  // Keys the named kind does not read (reported once each; unknown keys are the settings check's).
  for (const CIniEntry& entry : scan.entries) {
    if (!SameIniName(entry.section, kEngineSection) || ReadFor(entry.key, parsed)) continue;
    bool known = false;
    for (const wchar_t* key : kEngineKeys) known = known || SameIniName(entry.key, key);
    if (known)
      findings.Warning(kFile, entry.line,
                       fw::Format(L"%ls is not read %ls", entry.key.c_str(),
                                  parsed == EngineKind::MSI   ? L"for kind=msi"
                                  : parsed == EngineKind::EXE ? L"for kind=exe"
                                                              : L"without kind=msi or kind=exe"),
                       L"the program never reads it");
  }

  switch (parsed) {
    case EngineKind::MSI: CheckMsi(folder, section, findings); break;
    case EngineKind::EXE: CheckExe(folder, section, findings); break;
    case EngineKind::DESCRIBED:
      if (!FileExists(folder + L"Setup\\setup.exe")) findings.Error(L"Setup\\setup.exe", 0, L"missing", kNoInstall);
      break;
  }
}
