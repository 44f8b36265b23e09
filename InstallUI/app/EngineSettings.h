// The [Engine] section of Setting.ini: which kind of setup the package brings and how it is run.
// No kind (or an unknown one) means the packaged setup.exe that posts its finished notice.
// Platform-free.
#pragma once

#include <string>

enum class EngineKind {
  DESCRIBED,  // Setup\setup.exe with its fixed command lines and its finished notice
  MSI,        // an installer database run by the system's installer service
  EXE,        // any setup program with silent switches that reports through its exit code
};

struct EngineSettings {
  EngineKind kind = EngineKind::DESCRIBED;
  std::wstring kindText;                    // the value of kind= as written (for the log)
  std::wstring package;                     // msi: the database, relative to the package folder
  std::wstring dirProperty = L"INSTALLDIR";  // msi: the property that takes the directory
  std::wstring properties;                  // msi: more public properties
  std::wstring install;                     // exe: the setup program, relative to the package folder
  std::wstring installArgs;
  std::wstring uninstall;                   // exe: the removal program (may name {dir})
  std::wstring uninstallArgs;
  std::wstring successCodes = L"0";
  std::wstring restartCodes = L"3010,1641";
};

// "msi" and "exe", without regard to case; anything else the described engine.
EngineKind ParseEngineKind(const std::wstring& text);

// The keys of [Engine], in the order the program reads them.
constexpr const wchar_t* kEngineSection = L"Engine";
constexpr const wchar_t* kEngineKeys[] = {L"kind",        L"package",      L"dir_property",   L"properties",
                                          L"install",     L"install_args", L"uninstall",      L"uninstall_args",
                                          L"success_codes", L"restart_codes"};
