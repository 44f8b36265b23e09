#include "framework/StartTrace.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <set>
#include <string>

namespace fw {

namespace {

// Read once, at the first mark (the program's entry point).
const wchar_t* TraceFile() {
  static wchar_t path[MAX_PATH] = {};
  static const bool on = [] {
    const DWORD length = ::GetEnvironmentVariableW(L"INSTALLUI_START_TRACE", path, MAX_PATH);
    return length > 0 && length < MAX_PATH;
  }();
  return on ? path : nullptr;
}

// Committed private memory of the allocations whose base is in `bases`, or of all when null.
unsigned long long PrivateBytes(const std::set<void*>* bases) {
  unsigned long long bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (uintptr_t address = 0; ::VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof(region)) == sizeof(region);) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE && (!bases || bases->count(region.AllocationBase)))
      bytes += region.RegionSize;
    const uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return bytes;
}

void* AllocationOf(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  return ::VirtualQuery(address, &region, sizeof(region)) == sizeof(region) ? region.AllocationBase : nullptr;
}

// The allocations that hold the stacks of the process's threads.
std::set<void*> ThreadStacks(int* threads) {
  std::set<void*> bases;
  *threads = 0;
  using QueryFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  static const QueryFn query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  struct CBasicInformation {
    LONG exitStatus;
    NT_TIB* teb;
    void* clientId[2];
    ULONG_PTR affinity;
    LONG priority;
    LONG basePriority;
  };
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return bases;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
    ++*threads;
    HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    CBasicInformation info{};
    if (thread && query && query(thread, 0, &info, sizeof(info), nullptr) == 0 && info.teb)
      bases.insert(AllocationOf(static_cast<char*>(info.teb->StackBase) - 1));
    if (thread) ::CloseHandle(thread);
    entry.dwSize = sizeof(entry);
  }
  ::CloseHandle(snapshot);
  return bases;
}

// The allocations that hold the process's heaps: their regions and their blocks too large for one.
std::set<void*> Heaps(int* count) {
  std::set<void*> bases;
  HANDLE heaps[64];
  const DWORD n = ::GetProcessHeaps(64, heaps);
  *count = static_cast<int>(n < 64 ? n : 64);
  for (int i = 0; i < *count; ++i) {
    bases.insert(AllocationOf(heaps[i]));
    if (!::HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_REGION)
        bases.insert(AllocationOf(entry.Region.lpFirstBlock));
      else if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && entry.cbData >= 64 * 1024)
        bases.insert(AllocationOf(entry.lpData));
    }
    ::HeapUnlock(heaps[i]);
  }
  bases.erase(nullptr);
  return bases;
}

// Opened at the first mark and left to the end of the process, so a mark costs no file opening.
void Append(const char* line) {
  static const HANDLE file = ::CreateFileW(TraceFile(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, line, static_cast<DWORD>(strlen(line)), &written, nullptr);
}

void CALLBACK WriteMemory(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  // The modules loaded by then, before the memory line that ends the trace.
  std::string modules = "modules";
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Module32FirstW(snapshot, &entry); more; more = ::Module32NextW(snapshot, &entry)) {
      char name[MAX_PATH];
      std::snprintf(name, sizeof(name), " %ls", entry.szModule);
      modules += name;
    }
    ::CloseHandle(snapshot);
  }
  Append((modules + "\n").c_str());
  int threads = 0, heaps = 0;
  const std::set<void*> stacks = ThreadStacks(&threads);
  const std::set<void*> heapBases = Heaps(&heaps);
  char line[160];
  std::snprintf(line, sizeof(line), "memory %llu %llu %d %llu %d\n", PrivateBytes(nullptr) / 1024,
                PrivateBytes(&stacks) / 1024, threads, PrivateBytes(&heapBases) / 1024, heaps);
  Append(line);
}

}  // namespace

unsigned long long SystemTime100ns() {
  using PreciseFn = void(WINAPI*)(FILETIME*);
  static const PreciseFn precise = reinterpret_cast<PreciseFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
  FILETIME time{};
  if (precise)
    precise(&time);
  else
    ::GetSystemTimeAsFileTime(&time);
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void StartMark(const wchar_t* step) {
  if (!TraceFile()) return;
  const unsigned long long now = SystemTime100ns();
  const unsigned long long kib = PrivateBytes(nullptr) / 1024;
  // The mark's own cost, for the reader to take out of the next step.
  const unsigned long long cost = SystemTime100ns() - now;
  char line[240];
  std::snprintf(line, sizeof(line), "mark %llu %llu %llu %ls\n", now, cost, kib, step);
  Append(line);
}

void StartTraceFirstPaint() {
  static bool armed = false;
  if (!TraceFile() || armed) return;
  armed = true;
  // A timer of the thread: the dialog's message loop calls it back once the start has settled.
  ::SetTimer(nullptr, 0, 300, &WriteMemory);
}

}  // namespace fw
