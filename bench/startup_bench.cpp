// Start-up of the program against the two programs a vendor could ship instead, in one run:
//  - a bare dialog program (bare_dialog, built in the same run with the same compiler and
//    options): the least a Win32 program does to show a window of the main window's size;
//  - a generic installer (peer_installer.exe, made in the same run by Debian's makensis from
//    peer_installer.nsi) on its Modern UI 2 welcome page: a bitmap and text.
// The time from process start to the first page painted, and the private memory then. The three
// are started in turn, the order rotated every round, and compared by medians and by the median
// of the paired ratios, first at the prefix's DPI, then at 144 DPI (150 %). Then, for the program
// alone at the prefix's DPI: where the time to its first paint and its private memory go (its
// start-up marks, see framework/StartTrace.h), and the time of a page switch and of a hover
// repaint. Prints figures only; never fails on time or memory.
//
//   startup_bench <Application.exe> <bare_dialog.exe> <peer_installer.exe | -> [rounds]
//                                                               (paths as Unix or Windows paths)
//
// "First page painted", as seen from outside the process (drive::Painted): the program's main
// window (title ending in "_Setup"; the peer's: " Setup") is visible and one of its child pages
// is visible (the bare dialog: its one window is visible); no window in that tree has anything
// left to paint; a message sent to the main window has come back, so a paint handler that had
// already validated its window has finished drawing too.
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

#include "BenchClock.h"
#include "Driving.h"
#include "framework/StartTrace.h"

namespace {

constexpr DWORD kRunTimeout = 20000;
constexpr int kDefaultRounds = 15;
constexpr double kTimeTarget = 1.2;
constexpr double kMemoryTarget = 1.5;
// Against the generic installer: at least as fast and as light.
constexpr double kPeerTarget = 1.0;
constexpr DWORD kScaledDpi = 144;
constexpr int kTracedStarts = 7;
constexpr int kSwitchStarts = 5;
constexpr int kHovers = 7;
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
  unsigned long long started100ns = 0;  // the system time just before the process was created
  SIZE window{0, 0};                    // the main window's size
};

// Starts `program` in `process` and waits for its first page painted; returns its main window,
// null when that did not show in time.
HWND StartPainted(const CProgram& program, drive::CProcess* process, CSample* sample) {
  sample->started100ns = fw::SystemTime100ns();
  const double start = NowMs();
  if (!process->Start(program.exe, program.arguments)) return nullptr;
  HWND main = nullptr;
  drive::WaitFor(
      [&] {
        if (process->WaitForExit(0)) return true;
        HWND window = drive::FindProcessWindow(process->Pid(), program.titleSuffix);
        if (!window || (program.hasPages && !drive::ShownPage(window)) || !drive::Painted(window)) return false;
        sample->ms = NowMs() - start;
        main = window;
        return true;
      },
      kRunTimeout, 1);
  if (main) {
    RECT rect{};
    ::GetWindowRect(main, &rect);
    sample->window = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  }
  return main;
}

// One start of `program`: its time to the first page painted and its private memory then.
bool Measure(const CProgram& program, CSample* sample) {
  drive::CProcess process;
  if (!StartPainted(program, &process, sample)) return false;
  ::Sleep(300);
  sample->privateKiB = CommittedPrivateBytes(process.Handle()) / 1024.0;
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
  std::istringstream lines(drive::ReadFile(path));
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
  drive::CProcess process;
  const bool shown = StartPainted(program, &process, sample) != nullptr;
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

bool SamePixels(const drive::CPixels& a, const drive::CPixels& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// The control `id` of the visible page of `main` that holds it; null when no shown page holds it.
HWND ShownControl(HWND main, int id) {
  HWND page = drive::Page(main, id);
  return drive::Visible(page) ? ::GetDlgItem(page, id) : nullptr;
}

void PageSwitchAndHover(const CProgram& program) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring scratch = std::wstring(temp) + L"startup_bench_package";
  drive::DeleteTree(scratch);
  const std::wstring from = program.exe.substr(0, program.exe.find_last_of(L'\\'));
  std::printf("page switch and hover (printed, not judged)\n");
  // The package without its setup engine, so that a click on Install Now shows the working look
  // and then only a notice that the engine could not start: nothing is installed.
  if (!drive::CopyTree(from, scratch) || !drive::DeleteTree(scratch + L"\\Setup")) {
    std::printf("  the package could not be copied to %ls: not measured\n", scratch.c_str());
    drive::DeleteTree(scratch);
    return;
  }
  CProgram copy = program;
  copy.exe = scratch + L"\\Application.exe";
  // The click records the installation before it looks for the engine; a record this run made
  // goes again, so the tests after the benchmark find the machine as it was.
  const drive::CProduct product = drive::CProduct::OfPackage(scratch);
  const bool recordedBefore = !drive::RecordedDir(product).empty();
  std::vector<double> switches, hovers;
  for (int run = 0; run < kSwitchStarts; ++run) {
    drive::CProcess process;
    CSample sample;
    HWND main = StartPainted(copy, &process, &sample);
    if (!main) continue;
    ::Sleep(300);
    // Hover: the pointer onto the close button, to the button painted in its hover image
    // (decoded at that paint); then off it again, back to its normal look.
    if (HWND close = ::GetDlgItem(main, IDC_BTN_CLOSE)) {
      RECT box{};
      ::GetWindowRect(close, &box);
      for (int i = 0; i < (run == 0 ? kHovers : 0); ++i) {
        const drive::CPixels normal(close);
        const auto looksNormal = [&] { return SamePixels(drive::CPixels(close), normal); };
        const double t0 = NowMs();
        ::SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        if (drive::WaitFor([&] { return drive::Painted(close) && !looksNormal(); }, 5000, 1))
          hovers.push_back(NowMs() - t0);
        ::SetCursorPos(0, 0);
        drive::WaitFor([&] { return drive::Painted(close) && looksNormal(); }, 5000, 1);
        ::Sleep(100);
      }
    }
    // Page switch: the release of a click on Install Now to the install progress page painted.
    HWND button = ShownControl(main, IDC_BTN_INSTALL);
    if (!button) continue;
    const POINT pressed = drive::PressOn(button);
    ::Sleep(60);
    const double t0 = NowMs();
    drive::ReleaseButton(pressed);
    if (drive::WaitFor([&] { return ShownControl(main, IDC_LBL_INSTALLING) && drive::Painted(main); }, kRunTimeout, 1))
      switches.push_back(NowMs() - t0);
    ::SetCursorPos(0, 0);
  }
  if (!recordedBefore) drive::ForgetRecord(product);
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
  fw::CFindHandle find(::FindFirstFileW((std::wstring(temp) + L"ns*.tmp").c_str(), &data));
  if (!find) return folders;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(std::wstring(temp) + data.cFileName);
  } while (::FindNextFileW(find.Get(), &data));
  std::sort(folders.begin(), folders.end());
  return folders;
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// ---- The DPI of the programs started -----------------------------------------------------------

// The DPI Wine gives the programs it starts from now on: HKCU\Control Panel\Desktop LogPixels,
// read by each new process; 0 when the prefix has none (96).
DWORD LogPixels() {
  DWORD dpi = 0, size = sizeof(dpi), type = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD, &type, &dpi,
                     &size) != ERROR_SUCCESS)
    return 0;
  return dpi;
}

