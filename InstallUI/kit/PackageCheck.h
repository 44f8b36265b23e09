// The vendor's checker: every file the program reads from a package folder, read through the
// program's own readers, with a finding for each thing the program would silently work around.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/System.h"
#include "kit/PackageFindings.h"

// `folder` is the package folder (the one that holds Setting\, Skin\, Languages\ and Setup\),
// ending in a backslash. Leaves theApp set up for that folder.
void CheckPackage(const std::wstring& folder, CFindings& findings);

void CheckSettings(const std::wstring& folder, CFindings& findings);
void CheckHardwareIds(const std::wstring& folder, CFindings& findings);
void CheckLanguages(const std::wstring& folder, CFindings& findings);
void CheckSkin(const std::wstring& folder, CFindings& findings);
// Setup\setup.exe, or the installer database or setup program [Engine] names.
void CheckEngine(const std::wstring& folder, CFindings& findings);

// A language listed in Languages\Language.ini, as the program looks it up.
struct CPackageLanguage {
  WORD id = 0;
  std::wstring name;
};
// English (1033) first, then every listed language with a name, once each.
std::vector<CPackageLanguage> PackageLanguages(const std::wstring& folder);

// The English texts the program shows, as its catalogues key them.
const std::vector<std::wstring>& ProgramTexts();

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::vector<unsigned char>& bytes);
// Whether a file is there, as the program asks it.
using fw::FileExists;
