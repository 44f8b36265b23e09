// Start-up of the program against the two programs a vendor could ship instead, in one run:
//  - a bare dialog program (bare_dialog, built in the same run with the same compiler and
//    options): the least a Win32 program does to show a window of the main window's size;
//  - a generic installer (peer_installer.exe, made in the same run by Debian's makensis from
//    peer_installer.nsi) on its Modern UI 2 welcome page: a bitmap and text.
// The time from process start to the first page painted, and the private memory then. The three
// are started in turn, the order rotated every round, and compared by medians and by the median
// of the paired ratios. Then, for the program alone: where the time to its first paint and its
// private memory go (its start-up marks, see framework/StartTrace.h), and the time of a page
// switch and of a hover repaint. Prints figures only; never fails on time or memory.
//
//   startup_bench <Application.exe> <bare_dialog.exe> <peer_installer.exe | -> [rounds]
//                                                               (paths as Unix or Windows paths)
//
// "First page painted", as seen from outside the process:
//  - the program's main window (title ending in "_Setup"; the peer's: " Setup") is visible and
//    one of its child pages is visible (the bare dialog: its one window is visible);
//  - no window in that tree (the main window, the page and every visible control under them) has
//    anything left to paint: GetUpdateRect answers FALSE for each;
//  - then a message sent to the main window comes back (SendMessageTimeout with WM_NULL): its
//    thread has returned to its message loop, so a paint handler that had already validated its
//    window has also finished drawing; and the tree is checked once more.
// The clock starts just before CreateProcessW and stops when the last check holds, so it holds
// the system's process start too, the same for every program.
//
// Private memory is the committed private memory of the process's address space (the regions
// VirtualQueryEx reports as MEM_COMMIT and MEM_PRIVATE: heaps, stacks, data the program wrote),
// read 300 ms after the first paint, once the start-up has settled. That is what Windows counts as
// private bytes; it is summed here because Wine reports no PrivateUsage for another process.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Driving.h"

namespace {

constexpr DWORD kRunTimeout = 20000;
constexpr int kDefaultRounds = 15;
constexpr double kTimeTarget = 1.2;
constexpr double kMemoryTarget = 1.5;
// Against the generic installer: at least as fast and as light.
constexpr double kPeerTarget = 1.0;
constexpr int kTracedStarts = 7;
constexpr int kSwitchStarts = 5;
constexpr int kHovers = 7;
constexpr long long kSizeTarget = 512 * 1024;

double NowMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::wstring WindowsPath(const char* path) {
  std::wstring result = path[0] == '/' ? L"Z:" : L"";
  for (const char* p = path; *p; ++p) result += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return result;
}

struct CSearch {
  DWORD pid;
  const wchar_t* suffix;  // null: any visible top-level window of the process
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  auto* search = static_cast<CSearch*>(reinterpret_cast<void*>(lParam));
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !::IsWindowVisible(window)) return TRUE;
  if (search->suffix) {
    wchar_t title[256] = {};
    const int length = ::GetWindowTextW(window, title, 256);
    const int suffix = static_cast<int>(wcslen(search->suffix));
    if (length < suffix || wcscmp(title + length - suffix, search->suffix) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

// Nothing left to paint in `window` and the visible windows under it.
bool Painted(HWND window) {
  if (::GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child) && !Painted(child)) return false;
  return true;
}

bool HasVisibleChild(HWND window) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child) && ::GetWindow(child, GW_CHILD)) return true;
  return false;
}

double CommittedPrivateBytes(HANDLE process) {
  double bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (uintptr_t address = 0;
       ::VirtualQueryEx(process, reinterpret_cast<void*>(address), &region, sizeof(region)) == sizeof(region);) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
    const uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;  // the top of the address space
    address = next;
  }
  return bytes;
}

// The system time in 100 ns units, the clock the program's start-up marks use.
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

// ---- One start, up to its first page painted ----------------------------------------------------

struct CProgram {
  const char* name;
  std::wstring exe;
  std::wstring arguments;
  const wchar_t* titleSuffix;  // null: any visible top-level window of the process
  bool hasPages;
};

struct CSample {
  double ms = 0;
  double privateKiB = 0;
  unsigned long long started100ns = 0;  // the system time just before CreateProcessW
};

// A started program, ended (and its handle closed) when this goes.
class CStarted {
 public:
  ~CStarted() {
    if (!m_process) return;
    ::TerminateProcess(m_process, 0);
    ::WaitForSingleObject(m_process, 5000);
    ::CloseHandle(m_process);
  }
  HANDLE m_process = nullptr;
  DWORD m_pid = 0;
  HWND m_main = nullptr;
};

