/*
 * Walks a setup package as a user does: an install, then a removal, each run as one Half. A Half
 * starts the setup, waits for the page it offers, clicks that page's action, and then waits for
 * the progress page first at work and then finished. VisiblePage names a page by the control ids
 * it holds, and WaitForPage polls it, stopping early when the program ends or opens a prompt. Step
 * numbers each step, Fail records the failure under that number, and At hands each scene to the
 * observer once it is painted. Install must come before Remove, because Remove checks the folder
 * that Install read into m_installDir.
 */
#include "Walk.h"

namespace drive {

namespace {

// The main window has 20 s to appear; pages and the end of the program get 8 s each, and the
// engine's work gets the time the caller passed.
constexpr DWORD kStartTimeout = 20000;
constexpr DWORD kStepTimeout = 8000;

// The texts of another window the program shows beside its main window (a prompt or a notice,
// which a worker thread opens without an owner); empty when there is none.
std::wstring OpenPrompt(HWND main, DWORD pid) {
  // The prompt is any other visible window of the process, with any control.
  HWND prompt = WindowWith(pid, main);
  if (!prompt) return {};
  const std::wstring texts = ShownTexts(prompt);
  // A prompt without visible texts still counts, so "(no text)" keeps the result non-empty.
  return texts.empty() ? L"(no text)" : texts;
}

}  // namespace

CPageView VisiblePage(HWND main) {
  CPageView view;
  // Only the direct children of `main` are looked at, in the system's order.
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!Visible(child)) continue;
    auto has = [&](int id) { return ::GetDlgItem(child, id) != nullptr; };
    // A progress page looks finished when its Done button is visible and its status label is
    // hidden.
    auto progress = [&](const char* name, int done, int status) {
      view.name = name;
      view.finished = Visible(::GetDlgItem(child, done)) && !Visible(::GetDlgItem(child, status));
    };
    // The first id that matches decides the name, in this order: install button, installing label,
    // uninstalling label, uninstall cancel.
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
    // The first visible child that matches is taken; children that match none of the ids are
    // skipped.
    view.page = child;
    view.texts = ShownTexts(child);
    break;
  }
  return view;
}

std::string Describe(const CPageView& view) {
  if (view.name.empty()) return "no page";
  std::string look;
  // The finished or working look is described only for the progress pages.
  if (view.name.find("progress") != std::string::npos)
    look = view.finished ? ", finished look (Done shown, status hidden)" : ", working look (status shown, Done hidden)";
  return "page \"" + view.name + "\"" + look + ": " + Utf8(view.texts);
}

CInstallWalk::CInstallWalk(std::wstring package, std::function<void(const CAt&)> observer, DWORD engineTimeout)
    : m_package(AsFolder(std::move(package))),
      m_observer(std::move(observer)),
      m_engineTimeout(engineTimeout),
      m_product(CProduct::OfPackage(m_package)) {}

bool CInstallWalk::Run() {
  // Both names are needed, because the record key and the main window's title are built from them.
  if (m_product.company.empty() || m_product.product.empty()) return Fail("the package's Setting.ini names no product");
  // The removal runs only after the install succeeded.
  return Install() && Remove();
}

bool CInstallWalk::Fail(const std::string& what) {
  // The failure carries the number of the last step, as in "step 3: ...".
  m_failure = "step " + std::to_string(m_step) + ": " + what;
  return false;
}

// The counter is raised before it is printed, so the first step is 1.
void CInstallWalk::Step(const char* what) { say("walk: " + std::to_string(++m_step) + ". " + what); }

bool CInstallWalk::At(Scene scene, const char* name, HWND window, const CPageView& view) {
  // The result of WaitForPaint is ignored: the observer is called either way, and At always
  // returns true.
  WaitForPaint(window);
  m_observer({*this, scene, name, window, view});
  return true;
}

bool CInstallWalk::StartProgram(CProcess& program) {
  if (!program.Start(start.empty() ? m_package + L"Application.exe" : start)) return Fail("Application.exe did not start");
  // With `start` set, the main window may belong to a process other than the one started, so a
  // window of any process with the title is accepted.
  const DWORD owner = start.empty() ? program.Pid() : 0;
  if (!WaitFor([&] { return (m_main = FindProcessWindow(owner, m_product.Title().c_str())) != nullptr; },
               kStartTimeout))
    return Fail("the main window \"" + Utf8(m_product.Title()) + "\" did not appear");
  return true;
}

// Stops early when the program ends or opens a prompt instead.
bool CInstallWalk::WaitForPage(const CProcess& program, const char* name, bool finished, DWORD timeout,
                               CPageView* view) {
  const DWORD start = ::GetTickCount();
  std::wstring prompt;
  DWORD code = 0;
  bool ended = false;
  // `seen` is true only when the page itself matched, not when the wait ended on a prompt or on
  // the program's end.
  const bool seen = WaitFor(
                        [&] {
                          *view = VisiblePage(m_main);
                          if (view->name == name && view->finished == finished) return true;
                          prompt = OpenPrompt(m_main, program.Pid());
                          ended = program.WaitForExit(0, &code);
                          return !prompt.empty() || ended;
                        },
                        timeout) &&
                    prompt.empty() && !ended;
  // The end of the program is reported before a prompt, and a prompt before a timeout.
  if (ended)
    return Fail("the program ended (exit code " + std::to_string(code) + ") instead of showing page \"" + name + "\"");
  if (!prompt.empty()) return Fail("a window opened instead of page \"" + std::string(name) + "\": " + Utf8(prompt));
  if (!seen) {
    const std::string look = std::string(name).find("progress") == std::string::npos ? ""
                             : finished ? " in its finished look"
                                        : " in its working look";
    // The limit is shown in whole seconds: 8000 ms gives "8 s".
    return Fail("page \"" + std::string(name) + "\"" + look + " did not show within " + std::to_string(timeout / 1000) +
                " s; the window shows " + Describe(*view));
  }
  char after[32];
  // The elapsed time has one decimal: 2345 ms gives "2.3".
  std::snprintf(after, sizeof(after), "%.1f", (::GetTickCount() - start) / 1000.0);
  say(std::string("      after ") + after + " s: " + Describe(*view));
  return true;
}

