/*
 * Asks the system to restart once the program ends, giving a planned installation as the reason.
 * The shutdown privilege is enabled first. When the environment names a probe file, the call is
 * written there as a text line instead of being made.
 */
#include "driver/Restart.h"

#include <windows.h>

#include <string>

#include "app/RunLog.h"
#include "framework/Handles.h"

namespace {

constexpr DWORD kInstallationReason =
    SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION;

bool EnableShutdownPrivilege() {
  fw::CHandle token;
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) {
    RunLogFailure(L"opening the program's token", ::GetLastError());
    return false;
  }
  token.Reset(raw);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // AdjustTokenPrivileges succeeds even when the privilege was not assigned, so
  // ERROR_NOT_ALL_ASSIGNED has to be checked after it.
  if (!::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) ||
      !::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) ||
      ::GetLastError() == ERROR_NOT_ALL_ASSIGNED) {
    RunLogFailure(L"enabling the shutdown privilege", ::GetLastError());
    return false;
  }
  return true;
}

// The probe's file, when a test asked for one.
std::wstring ProbeFile() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"INSTALLUI_RESTART_PROBE", path, MAX_PATH);
  // A result of 0 means the variable is unset. MAX_PATH or more is the size the value needs, which
  // is too long for the buffer. Both cases give no probe.
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

}  // namespace

void RestartComputer() {
  // A failure here is only logged: the restart is still asked for, and if the system's call then
  // fails, that is logged too.
  const bool privileged = EnableShutdownPrivilege();
  char line[64];
  wsprintfA(line, "ExitWindowsEx(EWX_REBOOT, 0x%08lX)\r\n", static_cast<unsigned long>(kInstallationReason));
  const std::wstring probe = ProbeFile();
  if (!probe.empty()) {
    // OPEN_ALWAYS with append access adds one line per call, to a new or an existing file.
    fw::CFileHandle file(::CreateFileW(probe.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.Get(), line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    RunLog(L"restart asked for (probe %ls instead of the system's call, privilege %ls)", probe.c_str(),
           privileged ? L"enabled" : L"not enabled");
    return;
  }
  if (::ExitWindowsEx(EWX_REBOOT, kInstallationReason))
    RunLog(L"restart asked for: the system restarts once the program has ended");
  else
    RunLogFailure(L"asking the system for a restart", ::GetLastError());
}