bool TreePainted(HWND main) {
  DWORD_PTR ignored = 0;
  return Painted(main) && ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored) && Painted(main);
}

// Starts `program` and waits for its first page painted; false when it did not show in time.
bool StartPainted(const CProgram& program, CStarted* started, CSample* sample) {
  std::wstring line = L"\"" + program.exe + L"\"" + (program.arguments.empty() ? L"" : L" " + program.arguments);
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(0);
  const std::wstring dir = program.exe.substr(0, program.exe.find_last_of(L'\\'));
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  sample->started100ns = SystemTime100ns();
  const double start = NowMs();
  if (!::CreateProcessW(program.exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
    return false;
  ::CloseHandle(pi.hThread);
  started->m_process = pi.hProcess;
  started->m_pid = pi.dwProcessId;
  while (NowMs() - start < kRunTimeout && ::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
    CSearch search{pi.dwProcessId, program.titleSuffix, nullptr};
    ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    HWND main = search.found;
    if (main && (!program.hasPages || HasVisibleChild(main)) && TreePainted(main)) {
      sample->ms = NowMs() - start;
      started->m_main = main;
      return true;
    }
    ::Sleep(1);
  }
  return false;
}

// One start of `program`: its time to the first page painted and its private memory then.
bool Measure(const CProgram& program, CSample* sample) {
  CStarted started;
  if (!StartPainted(program, &started, sample)) return false;
  ::Sleep(300);
  sample->privateKiB = CommittedPrivateBytes(started.m_process) / 1024.0;
  return true;
}

// ---- The comparison ------------------------------------------------------------------------------

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const char* what, const std::vector<double>& values, const char* unit) {
  std::printf("  %-28s median %9.1f %s   min %9.1f   max %9.1f\n", what, Median(values), unit,
              *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

void PrintRatio(const char* against, const std::vector<double>& program, const std::vector<double>& other,
                double target) {
  std::vector<double> ratios;
  for (size_t i = 0; i < program.size(); ++i) ratios.push_back(other[i] > 0 ? program[i] / other[i] : 0);
  const double ratio = Median(other) > 0 ? Median(program) / Median(other) : 0;
  std::printf("  against the %-16s ratio of medians %.2fx, median of paired ratios %.2fx (min %.2fx, max %.2fx)"
              "   (target: at most %.1fx)  %s\n",
              against, ratio, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), target, ratio <= target ? "within" : "above");
}

struct CFigures {
  std::vector<double> ms, kib;
};

// Rounds of one start each, the order rotated every round so that each program follows each other
// one as often; a round where one did not show is left out whole.
void Compare(const std::vector<CProgram>& programs, int rounds) {
  std::vector<CFigures> figures(programs.size());
  for (int round = 0; round < rounds; ++round) {
    std::vector<CSample> samples(programs.size());
    bool ok = true;
    for (size_t k = 0; k < programs.size() && ok; ++k) {
      const size_t which = (k + static_cast<size_t>(round)) % programs.size();
      ok = Measure(programs[which], &samples[which]);
      if (!ok) std::printf("startup: round %d: %s did not show within %lu s: left out\n", round + 1,
                           programs[which].name, kRunTimeout / 1000);
    }
    if (!ok) continue;
    for (size_t i = 0; i < programs.size(); ++i) {
      figures[i].ms.push_back(samples[i].ms);
      figures[i].kib.push_back(samples[i].privateKiB);
    }
  }
  if (figures[0].ms.empty()) {
    std::printf("startup: no round completed\n");
    return;
  }
  std::printf("%zu interleaved rounds\n", figures[0].ms.size());
  const struct {
    const char* title;
    const char* unit;
    std::vector<double> CFigures::*values;
    double bareTarget;
  } measures[] = {{"time from process start to the first page painted", "ms", &CFigures::ms, kTimeTarget},
                  {"private memory after the first paint", "KiB", &CFigures::kib, kMemoryTarget}};
  for (const auto& m : measures) {
    std::printf("%s\n", m.title);
    for (size_t i = 0; i < programs.size(); ++i) PrintRow(programs[i].name, figures[i].*m.values, m.unit);
    PrintRatio("bare dialog:", figures[0].*m.values, figures[1].*m.values, m.bareTarget);
    if (programs.size() > 2) PrintRatio("installer:", figures[0].*m.values, figures[2].*m.values, kPeerTarget);
  }
}

// ---- Where the program's start goes ------------------------------------------------------------

struct CMark {
  unsigned long long at100ns, cost100ns, kib;
  std::string step;
};

struct CTrace {
  std::vector<CMark> marks;
  bool hasMemory = false;
  unsigned long long totalKiB = 0, stacksKiB = 0, heapsKiB = 0;
  int threads = 0, heaps = 0;
  std::string modules;
};

CTrace ReadTrace(const std::wstring& path) {
  CTrace trace;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return trace;
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) text.append(chunk, got);
  ::CloseHandle(file);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "mark") {
      CMark mark;
      if (!(in >> mark.at100ns >> mark.cost100ns >> mark.kib)) continue;
      std::getline(in >> std::ws, mark.step);
      trace.marks.push_back(mark);
    } else if (kind == "modules") {
      std::getline(in >> std::ws, trace.modules);
    } else if (kind == "memory") {
      trace.hasMemory = static_cast<bool>(in >> trace.totalKiB >> trace.stacksKiB >> trace.threads >> trace.heapsKiB >>
                                          trace.heaps);
    }
  }
  return trace;
}

