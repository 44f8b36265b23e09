// Shared by the driver tests: built programs as Windows paths, a scratch folder, processes.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace drivertest {

// A path of the build tree as Wine sees it (drive Z:).
inline std::wstring FromUnix(const char* path) {
  std::wstring result = L"Z:";
  for (const char* p = path; *p; ++p) result += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return result;
}

inline std::wstring TempDir() {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  return temp;
}

inline void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Starts `exe` with `arguments` in `dir`; the process handle, or null.
inline HANDLE Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& dir = L"") {
  std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        dir.empty() ? nullptr : dir.c_str(), &si, &pi))
    return nullptr;
  ::CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Waits for the process; its exit code, or STILL_ACTIVE when it did not end in time.
inline DWORD ExitCodeAfter(HANDLE process, DWORD milliseconds) {
  DWORD code = STILL_ACTIVE;
  if (::WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0) ::GetExitCodeProcess(process, &code);
  return code;
}

}  // namespace drivertest