void SetLogPixels(DWORD dpi) {
  fw::CRegKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.Receive(), nullptr) != ERROR_SUCCESS)
    return;
  if (dpi)
    ::RegSetValueExW(key.Get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
  else
    ::RegDeleteValueW(key.Get(), L"LogPixels");
}

// The prefix's DPI set to another for the programs started while this lives, and put back after.
class CScaledPrefix {
 public:
  explicit CScaledPrefix(DWORD dpi) : m_old(LogPixels()) { SetLogPixels(dpi); }
  ~CScaledPrefix() { SetLogPixels(m_old); }
  CScaledPrefix(const CScaledPrefix&) = delete;
  CScaledPrefix& operator=(const CScaledPrefix&) = delete;

 private:
  DWORD m_old;
};

// One uncounted start of each (the file cache, Wine's own first-start work, the fonts at this
// DPI), then the interleaved rounds; false when the program or the bare dialog did not show. A
// generic installer that does not show is left out of this series and the ones after it.
bool Series(std::vector<CProgram>* programs, int rounds, const char* title) {
  CSample warm, ignored;
  if (!Measure((*programs)[0], &warm) || !Measure((*programs)[1], &ignored)) {
    std::printf("startup %s: a first page did not show within %lu s: not measured\n", title, kRunTimeout / 1000);
    return false;
  }
  if (programs->size() > 2 && !Measure((*programs)[2], &ignored)) {
    std::printf("startup %s: the generic installer (a 32-bit program) did not show within %lu s; this machine may "
                "run 64-bit programs only: not measured\n",
                title, kRunTimeout / 1000);
    programs->pop_back();
  }
  std::printf("startup %s: main window %ldx%ld\n", title, warm.window.cx, warm.window.cy);
  Compare(*programs, rounds);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_bench <Application.exe> <bare_dialog.exe> <peer_installer.exe | -> [rounds]\n");
    return 2;
  }
  std::vector<CProgram> programs = {
      {"Application.exe -i", drive::FromUnixPath(argv[1]), L"-i", L"_Setup", true},
      {"bare dialog", drive::FromUnixPath(argv[2]), L"", nullptr, false},
  };
  const bool hasPeer = std::string(argv[3]) != "-";
  if (hasPeer) programs.push_back({"generic installer", drive::FromUnixPath(argv[3]), L"", L" Setup", true});
  const int rounds = std::max(11, argc > 4 ? std::atoi(argv[4]) : kDefaultRounds);
  const std::vector<std::wstring> leftoversBefore = InstallerLeftovers();

  std::printf("startup of %ls (-i, the install options page) against %ls", programs[0].exe.c_str(),
              programs[1].exe.c_str());
  if (hasPeer)
    std::printf(" and %ls (its welcome page)\n", programs[2].exe.c_str());
  else
    std::printf("; no generic installer to compare with (Debian's nsis is not installed)\n");
  const DWORD prefixDpi = LogPixels() ? LogPixels() : 96;
  const std::string prefixTitle = "at the prefix's DPI (" + std::to_string(prefixDpi) + ")";
  if (!Series(&programs, rounds, prefixTitle.c_str())) return 1;
  {
    // Fonts, images and animations drawn at the window's scale.
    CScaledPrefix scaled(kScaledDpi);
    const std::string title = "at " + std::to_string(kScaledDpi) + " DPI";
    Series(&programs, rounds, title.c_str());
  }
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
