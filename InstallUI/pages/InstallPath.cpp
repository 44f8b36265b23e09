/*
 * Appends company and product with backslashes in a copy, e.g. "D:\" gives "D:\Co\App", and
 * assigns the result only if it fits.
 */
#include "pages/InstallPath.h"

bool ComposeInstallDir(const std::wstring& chosen, const std::wstring& company, const std::wstring& product,
                       std::size_t capacity, std::wstring& result) {
  std::wstring dir = chosen;
  if (dir.empty() || dir.back() != L'\\') dir += L'\\';
  dir += company;
  dir += L'\\';
  dir += product;
  if (dir.size() >= capacity) return false;
  result = dir;
  return true;
}
