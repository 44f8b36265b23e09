// Prints what the version query reports and how the program classifies it, and whether a
// skinned dialog comes up topmost. It carries the program's own resources and manifest, which
// decide what the version query tells. The system version tests run it with the Windows version
// that Wine reports set for this program alone.
#include <windows.h>

#include <cstdio>

#include "app/OperateSystemInfo.h"
#include "controls/TDialog.h"
#include "res/resource.h"

int main() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExW(&info)) return 2;
  COperateSystemInfo system;
  CTDialog dialog(IDD_APPLICATION_DIALOG);
  if (!dialog.Create(nullptr)) return 3;
  const bool topmost = (GetWindowLongPtrW(dialog.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  dialog.DestroyWindow();
  std::printf("platform=%lu version=%lu.%lu nt5=%d topmost=%d code=%d again=%d\n", info.dwPlatformId,
              info.dwMajorVersion, info.dwMinorVersion, IsNt5x() ? 1 : 0, topmost ? 1 : 0, system.m_nOsVersion,
              system.GetOsVersionCode());
  return 0;
}
