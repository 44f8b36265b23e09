/*
 * Reads a package's Setting.ini into a CProduct and uses its names to find, test and clear the
 * installation record under HKLM. RemoveInstalled works in order: it stops the program, deletes
 * the recorded folder, then removes the value, because the folder is read from that value before
 * it goes.
 */
#include "Driving.h"

namespace drive {

std::wstring Setting(const std::wstring& package, const wchar_t* key, const wchar_t* fallback) {
  wchar_t value[260] = {};
  ::GetPrivateProfileStringW(L"Setting", key, fallback, value, 260, (AsFolder(package) + L"Setting\\Setting.ini").c_str());
  return value;
}

CProduct CProduct::OfPackage(const std::wstring& package) {
  return {Setting(package, L"register_company"), Setting(package, L"register_product"),
          Setting(package, L"register_install_dir", L"InstallDir"), Setting(package, L"program_name")};
}

std::wstring RecordedDir(const CProduct& product) {
  wchar_t value[1024] = {};
  // One wchar_t is kept free so the value stays null-terminated; a value too long for the buffer
  // fails and gives an empty string.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, product.Key().c_str(), product.valueName.c_str(), RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
    return {};
  return value;
}

bool RecordKeyExists(const CProduct& product) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, product.Key().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  fw::CRegKey owner(key);
  return true;
}

void RemoveInstalled(const CProduct& product) {
  // The program is stopped first so that its files are no longer in use when the folder is
  // deleted.
  if (!product.programName.empty()) StopProcessesNamed(product.ProgramFile());
  const std::wstring dir = RecordedDir(product);
  // The length check skips an empty path, "C:" and "C:\".
  if (dir.size() > 3) DeleteTree(dir);  // never a drive's root
  ForgetRecord(product);
}

void ForgetRecord(const CProduct& product) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, product.Key().c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  fw::CRegKey owner(key);
  ::RegDeleteValueW(key, product.valueName.c_str());
}

}  // namespace drive
