// The walk behind `scripts/run.sh` without a display: the program in a package folder taken
// through an install and a removal the way a user does it, with the mouse, saying at each step
// what is on the screen, what the installation record holds and which files are installed, and
// saving a screenshot of each screen.
//
//   walkthrough --prepare <package>          only let the adapter check pass on this machine
//   walkthrough <package> <screenshot folder> the whole walk (prepares the package first)
//
// The adapter check of the package reads Setting\HWID.ini. So that it passes here, the package
// (a scratch copy, never the shipped folder) gets one more line there: the instance ID of a
// device this machine has. Every line it had before stays as it was.
//
// Exit code 0 when every step happened, 1 with a "walk: FAILED" line naming the one that did not.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Driving.h"
#include "Walk.h"
#include "pages/AdapterCheck.h"

namespace {

using drive::Utf8;

// --- Output -----------------------------------------------------------------------------------

void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// --- Files and settings -----------------------------------------------------------------------

// The instance ID of the first device present on this machine, as the adapter check sees them.
std::string PresentDeviceId() {
  for (const std::wstring& id : ListPresentDeviceInstanceIds())
    if (!id.empty()) return Utf8(id);
  return {};
}

bool PrepareAdapterList(const std::wstring& package) {
  const std::string id = PresentDeviceId();
  if (id.empty()) {
    Say("walk: FAILED: this machine lists no present device, so no adapter check can pass");
    return false;
  }
  const std::wstring list = package + L"Setting\\HWID.ini";
  std::string text = drive::ReadFile(list);
  if (text.find(id) == std::string::npos) {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += id + "\r\n";
    if (!drive::WriteFile(list, text)) {
      Say("walk: FAILED: cannot write %s", Utf8(list).c_str());
      return false;
    }
  }
  Say("walk: adapter check: this machine's device %s added to the scratch package's Setting\\HWID.ini", id.c_str());
  return true;
}

// --- The record --------------------------------------------------------------------------------

using drive::CProduct;
using drive::RecordedDir;

void SayRecord(const CProduct& p) {
  const std::wstring dir = RecordedDir(p);
  if (!dir.empty())
    Say("      record: HKLM\\%s value %s = \"%s\"", Utf8(p.Key()).c_str(), Utf8(p.valueName).c_str(), Utf8(dir).c_str());
  else
    Say("      record: HKLM\\%s value %s: none (key %s)", Utf8(p.Key()).c_str(), Utf8(p.valueName).c_str(),
        drive::RecordKeyExists(p) ? "kept" : "absent");
}

void SayFiles(const std::wstring& dir) {
  if (dir.empty()) return;
  if (!drive::Exists(dir)) {
    Say("      files: %s does not exist", Utf8(dir).c_str());
    return;
  }
  const std::vector<drive::CFileEntry> files = drive::ListFiles(dir);
  Say("      files in %s: %s", Utf8(dir).c_str(), files.empty() ? "none" : "");
  for (const drive::CFileEntry& f : files) Say("        %s (%llu bytes)", Utf8(f.path).c_str(), f.size);
}

// --- Screenshots -------------------------------------------------------------------------------

class CShots {
 public:
  explicit CShots(std::wstring dir) : m_dir(std::move(dir)) { ::CreateDirectoryW(m_dir.c_str(), nullptr); }
  // What the screen shows where `window` is (the whole screen for null), once painted, as
  // NN_<name>.png.
  void Take(HWND window, const char* name) {
    if (window) drive::WaitForPaint(window);
    char file[96];
    std::snprintf(file, sizeof(file), "%02d_%s.png", ++m_count, name);
    const bool ok = drive::CPixels(window).Save(m_dir + L"\\" + std::wstring(file, file + std::strlen(file)));
    Say(ok ? "      screenshot %s" : "      screenshot %s could not be saved", file);
  }

 private:
  std::wstring m_dir;
  int m_count = 0;
};

// --- The walk ----------------------------------------------------------------------------------

// What each scene shows besides its screenshot: the record, and the installed files once there.
void Narrate(const drive::CInstallWalk::CAt& at, CShots& shots) {
  using drive::Scene;
  shots.Take(at.window, at.name);
  const CProduct& product = at.walk.Product();
  switch (at.scene) {
    case Scene::InstallOptions:
    case Scene::InstallWorking:
      SayRecord(product);
      break;
    case Scene::InstallFinished:
      SayRecord(product);
      SayFiles(at.walk.InstallDir());
      break;
    case Scene::UninstallFinished: {
      SayRecord(product);
      SayFiles(at.walk.InstallDir());
      const std::wstring dir = at.walk.InstallDir();
      const std::wstring companyDir = dir.substr(0, dir.find_last_of(L'\\'));
      Say("      company folder %s: %s", Utf8(companyDir).c_str(), drive::Exists(companyDir) ? "kept" : "removed");
      const bool running = !drive::ProcessesNamed(product.ProgramFile()).empty();
      Say("      %s: %s", Utf8(product.ProgramFile()).c_str(), running ? "still running" : "stopped before the removal");
      break;
    }
    default:
      break;
  }
}

bool Walk(const std::wstring& package, CShots& shots) {
  drive::CInstallWalk walk(package, [&](const drive::CInstallWalk::CAt& at) { Narrate(at, shots); });
  walk.say = [](const std::string& line) { Say("%s", line.c_str()); };
  const CProduct& product = walk.Product();
  Say("walk: product %s, main window \"%s\", package %s", Utf8(product.company + L"\\" + product.product).c_str(),
      Utf8(product.Title()).c_str(), Utf8(package).c_str());
  // A record left by an earlier walk that did not finish would start the program in uninstall
  // mode: remove it and its folder, so every walk begins from a machine without the product.
  const std::wstring earlier = RecordedDir(product);
  if (!earlier.empty()) {
    Say("walk: an earlier walk left the product installed in %s: removing it first", Utf8(earlier).c_str());
    drive::RemoveInstalled(product);
  }
  if (!walk.Run()) {
    Say("walk: FAILED at %s", walk.Failure().c_str());
    shots.Take(nullptr, "failure_whole_screen");
    return false;
  }
  Say("walk: done: installed, started, removed");
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--prepare") return PrepareAdapterList(drive::AsFolder(argv[2])) ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr, "usage: walkthrough --prepare <package> | walkthrough <package> <screenshot folder>\n");
    return 2;
  }
  const std::wstring package = drive::AsFolder(argv[1]);
  if (!PrepareAdapterList(package)) return 1;
  CShots shots(argv[2]);
  return Walk(package, shots) ? 0 : 1;
}
