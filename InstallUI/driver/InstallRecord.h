// The installation record (HKLM\Software\<company>\<product>, the value named by
// register_install_dir, holding the installation directory) and the folders a removal leaves.
#pragma once

#include <windows.h>

#include <string>

// Records theApp.m_strInstallDir. TRUE when the value was written.
BOOL WriteInstallRecord();
// Keeps an MSI package's product code beside the directory (the value ProductCode, REG_SZ), so
// that a removal works without the package. TRUE when the value was written.
BOOL WriteRecordedProductCode(const std::wstring& productCode);
// Deletes the value, and the product code kept beside it; the keys stay. TRUE when the value was
// deleted.
BOOL DeleteInstallRecord(std::wstring valueName);

// After a removal: deletes the recorded product folder, then its company folder when empty,
// each only when its last component is exactly the configured name.
void RemoveLeftoverDirectories();
// TRUE when the path's last component equals the name and the path is an existing directory.
BOOL IsDirectoryNamed(std::wstring path, std::wstring name);
// Deletes the directory with everything in it, for good. TRUE when the shell reported success.
BOOL DeleteDirectoryTree(std::wstring path);