// One start with the program's marks on, waited for until its memory line is written.
bool TracedStart(const CProgram& program, const std::wstring& traceFile, CSample* sample, CTrace* trace) {
  ::DeleteFileW(traceFile.c_str());
  ::SetEnvironmentVariableW(L"INSTALLUI_START_TRACE", traceFile.c_str());
  CStarted started;
  const bool shown = StartPainted(program, &started, sample);
  ::SetEnvironmentVariableW(L"INSTALLUI_START_TRACE", nullptr);
  if (!shown) return false;
  drive::WaitFor([&] { return ReadTrace(traceFile).hasMemory; }, 3000);
  *trace = ReadTrace(traceFile);
  ::DeleteFileW(traceFile.c_str());
  return !trace->marks.empty();
}

struct CStep {
  std::string name;  // a run of marks of one name (the image controls' paints) is one step
  double ms;         // since the step before, the marks' own cost left out
  double atMs;       // since the process start
  long long kib;     // private memory added
};

std::vector<CStep> Steps(const CSample& sample, const CTrace& trace) {
  std::vector<CStep> steps;
  unsigned long long before = sample.started100ns, beforeCost = 0, beforeKiB = 0;
  for (size_t i = 0; i < trace.marks.size();) {
    CStep step{trace.marks[i].step, 0, 0, 0};
    size_t j = i;
    for (; j < trace.marks.size() && trace.marks[j].step == trace.marks[i].step; ++j) {
      const CMark& m = trace.marks[j];
      step.ms += (static_cast<double>(m.at100ns) - static_cast<double>(before) - static_cast<double>(beforeCost)) / 1e4;
      step.kib += static_cast<long long>(m.kib) - static_cast<long long>(beforeKiB);
      before = m.at100ns;
      beforeCost = m.cost100ns;
      beforeKiB = m.kib;
    }
    if (j - i > 1) step.name += " (x" + std::to_string(j - i) + ")";
    step.atMs = static_cast<double>(trace.marks[j - 1].at100ns - sample.started100ns) / 1e4;
    steps.push_back(step);
    i = j;
  }
  return steps;
}

