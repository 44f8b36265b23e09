/*
 * Finds and ends a process by executable name. The system's process snapshot is turned into
 * processes::Entry values and matched with processes::FirstMatch.
 */
#include "driver/ProcessStop.h"

#include <tlhelp32.h>

#include "driver/ProcessMatch.h"
#include "framework/Handles.h"

namespace {
std::vector<processes::Entry> SnapshotProcesses() {
  std::vector<processes::Entry> entries;
  fw::CFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // If no snapshot can be taken, the list is empty, so no process is found.
  if (!snapshot) return entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
    // Forces a terminator inside the array before the name is copied into a string.
    entry.szExeFile[MAX_PATH - 1] = L'\0';
    entries.push_back({entry.th32ProcessID, entry.szExeFile});
  }
  return entries;
}
}  // namespace

DWORD FindProcessByName(const std::wstring& name, const std::vector<DWORD>& spared) {
  std::vector<std::uint32_t> ids(spared.begin(), spared.end());
  return processes::FirstMatch(SnapshotProcesses(), name, ids);
}

BOOL TerminateProcessByName(std::wstring name, std::vector<DWORD> spared) {
  spared.push_back(::GetCurrentProcessId());
  DWORD pid = FindProcessByName(name, spared);
  // Only the first match is ended, so other copies with the same name keep running.
  if (pid == 0) return FALSE;
  fw::CHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  // A process that has ended since the snapshot, or that cannot be opened for termination, gives
  // FALSE.
  if (!process) return FALSE;
  return ::TerminateProcess(process.Get(), 0);
}
