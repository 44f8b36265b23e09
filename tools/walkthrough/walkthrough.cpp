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
#include <setupapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Driving.h"

namespace {

constexpr DWORD kStartTimeout = 20000;
constexpr DWORD kStepTimeout = 8000;
constexpr DWORD kEngineTimeout = 60000;  // the demo engine takes a few seconds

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
  HDEVINFO set = ::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return {};
  std::string id;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  char buffer[512];
  for (DWORD i = 0; id.empty() && ::SetupDiEnumDeviceInfo(set, i, &device); ++i)
    if (::SetupDiGetDeviceInstanceIdA(set, &device, buffer, sizeof(buffer), nullptr)) id = buffer;
  ::SetupDiDestroyDeviceInfoList(set);
  return id;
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

// --- Processes and windows ---------------------------------------------------------------------

using CProgram = drive::CProcess;
using drive::Visible;

// The visible page of the main window and what it shows.
struct CPageView {
  HWND page = nullptr;
  std::string name;  // empty: no page the walk knows
  bool finished = false;  // progress pages: Done shown and status hidden
  std::wstring texts;  // the texts of its visible controls, in their order
};

CPageView VisiblePage(HWND main) {
  CPageView view;
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!Visible(child)) continue;
    auto has = [&](int id) { return ::GetDlgItem(child, id) != nullptr; };
    auto progress = [&](const char* name, int done, int status) {
      view.name = name;
      view.finished = Visible(::GetDlgItem(child, done)) && !Visible(::GetDlgItem(child, status));
    };
    if (has(IDC_BTN_INSTALL))
      view.name = "install options";
    else if (has(IDC_LBL_INSTALLING))
      progress("install progress", IDC_BTN_DONE, IDC_LBL_INSTALLING);
    else if (has(IDC_LBL_UNINSTALLING))
      progress("uninstall progress", IDC_BTN_UNINSTALL_DONE, IDC_LBL_UNINSTALLING);
    else if (has(IDC_BTN_UNINSTALL_CANCEL))
      view.name = "uninstall confirmation";
    else
      continue;
    view.page = child;
    view.texts = drive::ShownTexts(child);
    break;
  }
  return view;
}

std::string Describe(const CPageView& view) {
  if (view.name.empty()) return "no page";
  std::string look;
  if (view.name.find("progress") != std::string::npos)
    look = view.finished ? ", finished look (Done shown, status hidden)" : ", working look (status shown, Done hidden)";
  return "page \"" + view.name + "\"" + look + ": " + Utf8(view.texts);
}