// The steps of the start of median time, each with its median and least time over all the traced
// starts (by name and place: a step one start lacks is left out of that start's figures).
void PrintBreakdown(const std::vector<std::pair<CSample, CTrace>>& runs) {
  std::vector<std::vector<CStep>> all;
  for (const auto& run : runs) all.push_back(Steps(run.first, run.second));
  const size_t middle = runs.size() / 2;
  std::printf("  %-58s %9s %7s %8s %8s\n", "step", "ms median", "min", "at ms", "+KiB");
  for (size_t i = 0; i < all[middle].size(); ++i) {
    const CStep& step = all[middle][i];
    std::vector<double> times;
    for (const auto& steps : all)
      if (i < steps.size() && steps[i].name == step.name) times.push_back(steps[i].ms);
    // The first step's memory is all the process had by then.
    std::printf("  %-58s %9.1f %7.1f %8.1f %8lld\n", step.name.c_str(), Median(times),
                *std::min_element(times.begin(), times.end()), step.atMs, step.kib);
  }
  std::printf("  %-58s %9s %7s %8.1f\n", "first page painted, as seen from outside", "", "", runs[middle].first.ms);
  std::printf("  (the marks' own cost is left out of the step times, not out of \"at ms\")\n");
  const CTrace& trace = runs[middle].second;
  if (!trace.hasMemory) {
    std::printf("  no memory line: the program wrote none within 3 s of its first paint\n");
    return;
  }
  const unsigned long long other = trace.totalKiB - std::min(trace.totalKiB, trace.stacksKiB + trace.heapsKiB);
  std::printf("private memory 300 ms after the first paint: %llu KiB\n", trace.totalKiB);
  const CMark& entry = trace.marks.front();
  std::printf("  by the time the program's code runs (the system's process, the libraries' data): %llu KiB;"
              " committed by the program's start after that: %lld KiB\n",
              entry.kib, static_cast<long long>(trace.totalKiB) - static_cast<long long>(entry.kib));
  std::printf("  thread stacks  %6llu KiB  (%d threads)\n", trace.stacksKiB, trace.threads);
  std::printf("  heaps          %6llu KiB  (%d heaps)\n", trace.heapsKiB, trace.heaps);
  std::printf("  other          %6llu KiB  (bitmaps' bits, GDI+'s own allocations, thread blocks, the loader's data)\n",
              other);
  std::printf("modules loaded by then: %s\n", trace.modules.c_str());
}

void Breakdown(const CProgram& program) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring traceFile = std::wstring(temp) + L"startup_bench_trace.txt";
  std::vector<std::pair<CSample, CTrace>> runs;
  for (int i = 0; i < kTracedStarts; ++i) {
    CSample sample;
    CTrace trace;
    if (TracedStart(program, traceFile, &sample, &trace)) runs.emplace_back(sample, trace);
  }
  std::printf("where the program's start goes (%zu starts with its marks on; the steps of the one of median time)\n",
              runs.size());
  if (runs.empty()) {
    std::printf("  no start wrote its marks\n");
    return;
  }
  std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first.ms < b.first.ms; });
  PrintBreakdown(runs);
}

// ---- Page switch and hover ---------------------------------------------------------------------

// The visible page of `main` that holds the control `id`.
HWND VisiblePageWith(HWND main, int id) {
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child) && ::GetDlgItem(child, id)) return child;
  return nullptr;
}

// The package folder without its setup engine, so that a click on Install Now shows the working
// look and then only a notice that the engine could not start: nothing is installed.
bool CopyPackageWithoutEngine(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L".." || name == L"Setup") continue;
    const std::wstring source = from + L"\\" + name, target = to + L"\\" + name;
    ok = ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CopyPackageWithoutEngine(source, target)
                                                             : ::CopyFileW(source.c_str(), target.c_str(), FALSE) != 0) &&
         ok;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return ok;
}

void PageSwitchAndHover(const CProgram& program) {
  constexpr int kInstallNow = 1006, kInstalling = 1013, kClose = 1001;
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring scratch = std::wstring(temp) + L"startup_bench_package";
  drive::DeleteTree(scratch);
  const std::wstring from = program.exe.substr(0, program.exe.find_last_of(L'\\'));
  std::printf("page switch and hover (printed, not judged)\n");
  if (!CopyPackageWithoutEngine(from, scratch)) {
    std::printf("  the package could not be copied to %ls: not measured\n", scratch.c_str());
    drive::DeleteTree(scratch);
    return;
  }
  CProgram copy = program;
  copy.exe = scratch + L"\\Application.exe";
  std::vector<double> switches, hovers;
  for (int run = 0; run < kSwitchStarts; ++run) {
    CStarted started;
    CSample sample;
    if (!StartPainted(copy, &started, &sample)) continue;
    HWND main = started.m_main;
    ::Sleep(300);
    // Hover: the pointer onto the close button and the move it makes there, to the button's
    // repaint in its hover image (decoded at that paint) finished; then off it again.
    if (HWND close = ::GetDlgItem(main, kClose)) {
      RECT box{};
      ::GetWindowRect(close, &box);
      for (int i = 0; i < (run == 0 ? kHovers : 0); ++i) {
        ::SetCursorPos(box.left + 2, box.top + 2);
        ::Sleep(50);
        DWORD_PTR ignored = 0;
        const double t0 = NowMs();
        ::SendMessageTimeoutW(close, WM_MOUSEMOVE, 0, MAKELPARAM((box.right - box.left) / 2, (box.bottom - box.top) / 2),
                              SMTO_NORMAL, 5000, &ignored);
        if (drive::WaitFor([&] { return TreePainted(close); }, 5000)) hovers.push_back(NowMs() - t0);
        ::SetCursorPos(0, 0);
        ::SendMessageTimeoutW(close, WM_MOUSELEAVE, 0, 0, SMTO_NORMAL, 5000, &ignored);
        drive::WaitFor([&] { return TreePainted(close); }, 5000);
        ::Sleep(100);
      }
    }
    // Page switch: the release of a click on Install Now to the install progress page painted.
    HWND options = VisiblePageWith(main, kInstallNow);
    HWND button = options ? ::GetDlgItem(options, kInstallNow) : nullptr;
    if (!button) continue;
    RECT box{};
    ::GetWindowRect(button, &box);
    ::SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    ::Sleep(60);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input[0], sizeof(INPUT));
    ::Sleep(60);
    const double t0 = NowMs();
    ::SendInput(1, &input[1], sizeof(INPUT));
    double ms = -1;
    while (NowMs() - t0 < kRunTimeout) {
      HWND progress = VisiblePageWith(main, kInstalling);
      if (progress && TreePainted(main)) {
        ms = NowMs() - t0;
        break;
      }
      ::Sleep(1);
    }
    if (ms >= 0) switches.push_back(ms);
    ::SetCursorPos(0, 0);
  }
  drive::DeleteTree(scratch);
  if (switches.empty())
    std::printf("  page switch: the install progress page did not show\n");
  else
    PrintRow("Install Now to working look", switches, "ms");
  if (hovers.empty())
    std::printf("  hover: no repaint seen\n");
  else
    PrintRow("hover repaint, close button", hovers, "ms");
}

