/*
 * Starts, watches and ends processes. CProcess holds one process handle from Start until Kill or
 * Release, and its destructor calls Kill, so a test that returns early leaves no run behind. The
 * waits check FindProcessWindow between short waits on that handle. The free functions walk
 * Toolhelp snapshots to find processes by name and to list modules and threads, and
 * StopProcessesNamed ends the processes ProcessesNamed finds.
 */
#include "Driving.h"

#include <tlhelp32.h>

namespace drive {

CProcess::~CProcess() { Kill(); }

bool CProcess::Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& dir) {
  // Quoting keeps a path with spaces as one token; the arguments are appended as given.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  // With no folder given, the text before the last backslash of `exe` is used: "C:\p\App.exe" runs
  // in "C:\p".
  const std::wstring folder = dir.empty() ? exe.substr(0, exe.find_last_of(L'\\')) : dir;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // The explicit application name means the exe is not looked up on the search path.
  if (!::CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
    return false;
  ::CloseHandle(pi.hThread);
  m_process.Reset(pi.hProcess);
  // The id is kept for window lookups; it stays set after Kill or Release.
  m_pid = pi.dwProcessId;
  return true;
}

HWND CProcess::WaitForWindow(const wchar_t* suffix, DWORD milliseconds) const {
  const DWORD start = ::GetTickCount();
  do {
    // The window is checked before each wait, so one that is already open returns at once.
    if (HWND window = FindProcessWindow(m_pid, suffix)) return window;
    // Each round waits up to 50 ms, and the end of the process stops the search with null.
    if (::WaitForSingleObject(m_process.Get(), 50) == WAIT_OBJECT_0) return nullptr;
  } while (::GetTickCount() - start < milliseconds);
  return nullptr;
}

bool CProcess::WaitForExit(DWORD milliseconds, DWORD* exitCode) const {
  // Without a handle (never started, killed or released), the result is false.
  if (!m_process || ::WaitForSingleObject(m_process.Get(), milliseconds) != WAIT_OBJECT_0) return false;
  if (exitCode) ::GetExitCodeProcess(m_process.Get(), exitCode);
  return true;
}

bool CProcess::WatchUntilExit(DWORD milliseconds, DWORD* exitCode, bool* showedWindow, DWORD every) const {
  *showedWindow = false;
  const DWORD start = ::GetTickCount();
  do {
    if (FindProcessWindow(m_pid, nullptr)) *showedWindow = true;
    if (WaitForExit(every, exitCode)) return true;
  } while (::GetTickCount() - start < milliseconds);
  return false;
}

void CProcess::Kill() {
  if (!m_process) return;
  // Only a process that is still running is ended, with code 1, followed by a wait of up to 5 s
  // for it to go.
  if (::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(m_process.Get(), 1);
    ::WaitForSingleObject(m_process.Get(), 5000);
  }
  // The handle is dropped in every case, so later calls to Kill, the waits and the destructor do
  // nothing.
  m_process.Reset();
}

namespace {

// The system's snapshot of its processes or threads, walked with `first` and `next`; `take`
// gives the id an entry adds, 0 for none.
template <typename Entry, typename Take>
std::vector<DWORD> Snapshot(DWORD what, BOOL(WINAPI* first)(HANDLE, Entry*), BOOL(WINAPI* next)(HANDLE, Entry*),
                            Take take) {
  std::vector<DWORD> ids;
  fw::CFileHandle snapshot(::CreateToolhelp32Snapshot(what, 0));
  // A failed snapshot gives an empty list.
  if (!snapshot) return ids;
  Entry entry{};
  // Toolhelp needs dwSize set before the first call.
  entry.dwSize = sizeof(entry);
  for (BOOL more = first(snapshot.Get(), &entry); more; more = next(snapshot.Get(), &entry))
    if (const DWORD id = take(entry)) ids.push_back(id);
  return ids;
}

}  // namespace

std::vector<DWORD> ProcessesNamed(const std::wstring& name) {
  return Snapshot<PROCESSENTRY32W>(TH32CS_SNAPPROCESS, &::Process32FirstW, &::Process32NextW,
                                   [&](const PROCESSENTRY32W& entry) -> DWORD {
                                     // The compare ignores case and looks at the executable's file
                                     // name only, not its path.
                                     return ::lstrcmpiW(entry.szExeFile, name.c_str()) == 0 ? entry.th32ProcessID : 0;
                                   });
}

std::vector<std::wstring> ModulesOf(DWORD pid) {
  std::vector<std::wstring> paths;
  fw::CFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
  // Processes whose modules cannot be listed give an empty list.
  if (!snapshot) return paths;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Module32FirstW(snapshot.Get(), &entry); more; more = ::Module32NextW(snapshot.Get(), &entry))
    paths.push_back(entry.szExePath);
  return paths;
}

std::vector<DWORD> ThreadsOf(DWORD pid) {
  return Snapshot<THREADENTRY32>(TH32CS_SNAPTHREAD, &::Thread32First, &::Thread32Next,
                                 [&](const THREADENTRY32& entry) -> DWORD {
                                   // The thread snapshot covers all processes, so only the threads
                                   // owned by `pid` are kept.
                                   return entry.th32OwnerProcessID == pid ? entry.th32ThreadID : 0;
                                 });
}

void StopProcessesNamed(const std::wstring& name) {
  for (DWORD pid : ProcessesNamed(name)) {
    fw::CHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    // A process that cannot be opened, because it is already gone or lacks the rights, is skipped;
    // each one that is ended is waited for up to 5 s.
    if (!process) continue;
    ::TerminateProcess(process.Get(), 1);
    ::WaitForSingleObject(process.Get(), 5000);
  }
}

}  // namespace drive
