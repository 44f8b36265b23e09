// What tests of the MSI and silent-setup kinds look at from outside: the installer service's own
// list of products, the values those setups write, and commands run beside the program (a removal
// made another way, say).
#include <windows.h>
#include <msi.h>

#include "Driving.h"

namespace drive {

std::wstring RecordedProductCode(const CProduct& product) {
  wchar_t value[64] = {};
  // The size in bytes leaves room for one wchar_t, so a value that fills the buffer still ends in
  // a null; a longer value fails and gives an empty string.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, product.Key().c_str(), L"ProductCode", RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return {};
  return value;
}

bool MsiProductInstalled(const std::wstring& productCode) {
  // Only INSTALLSTATE_DEFAULT counts as installed, so advertised, absent and unknown products all
  // give false.
  return ::MsiQueryProductStateW(productCode.c_str()) == INSTALLSTATE_DEFAULT;
}

DWORD RunHidden(const std::wstring& commandLine, DWORD milliseconds) {
  // CreateProcessW may write into its command line, so it gets a writable copy that ends in a
  // null.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  // With no application name, the program is the first token of the command line, found on the
  // usual search path.
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return kNotRun;
  ::CloseHandle(pi.hThread);
  fw::CHandle process(pi.hProcess);
  DWORD code = kNotRun;
  // A timeout or a failed wait ends the process with code 1 and waits up to 5 s for it to go.
  if (::WaitForSingleObject(process.Get(), milliseconds) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.Get(), 1);
    ::WaitForSingleObject(process.Get(), 5000);
    return kNotRun;
  }
  ::GetExitCodeProcess(process.Get(), &code);
  return code;
}

std::wstring MachineText(const std::wstring& key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return {};
  fw::CRegKey owner(opened);
  wchar_t value[1024] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (::RegGetValueW(opened, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return {};
  return value;
}

bool MachineKeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  fw::CRegKey owner(opened);
  return true;
}

DWORD RunToEnd(const std::wstring& exe, const std::wstring& arguments, DWORD milliseconds, bool* showedWindow) {
  CProcess app;
  if (!app.Start(exe, arguments)) return kNotRun;
  if (showedWindow) *showedWindow = false;
  DWORD code = kNotRun;
  const DWORD start = ::GetTickCount();
  // Waiting in 20 ms slices lets the window check run between them, and the time limit is checked
  // after each slice, so it can be overrun by up to one slice.
  while (!app.WaitForExit(20, &code)) {
    // Once a window has been seen, the flag stays true.
    if (showedWindow && FindProcessWindow(app.Pid(), L"")) *showedWindow = true;
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    if (::GetTickCount() - start > milliseconds) {
      app.Kill();
      return kNotRun;
    }
  }
  return code;
}

}  // namespace drive