// The texts of another window the program shows beside its main window (a prompt or a notice,
// which a worker thread opens without an owner); empty when there is none.
std::wstring OpenPrompt(HWND main, DWORD pid) {
  HWND prompt = drive::WindowWith(pid, main);
  if (!prompt) return {};
  const std::wstring texts = drive::ShownTexts(prompt);
  return texts.empty() ? L"(no text)" : texts;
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

class CWalk {
 public:
  CWalk(std::wstring package, CShots& shots)
      : m_package(std::move(package)), m_shots(shots), m_product(CProduct::OfPackage(m_package)) {}

  bool Run() {
    if (m_product.company.empty() || m_product.product.empty()) return Fail("the package's Setting.ini names no product");
    Say("walk: product %s, main window \"%s\", package %s", Utf8(m_product.company + L"\\" + m_product.product).c_str(),
        Utf8(m_product.Title()).c_str(), Utf8(m_package).c_str());
    ForgetEarlierInstall();
    return Install() && Remove();
  }

 private:
  bool Fail(const std::string& what) {
    Say("walk: FAILED at step %d: %s", m_step, what.c_str());
    m_shots.Take(nullptr, "failure_whole_screen");
    return false;
  }

  void Step(const char* what) { Say("walk: %d. %s", ++m_step, what); }

  // A record left by an earlier walk that did not finish would start the program in uninstall
  // mode: remove it and its folder, so every walk begins from a machine without the product.
  void ForgetEarlierInstall() {
    const std::wstring dir = RecordedDir(m_product);
    if (dir.empty()) return;
    Say("walk: an earlier walk left the product installed in %s: removing it first", Utf8(dir).c_str());
    drive::RemoveInstalled(m_product);
  }

  // Starts the program (no argument: the record decides the run mode) and waits for its window.
  bool StartProgram(CProgram& program) {
    if (!program.Start(m_package + L"Application.exe")) return Fail("Application.exe did not start");
    if (!drive::WaitFor([&] { return (m_main = drive::FindProcessWindow(program.Pid(), m_product.Title().c_str())) != nullptr; }, kStartTimeout))
      return Fail("the main window \"" + Utf8(m_product.Title()) + "\" did not appear");
    return true;
  }

  // Waits until the main window shows page `name` (in the finished look when `finished`).
  // Stops early when the program ends or opens a prompt instead.
  bool WaitForPage(const CProgram& program, const char* name, bool finished, DWORD timeout, CPageView* view) {
    const DWORD start = ::GetTickCount();
    std::wstring prompt;
    DWORD code = 0;
    bool ended = false;
    const bool seen = drive::WaitFor(
        [&] {
          *view = VisiblePage(m_main);
          if (view->name == name && view->finished == finished) return true;
          prompt = OpenPrompt(m_main, program.Pid());
          ended = program.WaitForExit(0, &code);
          return !prompt.empty() || ended;
        },
        timeout) && prompt.empty() && !ended;
    if (ended) return Fail("the program ended (exit code " + std::to_string(code) + ") instead of showing page \"" + name + "\"");
    if (!prompt.empty()) {
      return Fail("a window opened instead of page \"" + std::string(name) + "\": " + Utf8(prompt));
    }
    if (!seen) {
      std::string look = std::string(name).find("progress") == std::string::npos ? ""
                         : finished                                              ? " in its finished look"
                                                                                 : " in its working look";
      return Fail("page \"" + std::string(name) + "\"" + look + " did not show within " +
                  std::to_string(timeout / 1000) + " s; the window shows " + Describe(*view));
    }
    Say("      after %.1f s: %s", (::GetTickCount() - start) / 1000.0, Describe(*view).c_str());
    return true;
  }

  bool WaitForEnd(CProgram& program) {
    DWORD code = 0;
    if (!program.WaitForExit(kStepTimeout, &code)) return Fail("the program did not end");
    Say("      the program ended, exit code %lu", code);
    return true;
  }

  bool Install() {
    CPageView view;
    CProgram first;
    Step("Start Application.exe with no argument: no record, so the install options page");
    SayRecord(m_product);
    if (!StartProgram(first) || !WaitForPage(first, "install options", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "install_options");

    Step("Click Install Now: the install progress page at work");
    drive::ClickOn(::GetDlgItem(view.page, IDC_BTN_INSTALL));
    if (!WaitForPage(first, "install progress", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "install_working");
    SayRecord(m_product);

    Step("Wait for the engine: the install progress page's finished look");
    if (!WaitForPage(first, "install progress", true, kEngineTimeout, &view)) return false;
    m_shots.Take(m_main, "install_finished");
    SayRecord(m_product);
    m_installDir = RecordedDir(m_product);
    if (m_installDir.empty()) return Fail("no installation record after the install");
    SayFiles(m_installDir);
    const std::wstring program = m_installDir + L"\\" + m_product.programName + L".exe";
    if (!drive::Exists(program)) return Fail("the engine did not install " + Utf8(program));

    Step("Click Done: the installed program starts and the setup ends");
    drive::ClickOn(::GetDlgItem(view.page, IDC_BTN_DONE));
    if (!WaitForEnd(first)) return false;
    HWND product = nullptr;
    if (!drive::WaitFor([&] { return (product = drive::FindProcessWindow(0, m_product.programName.c_str())) != nullptr; }, kStepTimeout))
      return Fail(Utf8(m_product.programName) + ".exe did not start");
    Say("      %s.exe runs (window \"%s\")", Utf8(m_product.programName).c_str(), Utf8(drive::WindowText(product)).c_str());
    m_shots.Take(product, "installed_program");
    return true;
  }

  bool Remove() {
    CPageView view;
    CProgram second;
    Step("Start Application.exe again with no argument: the record is there, so the uninstall confirmation page");
    if (!StartProgram(second) || !WaitForPage(second, "uninstall confirmation", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "uninstall_confirmation");

    Step("Click Uninstall: the uninstall progress page at work");
    drive::ClickOn(::GetDlgItem(view.page, IDC_BTN_UNINSTALL));
    if (!WaitForPage(second, "uninstall progress", false, kStepTimeout, &view)) return false;
    m_shots.Take(m_main, "uninstall_working");

    Step("Wait for the engine: the uninstall progress page's finished look");
    if (!WaitForPage(second, "uninstall progress", true, kEngineTimeout, &view)) return false;
    m_shots.Take(m_main, "uninstall_finished");
    SayRecord(m_product);
    SayFiles(m_installDir);
    const std::wstring companyDir = m_installDir.substr(0, m_installDir.find_last_of(L'\\'));
    Say("      company folder %s: %s", Utf8(companyDir).c_str(), drive::Exists(companyDir) ? "kept" : "removed");
    const bool running = !drive::ProcessesNamed(m_product.ProgramFile()).empty();
    Say("      %s.exe: %s", Utf8(m_product.programName).c_str(), running ? "still running" : "stopped before the removal");
    if (!RecordedDir(m_product).empty()) return Fail("the record is still there after the removal");
    if (drive::Exists(m_installDir)) return Fail("the product folder is still there after the removal");

    Step("Click Uninstall Done: the setup ends");
    drive::ClickOn(::GetDlgItem(view.page, IDC_BTN_UNINSTALL_DONE));
    if (!WaitForEnd(second)) return false;
    Say("walk: done: installed, started, removed");
    return true;
  }

  std::wstring m_package;
  CShots& m_shots;
  CProduct m_product;
  HWND m_main = nullptr;
  std::wstring m_installDir;
  int m_step = 0;
};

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
  return CWalk(package, shots).Run() ? 0 : 1;
}
