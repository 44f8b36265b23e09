#include "driver/InstallRecord.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "app/ApplicationApp.h"
#include "driver/LeftoverPaths.h"
#include "framework/Format.h"
#include "framework/Handles.h"

namespace {
std::wstring RecordKeyPath(const wchar_t* software) {
  return fw::FormatBounded(fw::kPathCapacity, L"%ls\\%ls\\%ls", software, theApp.m_strRegCompany.c_str(),
                           theApp.m_strRegProduct.c_str());
}
}  // namespace

BOOL WriteInstallRecord() {
  std::wstring data = theApp.m_strInstallDir.substr(0, fw::kPathCapacity - 1);
  HKEY raw = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, RecordKeyPath(L"Software").c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return FALSE;
  fw::CRegKey key(raw);
  DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key.Get(), theApp.m_strRegInstallDirValue.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()), bytes) == ERROR_SUCCESS;
}

BOOL DeleteInstallRecord(std::wstring valueName) {
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, RecordKeyPath(L"SOFTWARE").c_str(), 0, KEY_ALL_ACCESS, &raw) != ERROR_SUCCESS)
    return FALSE;
  fw::CRegKey key(raw);
  return ::RegDeleteValueW(key.Get(), valueName.c_str()) == ERROR_SUCCESS;
}

BOOL IsDirectoryNamed(std::wstring path, std::wstring name) {
  if (!leftovers::LastComponentIs(path, name)) return FALSE;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  ::FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL DeleteDirectoryTree(std::wstring path) {
  // Deleted for good, so never anything but a plain absolute folder below a root.
  if (!leftovers::IsDeletableFolder(path) || path.size() >= 2 * fw::kPathCapacity - 1) return FALSE;
  // The shell takes a list of sources ending in two terminators.
  std::vector<wchar_t> from(2 * fw::kPathCapacity, L'\0');
  path.copy(from.data(), path.size());
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.data();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  return ::SHFileOperationW(&operation) == 0;
}

void RemoveLeftoverDirectories() {
  const std::wstring dir = theApp.m_strRecordedInstallDir;
  if (IsDirectoryNamed(dir, theApp.m_strRegProduct)) DeleteDirectoryTree(dir);
  std::wstring company = leftovers::ParentOf(dir);
  if (company.empty()) return;
  if (::PathIsDirectoryEmptyW(company.c_str()) && IsDirectoryNamed(company, theApp.m_strRegCompany))
    DeleteDirectoryTree(company);
}
