// PackageCheck.exe <package folder> [--preview <output folder> | --bundle <setup program>]
// Checks everything the program reads from a package folder and, with --preview, renders every
// screen in every language of the package; with --bundle, when the checks find no error, writes
// the package as one setup program. Exits 0 when clean, 1 with warnings only, 2 with errors (or
// when it cannot run or write the bundle).
#include <windows.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "kit/PackageBundle.h"
#include "kit/PackageCheck.h"
#include "kit/PackagePreview.h"

namespace {

// A folder as given, Windows or Unix style (under Wine), ending in a backslash.
std::wstring FolderArgument(const wchar_t* arg) {
  std::wstring path = arg;
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  wchar_t full[MAX_PATH * 4] = {};
  if (::GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr)) path = full;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

// A file as given, Windows or Unix style, made absolute.
std::wstring FileArgument(const wchar_t* arg) {
  std::wstring path = FolderArgument(arg);
  return path.substr(0, path.size() - 1);
}

void Print(const std::wstring& line) {
  // UTF-8, so translations in findings reach a terminal or a log intact.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &text[0], size, nullptr, nullptr);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

static int Check(int argc, wchar_t** argv) {
  const bool preview = argc == 4 && std::wstring(argv[2]) == L"--preview";
  const bool bundle = argc == 4 && std::wstring(argv[2]) == L"--bundle";
  if (argc != 2 && !preview && !bundle) {
    std::printf("usage: PackageCheck.exe <package folder> [--preview <output folder> | --bundle <setup program>]\n");
    return 2;
  }
  const std::wstring folder = FolderArgument(argv[1]);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Print(L"PackageCheck: no folder " + folder);
    return 2;
  }
  CFindings findings;
  CheckPackage(folder, findings);
  if (preview) PreviewPackage(folder, FolderArgument(argv[3]), findings);
  // A bundle only of a package without errors.
  const bool bundled = bundle && findings.ExitCode() < 2 && BundlePackage(folder, FileArgument(argv[3]), findings);
  for (const CFinding& finding : findings.All()) Print(FormatFinding(finding));
  Print(folder + L": " + findings.Summary());
  if (bundle) Print(bundled ? L"bundle written: " + FileArgument(argv[3]) : std::wstring(L"no bundle written"));
  std::fflush(stdout);
  return findings.ExitCode();
}

// Nothing ends the checker unreported: an error it cannot handle (memory running out while a
// huge file is read, in a 32-bit process) is an error of the run, with its exit code.
int wmain(int argc, wchar_t** argv) {
  try {
    return Check(argc, argv);
  } catch (const std::bad_alloc&) {
    Print(L"PackageCheck: error: out of memory; the check stopped (is a file of the package very large?)");
  } catch (const std::exception& error) {
    const std::string what = error.what();
    Print(L"PackageCheck: error: " + std::wstring(what.begin(), what.end()) + L"; the check stopped");
  } catch (...) {
    Print(L"PackageCheck: error: an unexpected failure; the check stopped");
  }
  std::fflush(stdout);
  return 2;
}
