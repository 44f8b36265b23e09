/*
 * Builds the engine's paths and command lines only by joining strings and by bounded formatting,
 * without touching the file system, so each result depends only on its arguments.
 */
#include "driver/EngineCommands.h"

#include "framework/Format.h"

namespace engine {

std::wstring DirectoryOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring InstallParameters(const std::wstring& tempDir) {
  return L"-s -f2\"" + tempDir + L"setup.log\"";
}

std::wstring RemovalParameters(const std::wstring& workDir, const std::wstring& tempDir) {
  return L"-uninst -s -f1\"" + workDir + L"\\Uninstall.iss\" -f2\"" + tempDir + L"setup.log\"";
}

std::wstring ParentSetupPath(const std::wstring& exeDir) {
  std::wstring parent = exeDir.empty() ? exeDir : exeDir.substr(0, exeDir.size() - 1);
  return DirectoryOf(parent) + L"setup.exe";
}

std::wstring InstallShieldDir(const std::wstring& programFiles, const std::wstring& guid) {
  return fw::FormatBounded(fw::kPathCapacity, L"%ls\\InstallShield Installation Information\\{%ls}\\",
                           programFiles.c_str(), guid.c_str());
}

std::wstring InstalledProgramPath(const std::wstring& installDir, const std::wstring& programName) {
  return fw::FormatBounded(fw::kPathCapacity, L"%ls\\%ls.exe", installDir.c_str(), programName.c_str());
}

bool NeedsElevation(int versionCode) { return versionCode >= 5; }

}  // namespace engine
