// Start-up of the program against a bare dialog program (bare_dialog, built in the same run with
// the same compiler and options): the time from process start to the first page painted, and the
// private memory then. The two are started in turn, the order swapped every pair, and compared
// by medians and by the median of the paired differences. Prints figures only; never fails on
// time or memory.
//
//   startup_bench <Application.exe> <bare_dialog.exe> [pairs]     (paths as Unix or Windows paths)
//
// "First page painted", as seen from outside the process:
//  - the program's main window (title ending in "_Setup") is visible and one of its child pages
//    is visible (the bare dialog: its one window is visible);
//  - no window in that tree (the main window, the page and every visible control under them) has
//    anything left to paint: GetUpdateRect answers FALSE for each;
//  - then a message sent to the main window comes back (SendMessageTimeout with WM_NULL): its
//    thread has returned to its message loop, so a paint handler that had already validated its
//    window has also finished drawing; and the tree is checked once more.
// The clock starts just before CreateProcessW and stops when the last check holds, so it holds
// the system's process start too, the same for both programs.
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
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Driving.h"

namespace {

constexpr DWORD kRunTimeout = 20000;
constexpr int kDefaultPairs = 15;
constexpr double kTimeTarget = 1.2;
constexpr double kMemoryTarget = 1.5;
constexpr long long kSizeTarget = 512 * 1024;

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

struct CSample {
  double ms = 0;
  double privateKiB = 0;
};

// One start of `exe`; false when its first page did not show in time.
bool Measure(const std::wstring& exe, const std::wstring& arguments, bool hasPages, CSample* sample) {
  drive::CProcess process;
  const double start = NowMs();
  if (!process.Start(exe, arguments)) return false;
  bool shown = false;
  while (NowMs() - start < kRunTimeout && !process.WaitForExit(0)) {
    HWND main = drive::FindProcessWindow(process.Pid(), hasPages ? L"_Setup" : nullptr);
    if (main && (!hasPages || drive::ShownPage(main)) && drive::Painted(main)) {
      sample->ms = NowMs() - start;
      shown = true;
      break;
    }
    ::Sleep(1);
  }
  if (shown) {
    ::Sleep(300);
    sample->privateKiB = CommittedPrivateBytes(process.Handle()) / 1024.0;
  }
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const char* what, const std::vector<double>& values, const char* unit) {
  std::printf("  %-26s median %9.1f %s   min %9.1f   max %9.1f\n", what, Median(values), unit,
              *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

void Compare(const char* what, const char* unit, const std::vector<double>& program, const std::vector<double>& bare,
             double target) {
  std::vector<double> differences, ratios;
  for (size_t i = 0; i < program.size(); ++i) {
    differences.push_back(program[i] - bare[i]);
    ratios.push_back(bare[i] > 0 ? program[i] / bare[i] : 0);
  }
  std::printf("%s\n", what);
  PrintRow("Application.exe", program, unit);
  PrintRow("bare dialog", bare, unit);
  PrintRow("paired difference", differences, unit);
  const double ratio = Median(bare) > 0 ? Median(program) / Median(bare) : 0;
  std::printf("  ratio of medians %.2fx, median of paired ratios %.2fx   (target: at most %.1fx)  %s\n", ratio,
              Median(ratios), target, ratio <= target ? "within" : "above");
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench <Application.exe> <bare_dialog.exe> [pairs]\n");
    return 2;
  }
  const std::wstring program = drive::FromUnixPath(argv[1]);
  const std::wstring bare = drive::FromUnixPath(argv[2]);
  const int pairs = std::max(11, argc > 3 ? std::atoi(argv[3]) : kDefaultPairs);

  // One start of each first, not counted: the file cache and Wine's own first-start work.
  CSample warm;
  if (!Measure(program, L"-i", true, &warm) || !Measure(bare, L"", false, &warm)) {
    std::printf("startup: a first page did not show within %lu s: nothing measured\n", kRunTimeout / 1000);
    return 1;
  }
  std::vector<double> programMs, bareMs, programKiB, bareKiB;
  for (int i = 0; i < pairs; ++i) {
    CSample a, b;
    // The order swaps every pair, so neither program always starts right after the other.
    const bool programFirst = i % 2 == 0;
    bool ok = programFirst ? Measure(program, L"-i", true, &a) && Measure(bare, L"", false, &b)
                           : Measure(bare, L"", false, &b) && Measure(program, L"-i", true, &a);
    if (!ok) {
      std::printf("startup: pair %d: a first page did not show within %lu s: left out\n", i + 1, kRunTimeout / 1000);
      continue;
    }
    programMs.push_back(a.ms);
    bareMs.push_back(b.ms);
    programKiB.push_back(a.privateKiB);
    bareKiB.push_back(b.privateKiB);
  }
  if (programMs.empty()) return 1;

  std::printf("startup of %ls (-i, the install options page) against %ls, %zu interleaved pairs\n", program.c_str(),
              bare.c_str(), programMs.size());
  Compare("time from process start to the first page painted", "ms", programMs, bareMs, kTimeTarget);
  Compare("private memory after the first paint", "KiB", programKiB, bareKiB, kMemoryTarget);
  const long long size = FileSize(program);
  std::printf("executable size %lld bytes = %.1f KiB   (target: under %lld KiB, %s build)  %s\n", size, size / 1024.0,
              kSizeTarget / 1024, sizeof(void*) == 4 ? "32-bit" : "64-bit", size < kSizeTarget ? "within" : "above");
  return 0;
}
