// What the setup engine is started with: its files, working directories and command lines.
// Platform-free: no <windows.h>, so it builds for the host tests too.
#pragma once

#include <string>

namespace engine {

// The part of a path up to and including its last backslash; empty when it has none.
std::wstring DirectoryOf(const std::wstring& path);

// -s -f2"<temp>setup.log"  (tempDir ends in a backslash)
std::wstring InstallParameters(const std::wstring& tempDir);

// -uninst -s -f1"<dir>\Uninstall.iss" -f2"<temp>setup.log"  (dir ends in a backslash, so the
// response file's path holds two backslashes in a row: engines expect exactly this text)
std::wstring RemovalParameters(const std::wstring& workDir, const std::wstring& tempDir);

// setup.exe in the folder above exeDir (which ends in a backslash): exeDir without its
// trailing backslash, cut after its last backslash, then "setup.exe".
std::wstring ParentSetupPath(const std::wstring& exeDir);

// <Program Files>\InstallShield Installation Information\{<guid>}\ where the engine keeps its
// copy for removing the product.
std::wstring InstallShieldDir(const std::wstring& programFiles, const std::wstring& guid);

// <installDir>\<program>.exe
std::wstring InstalledProgramPath(const std::wstring& installDir, const std::wstring& programName);

// Version codes 5 and up (Vista to 8.1) ask the shell for elevation.
bool NeedsElevation(int versionCode);

}  // namespace engine
