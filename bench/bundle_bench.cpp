// The one-file bundle against the package folder it is made of: the bundle's size against the
// folder zipped at deflate's best level (target: no larger), the starter's own size (target: at
// most 100 KiB), and the time from a start to the wizard's first page painted, the bundle
// against Application.exe started from the folder, interleaved in one run (target: at most 1.3
// times). Prints figures; never fails on them.
// Usage: bundle_bench <PackageCheck.exe> <package folder> <work folder> [rounds]
#include <windows.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Driving.h"

namespace {

constexpr DWORD kRunTimeout = 30000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

unsigned long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The size of the folder as a zip archive at deflate's best level, as zip -9 writes it: each
// file deflated on its own, a local header before it and a central entry for it, and the end
// record.
unsigned long long ZippedSize(const std::wstring& folder, unsigned long long* unpacked) {
  unsigned long long total = 22;
  *unpacked = 0;
  for (const drive::CFileEntry& entry : drive::ListFiles(folder)) {
    const std::string bytes = drive::ReadFile(folder + entry.path, 1u << 30);
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const unsigned long long stored = std::min<unsigned long long>(stream.total_out, bytes.size());
    deflateEnd(&stream);
    const size_t name = drive::Utf8(entry.path).size();
    total += 30 + name + stored + 46 + name;
    *unpacked += bytes.size();
  }
  return total;
}

// One start up to the install options page painted, then the program closed again; the time,
// or a negative one when the page did not show.
double StartToPaint(const std::wstring& exe, const std::wstring& title, bool bundle) {
  drive::CProcess process;
  const double start = NowMs();
  if (!process.Start(exe, L"-i")) return -1;
  double ms = -1;
  drive::WaitFor(
      [&] {
        if (process.WaitForExit(0)) return true;
        // A bundle's window belongs to the Application.exe it starts.
        HWND window = drive::FindProcessWindow(bundle ? 0 : process.Pid(), title.c_str());
        if (!window || !drive::ShownPage(window) || !drive::Painted(window)) return false;
        ms = NowMs() - start;
        return true;
      },
      kRunTimeout, 1);
  drive::StopProcessesNamed(L"Application.exe");
  process.WaitForExit(kRunTimeout);  // the bundle removes its folder
  return ms;
}

// A path as given, Windows or Unix style (the test command gives Unix ones under Wine).
std::wstring WindowsPath(const wchar_t* arg) {
  std::wstring path = arg;
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::printf("usage: bundle_bench <PackageCheck.exe> <package folder> <work folder> [rounds]\n");
    return 2;
  }
  const std::wstring checker = WindowsPath(argv[1]);
  const std::wstring package = drive::AsFolder(WindowsPath(argv[2]));
  const std::wstring work = drive::AsFolder(WindowsPath(argv[3]));
  const int rounds = argc > 4 ? std::max(3, _wtoi(argv[4])) : 11;
  ::CreateDirectoryW(work.c_str(), nullptr);
  const std::wstring bundle = work + L"Setup.exe";
  drive::CProcess make;
  DWORD code = 1;
  if (!make.Start(checker, L"\"" + package.substr(0, package.size() - 1) + L"\" --bundle \"" + bundle + L"\"") || !make.WaitForExit(120000, &code) ||
      code > 1) {
    std::printf("bundle_bench: the bundle could not be made (exit code %lu)\n", code);
    return 0;
  }
  const std::wstring starter = checker.substr(0, checker.find_last_of(L'\\') + 1) + L"BundleStarter.exe";

  std::printf("== the bundle's size\n");
  unsigned long long unpacked = 0;
  const unsigned long long zipped = ZippedSize(package, &unpacked);
  const unsigned long long bundled = FileSize(bundle), starterSize = FileSize(starter);
  std::printf("  package folder            %10llu bytes\n", unpacked);
  std::printf("  zipped at the best level  %10llu bytes\n", zipped);
  std::printf("  bundle                    %10llu bytes   %.3f x the zip (target: at most 1.0)\n", bundled,
              zipped ? static_cast<double>(bundled) / zipped : 0.0);
  std::printf("  starter                   %10llu bytes   %.1f KiB (target: at most 100 KiB)\n", starterSize,
              starterSize / 1024.0);

  const drive::CProduct product = drive::CProduct::OfPackage(package);
  const std::wstring title = product.Title();
  std::printf("== from the start to the install options page painted, %d rounds, interleaved\n", rounds);
  StartToPaint(package + L"Application.exe", title, false);  // uncounted: the system's caches
  StartToPaint(bundle, title, true);
  std::vector<double> direct, bundledMs, ratios;
  for (int round = 0; round < rounds; ++round) {
    // The order turns every round, so neither always comes second.
    double a = 0, b = 0;
    if (round % 2) {
      b = StartToPaint(bundle, title, true);
      a = StartToPaint(package + L"Application.exe", title, false);
    } else {
      a = StartToPaint(package + L"Application.exe", title, false);
      b = StartToPaint(bundle, title, true);
    }
    if (a <= 0 || b <= 0) {
      std::printf("  round %d: a start did not reach its page\n", round + 1);
      continue;
    }
    direct.push_back(a);
    bundledMs.push_back(b);
    ratios.push_back(b / a);
  }
  if (direct.empty()) return 0;
  std::printf("  Application.exe from the folder   median %7.1f ms   min %7.1f   max %7.1f\n", Median(direct),
              *std::min_element(direct.begin(), direct.end()), *std::max_element(direct.begin(), direct.end()));
  std::printf("  the bundle                        median %7.1f ms   min %7.1f   max %7.1f\n", Median(bundledMs),
              *std::min_element(bundledMs.begin(), bundledMs.end()),
              *std::max_element(bundledMs.begin(), bundledMs.end()));
  std::printf("  bundle / folder: %.2f x (medians), %.2f x (median of the paired ratios) (target: at most 1.3)\n",
              Median(bundledMs) / Median(direct), Median(ratios));
  drive::DeleteTree(work.substr(0, work.size() - 1));
  return 0;
}
