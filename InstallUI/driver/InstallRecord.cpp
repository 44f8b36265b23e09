/*
 * Keeps the installation record below HKEY_LOCAL_MACHINE and clears the folders a removal leaves.
 * Both writers create or open the key built by RecordKeyPath and store one REG_SZ value.
 * DeleteInstallRecord opens the same key (registry key names compare without case) and removes a
 * value along with any ProductCode beside it. RemoveLeftoverDirectories takes
 * theApp.m_strRecordedInstallDir and checks each candidate with IsDirectoryNamed.
 * DeleteDirectoryTree then applies leftovers::IsDeletableFolder before it deletes anything.
 */
#include "driver/InstallRecord.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "driver/LeftoverPaths.h"
#include "framework/Format.h"
#include "framework/Handles.h"

namespace {
// The parts are joined with backslashes: "Software", company "Co" and product "Prod" give
// "Software\Co\Prod".
std::wstring RecordKeyPath(const wchar_t* software) {
  return fw::FormatBounded(fw::kPathCapacity, L"%ls\\%ls\\%ls", software, theApp.m_strRegCompany.c_str(),
                           theApp.m_strRegProduct.c_str());
}
}  // namespace

BOOL WriteInstallRecord() {
  // At most kPathCapacity - 1 characters of the directory are stored, so the value with its
  // terminator stays within the capacity.
  std::wstring data = theApp.m_strInstallDir.substr(0, fw::kPathCapacity - 1);
  const std::wstring where = L"HKLM\\" + RecordKeyPath(L"Software") + L" value " + theApp.m_strRegInstallDirValue;
  fw::CRegKey key;
  LONG status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, RecordKeyPath(L"Software").c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr);
  if (status != ERROR_SUCCESS) {
    RunLogFailure(L"writing the installation record " + where, static_cast<DWORD>(status));
    return FALSE;
  }
  // The size counts the terminator: "C:\App" has 6 characters, so 7 wide characters, which is 14
  // bytes.
  DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  status = ::RegSetValueExW(key.Get(), theApp.m_strRegInstallDirValue.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()), bytes);
  if (status != ERROR_SUCCESS) {
    RunLogFailure(L"writing the installation record " + where, static_cast<DWORD>(status));
    return FALSE;
  }
  RunLog(L"installation record written: %ls = %ls", where.c_str(), data.c_str());
  return TRUE;
}

BOOL WriteRecordedProductCode(const std::wstring& productCode) {
  const std::wstring where = L"HKLM\\" + RecordKeyPath(L"Software") + L" value ProductCode";
  fw::CRegKey key;
  LONG status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, RecordKeyPath(L"Software").c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr);
  // If the key cannot be opened, the write is skipped and the opening's status reaches the same
  // log entry.
  if (status == ERROR_SUCCESS)
    status = ::RegSetValueExW(key.Get(), L"ProductCode", 0, REG_SZ, reinterpret_cast<const BYTE*>(productCode.c_str()),
                              static_cast<DWORD>((productCode.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) {
    RunLogFailure(L"writing the installation record " + where, static_cast<DWORD>(status));
    return FALSE;
  }
  RunLog(L"installation record written: %ls = %ls", where.c_str(), productCode.c_str());
  return TRUE;
}

BOOL DeleteInstallRecord(std::wstring valueName) {
  const std::wstring where = L"HKLM\\" + RecordKeyPath(L"SOFTWARE") + L" value " + valueName;
  fw::CRegKey key;
  LONG status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, RecordKeyPath(L"SOFTWARE").c_str(), 0, KEY_ALL_ACCESS, key.Receive());
  // The key is opened, not created, so a missing key or value fails with its own status instead of
  // leaving new keys behind.
  if (status == ERROR_SUCCESS) status = ::RegDeleteValueW(key.Get(), valueName.c_str());
  if (status != ERROR_SUCCESS) {
    RunLogFailure(L"deleting the installation record " + where, static_cast<DWORD>(status));
    // The caller tells "nothing to delete" from a refusal.
    ::SetLastError(static_cast<DWORD>(status));
    return FALSE;
  }
  RunLog(L"installation record deleted: %ls", where.c_str());
  // The product code goes with the directory it belongs to; a record without one has none.
  if (valueName != L"ProductCode" && ::RegDeleteValueW(key.Get(), L"ProductCode") == ERROR_SUCCESS)
    RunLog(L"installation record deleted: HKLM\\%ls value ProductCode", RecordKeyPath(L"SOFTWARE").c_str());
  return TRUE;
}

BOOL IsDirectoryNamed(std::wstring path, std::wstring name) {
  // The name check runs first. FindFirstFileW is then given the path itself, so it reports that
  // entry's own attributes, and a file with the folder's name yields FALSE.
  if (!leftovers::LastComponentIs(path, name)) return FALSE;
  WIN32_FIND_DATAW found;
  fw::CFindHandle search(::FindFirstFileW(path.c_str(), &found));
  if (!search) return FALSE;
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL DeleteDirectoryTree(std::wstring path) {
  // Deleted for good, so never anything but a plain absolute folder below a root.
  if (!leftovers::IsDeletableFolder(path) || path.size() >= 2 * fw::kPathCapacity - 1) {
    RunLog(L"folder kept: %ls is not a plain folder below a drive", path.c_str());
    return FALSE;
  }
  // The shell takes a list of sources ending in two terminators.
  std::vector<wchar_t> from(2 * fw::kPathCapacity, L'\0');
  path.copy(from.data(), path.size());
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.data();
  // No confirmation, progress or error dialog appears, so a failure shows only in the result.
  // FOF_ALLOWUNDO is not set, so nothing goes to the recycle bin.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  int result = ::SHFileOperationW(&operation);
  if (result != 0) {
    RunLog(L"removing folder %ls failed: shell error %d", path.c_str(), result);
    return FALSE;
  }
  RunLog(L"folder removed: %ls", path.c_str());
  return TRUE;
}

void RemoveLeftoverDirectories() {
  const std::wstring dir = theApp.m_strRecordedInstallDir;
  // The product folder goes first, so that its company folder can be empty by the time it is
  // checked.
  if (IsDirectoryNamed(dir, theApp.m_strRegProduct))
    DeleteDirectoryTree(dir);
  else
    RunLog(L"folder kept: \"%ls\" is no folder named %ls", dir.c_str(), theApp.m_strRegProduct.c_str());
  // For example, "C:\Co\Prod" gives "C:\Co". "C:\Co" would give "C:", which IsDirectoryNamed
  // rejects because it has no backslash.
  std::wstring company = leftovers::ParentOf(dir);
  if (company.empty()) return;
  // PathIsDirectoryEmptyW is also false for a path that is no folder, so a missing company folder
  // is kept and logged here.
  if (!::PathIsDirectoryEmptyW(company.c_str()))
    RunLog(L"folder kept: %ls is not an empty folder", company.c_str());
  else if (!IsDirectoryNamed(company, theApp.m_strRegCompany))
    RunLog(L"folder kept: %ls is not named %ls", company.c_str(), theApp.m_strRegCompany.c_str());
  else
    DeleteDirectoryTree(company);
}