bool CInstallWalk::WaitForEnd(const CProcess& program) {
  DWORD code = 0;
  // The program gets 8 s to end, and its exit code is printed.
  if (!program.WaitForExit(kStepTimeout, &code)) return Fail("the program did not end");
  say("      the program ended, exit code " + std::to_string(code));
  return true;
}

// One half of the walk: a start, the page it offers, its action clicked, the progress page at
// work and then finished.
struct CInstallWalk::CHalf {
  const char* start;
  const char* offer;  // the page the start shows
  Scene offered;
  const char* offeredName;
  const char* click;
  int action;
  const char* progress;  // the progress page that follows
  Scene working;
  const char* workingName;
  const char* wait;
  Scene finished;
  const char* finishedName;
};

// The order is fixed: start, offered page, click, working look, then finished look; any failed
// wait stops the half.
bool CInstallWalk::Half(CProcess& program, const CHalf& half, CPageView* view) {
  Step(half.start);
  if (!StartProgram(program) || !WaitForPage(program, half.offer, false, kStepTimeout, view)) return false;
  At(half.offered, half.offeredName, m_main, *view);
  Step(half.click);
  // The click's result is not checked; the WaitForPage that follows finds out whether it worked.
  ClickOn(::GetDlgItem(view->page, half.action));
  if (!WaitForPage(program, half.progress, false, kStepTimeout, view)) return false;
  At(half.working, half.workingName, m_main, *view);
  Step(half.wait);
  if (!WaitForPage(program, half.progress, true, m_engineTimeout, view)) return false;
  // The folder is read from the record while the install's finished page shows, and only on the
  // install half.
  if (half.finished == Scene::InstallFinished) m_installDir = RecordedDir(m_product);
  At(half.finished, half.finishedName, m_main, *view);
  return true;
}

bool CInstallWalk::Install() {
  // The values follow the field order of CHalf.
  static const CHalf kInstall{
      "Start Application.exe with no argument: no record, so the install options page", "install options",
      Scene::InstallOptions, "install_options", "Click Install Now: the install progress page at work", IDC_BTN_INSTALL,
      "install progress", Scene::InstallWorking, "install_working",
      "Wait for the engine: the install progress page's finished look", Scene::InstallFinished, "install_finished"};
  CPageView view;
  CProcess first;
  // If this returns early, the destructor of `first` ends the setup when it still runs.
  if (!Half(first, kInstall, &view)) return false;
  if (m_installDir.empty()) return Fail("no installation record after the install");
  // The installed program must sit directly in the recorded folder, under the name from
  // Setting.ini.
  const std::wstring program = m_installDir + L"\\" + m_product.ProgramFile();
  if (!Exists(program)) return Fail("the engine did not install " + Utf8(program));

  Step("Click Done: the installed program starts and the setup ends");
  ClickOn(::GetDlgItem(view.page, IDC_BTN_DONE));
  if (!WaitForEnd(first)) return false;
  HWND product = nullptr;
  // The window may belong to any process; its title must end with the program name from
  // Setting.ini.
  if (!WaitFor([&] { return (product = FindProcessWindow(0, m_product.programName.c_str())) != nullptr; }, kStepTimeout))
    return Fail(Utf8(m_product.ProgramFile()) + " did not start");
  say("      " + Utf8(m_product.ProgramFile()) + " runs (window \"" + Utf8(WindowText(product)) + "\")");
  // The installed program has no setup page, so its scene gets an empty view.
  At(Scene::ProductStarted, "installed_program", product, CPageView{});
  return true;
}

bool CInstallWalk::Remove() {
  static const CHalf kRemove{
      "Start Application.exe again with no argument: the record is there, so the uninstall confirmation page",
      "uninstall confirmation", Scene::UninstallConfirmation, "uninstall_confirmation",
      "Click Uninstall: the uninstall progress page at work", IDC_BTN_UNINSTALL, "uninstall progress",
      Scene::UninstallWorking, "uninstall_working", "Wait for the engine: the uninstall progress page's finished look",
      Scene::UninstallFinished, "uninstall_finished"};
  CPageView view;
  CProcess second;
  if (!Half(second, kRemove, &view)) return false;
  // After the removal, both the record value and the folder read during the install must be gone.
  if (!RecordedDir(m_product).empty()) return Fail("the record is still there after the removal");
  if (Exists(m_installDir)) return Fail("the product folder is still there after the removal");

  Step("Click Uninstall Done: the setup ends");
  ClickOn(::GetDlgItem(view.page, IDC_BTN_UNINSTALL_DONE));
  // The walk ends with the second setup process exiting within the step limit.
  return WaitForEnd(second);
}

}  // namespace drive