// The generic installer unpacks its page's bitmap and plug-in into a folder "ns*.tmp" of the
// temporary folder and removes it when it ends; a terminated one leaves it.
std::vector<std::wstring> InstallerLeftovers() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  std::vector<std::wstring> folders;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((std::wstring(temp) + L"ns*.tmp").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return folders;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(std::wstring(temp) + data.cFileName);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  std::sort(folders.begin(), folders.end());
  return folders;
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_bench <Application.exe> <bare_dialog.exe> <peer_installer.exe | -> [rounds]\n");
    return 2;
  }
  std::vector<CProgram> programs = {
      {"Application.exe -i", WindowsPath(argv[1]), L"-i", L"_Setup", true},
      {"bare dialog", WindowsPath(argv[2]), L"", nullptr, false},
  };
  const bool hasPeer = std::string(argv[3]) != "-";
  if (hasPeer) programs.push_back({"generic installer", WindowsPath(argv[3]), L"", L" Setup", true});
  const int rounds = std::max(11, argc > 4 ? std::atoi(argv[4]) : kDefaultRounds);
  const std::vector<std::wstring> leftoversBefore = InstallerLeftovers();

  // One start of each first, not counted: the file cache and Wine's own first-start work.
  CSample warm;
  if (!Measure(programs[0], &warm) || !Measure(programs[1], &warm)) {
    std::printf("startup: a first page did not show within %lu s: nothing measured\n", kRunTimeout / 1000);
    return 1;
  }
  if (!hasPeer) {
    std::printf("startup: no generic installer to compare with (Debian's nsis is not installed): not measured\n");
  } else if (!Measure(programs[2], &warm)) {
    std::printf("startup: the generic installer (a 32-bit program) did not show within %lu s; this machine may run "
                "64-bit programs only: not measured\n",
                kRunTimeout / 1000);
    programs.pop_back();
  }
  std::printf("startup of %ls (-i, the install options page) against %ls", programs[0].exe.c_str(),
              programs[1].exe.c_str());
  if (programs.size() > 2) std::printf(" and %ls (its welcome page)", programs[2].exe.c_str());
  std::printf("\n");
  Compare(programs, rounds);
  // Only the folders this run's installers left.
  for (const std::wstring& folder : InstallerLeftovers())
    if (!std::binary_search(leftoversBefore.begin(), leftoversBefore.end(), folder)) drive::DeleteTree(folder);
  Breakdown(programs[0]);
  PageSwitchAndHover(programs[0]);

  const long long size = FileSize(programs[0].exe);
  std::printf("executable size %lld bytes = %.1f KiB   (target: under %lld KiB, %s build)  %s\n", size, size / 1024.0,
              kSizeTarget / 1024, sizeof(void*) == 4 ? "32-bit" : "64-bit", size < kSizeTarget ? "within" : "above");
  return 0;
}
