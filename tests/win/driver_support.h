// Shared by the driver tests: built programs as Windows paths, a scratch folder, processes.
#pragma once

#include <windows.h>

#include <string>

#include "Driving.h"

namespace drivertest {

// A path of the build tree as Wine sees it (drive Z:).
inline std::wstring FromUnix(const char* path) { return drive::FromUnixPath(path); }

inline std::wstring TempDir() { return drive::TempFolder(); }

inline void WriteText(const std::wstring& path, const std::string& text) { drive::WriteFile(path, text); }
inline std::string ReadText(const std::wstring& path) { return drive::ReadFile(path); }
using drive::Exists;

// Starts `exe` with `arguments` in `dir`; the process handle for the caller to close, or null.
inline HANDLE Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& dir = L"") {
  drive::CProcess process;
  return process.Start(exe, arguments, dir) ? process.Release() : nullptr;
}

// Waits for the process; its exit code, or STILL_ACTIVE when it did not end in time.
inline DWORD ExitCodeAfter(HANDLE process, DWORD milliseconds) {
  DWORD code = STILL_ACTIVE;
  if (::WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0) ::GetExitCodeProcess(process, &code);
  return code;
}

}  // namespace drivertest
