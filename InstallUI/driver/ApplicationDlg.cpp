#include "driver/ApplicationDlg.h"

#include <shellapi.h>

#include <cstring>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "driver/AboutDlg.h"
#include "driver/EngineRunner.h"
#include "driver/Restart.h"
#include "driver/UnattendedRun.h"
#include "framework/Com.h"
#include "framework/StartTrace.h"
#include "framework/Thread.h"
#include "pages/ExitDlg.h"
#include "pages/RestartDlg.h"

CApplicationDlg::CApplicationDlg() : CTPageDialog(IDD_APPLICATION_DIALOG, true) {
  // The first icon of the skin's icon file; without one the window simply has none.
  HICON icon = ::ExtractIconW(fw::CWinApp::ResourceInstance(), theApp.m_strSkinIcon.c_str(), 0);
  if (icon && icon != reinterpret_cast<HICON>(1)) m_icon.Reset(icon);
  m_hIcon = m_icon.Get();
  theApp.m_bEngineAborted = FALSE;
  // The abort lock: taken by the exit path and by the workers, free to begin with.
  theApp.m_hEngineEvent = ::CreateEventW(nullptr, FALSE, TRUE, L"get_abnormal_symbol");
  fw::StartMark(L"main window: icon");
}

CApplicationDlg::~CApplicationDlg() {
  // A window that is still there goes first, while the whole object answers it: its handle and
  // tray icon are cleared as it goes, and nothing it would receive during the stops below finds
  // the pages gone.
  if (m_hWnd) DestroyWindow();
  // The pages in the order they were created.
  m_pSelectDlg.reset();
  m_pProcessDlg.reset();
  m_pUninstallSelectDlg.reset();
  m_pUninstallProcessDlg.reset();
  // A worker still waiting for the engine wakes up and runs to its end.
  m_engineFinished.Set();
  if (!StopWorker(m_hInstallThread) || !StopWorker(m_hUninstallThread)) EndAfterTermination();
  if (theApp.m_hEngineEvent) ::CloseHandle(theApp.m_hEngineEvent);
  theApp.m_hEngineEvent = nullptr;
}

void CApplicationDlg::EndAfterTermination() {
  // The terminated worker may have held the log's lock, the heap's or a system library's:
  // anything that takes a lock or allocates could wait for good. One line without locks, then
  // the process ends with the run's code so far (an atomic read).
  const int code = RunExitCode();
  char line[] = "a worker did not end within 2000 ms and was terminated: the process ends here (exit code 0000000000)";
  char* digits = line + sizeof(line) - 12;  // the ten zeros before the closing parenthesis
  unsigned value = static_cast<unsigned>(code);
  for (int i = 9; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  char* first = digits;
  while (first < digits + 9 && *first == '0') ++first;
  if (first != digits) std::memmove(digits, first, std::strlen(first) + 1);
  RunLogLineWithoutLocks(line);
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
}

bool CApplicationDlg::StopWorker(fw::CHandle& thread) {
  if (!thread) return true;
  const HANDLE worker = thread.Get();
  const std::atomic<bool>& returning = &thread == &m_hInstallThread ? m_bInstallReturning : m_bUninstallReturning;
  // Ends a failure notice the worker shows (its modal loop ends on WM_QUIT); the stop event
  // wakes its wait for the engine.
  ::PostThreadMessageW(::GetThreadId(worker), WM_QUIT, 0, 0);
  m_workerStop.Set();
  // A stop of this worker is already waiting further up this thread's stack (this one came with
  // a message it delivered): wait as well, but the handle stays the first stop's to close.
  bool nested = false;
  for (HANDLE stopping : m_stoppingWorkers) nested = nested || stopping == worker;
  if (!nested) m_stoppingWorkers.push_back(worker);
  bool ended = fw::WaitServicingSentMessages(worker, 2000);
  // Past its last send it only unwinds (COM, the runtime): terminating it there could leave a
  // lock of theirs held for good, and it needs nothing more from this thread.
  if (!ended && returning) {
    RunLog(L"a worker is returning after the 2000 ms: waited for, not terminated");
    ended = fw::WaitServicingSentMessages(worker, INFINITE);
  }
  if (!ended) ::TerminateThread(worker, 0);
  if (nested) return ended;
  for (size_t i = 0; i < m_stoppingWorkers.size(); ++i)
    if (m_stoppingWorkers[i] == worker) m_stoppingWorkers.erase(m_stoppingWorkers.begin() + static_cast<std::ptrdiff_t>(i));
  // Only the handle this stop began with: a later worker may stand in the member by now.
  if (thread.Get() == worker) thread.Reset();
  return ended;
}

void CApplicationDlg::DoDataExchange() {
  DDX_Control(IDC_BTN_CLOSE, m_btnClose);
  DDX_Control(IDC_LBL_TITLE, m_lblTitle);
}

BOOL CApplicationDlg::OnInitDialog() {
  fw::StartMark(L"main window created");
  // The About entry at the end of the system menu (never translated).
  if (HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
    wchar_t about[256] = {};
    if (::LoadStringW(fw::CWinApp::ResourceInstance(), IDS_ABOUTBOX, about, 256) > 0) {
      ::AppendMenuW(sysMenu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(sysMenu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  CTPageDialog::OnInitDialog();
  fw::StartMark(L"main window: translation, looks, background");

  // Set after the translation: the title names the taskbar button and is never translated.
  SetWindowText(theApp.m_strSetupTitle);
  theApp.m_hMainWnd = m_hWnd;
  m_engineFinished.Reset();
  // A quiet run shows nothing, not even there.
  if (!theApp.m_unattended.quiet) AddTrayIcon();
  fw::StartMark(L"tray icon");

  // Centre on the screen (the main window has no owner).
  RECT rect;
  GetWindowRect(&rect);
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  SetWindowPos(nullptr, work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  CreatePages();
  // The first page of the run mode; the progress pages stay hidden in their finished look.
  if (m_pSelectDlg) m_pSelectDlg->ShowWindow(SW_HIDE);
  if (m_pUninstallSelectDlg) m_pUninstallSelectDlg->ShowWindow(SW_HIDE);
  CTPageDialog* first = theApp.m_nRunMode != RUN_MODE_UNINSTALL ? static_cast<CTPageDialog*>(m_pSelectDlg.get())
                                                                 : m_pUninstallSelectDlg.get();
  if (first) first->ShowWindow(SW_SHOW);
  BeginUnattendedOperation(*this);
  fw::StartMark(L"first page shown");
  return TRUE;
}

namespace {

// Creates one page hidden at `origin`, keeping the size of its template.
template <typename Page>
void CreatePage(std::unique_ptr<Page>& page, HWND parent, POINT origin) {
  if (page) return;
  page = std::make_unique<Page>();
  if (!page->Create(parent)) {
    page.reset();
    return;
  }
  RECT rect{};
  page->GetWindowRect(&rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  page->SetWindowPos(HWND_TOP, origin.x, origin.y, rect.right - rect.left, rect.bottom - rect.top, SWP_FRAMECHANGED);
  page->ShowWindow(SW_HIDE);
}

}  // namespace

void CApplicationDlg::CreatePages() {
  // The window's own rectangle in its client coordinates: for this borderless window the
  // origin is (1, 38) at 96 DPI, scaled at others.
  RECT rect{};
  GetWindowRect(&rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  const POINT origin{rect.left + ScaleForWindow(m_hWnd, 1), rect.top + ScaleForWindow(m_hWnd, 38)};
  CreatePage(m_pSelectDlg, m_hWnd, origin);
  fw::StartMark(L"page created: install options");
  CreatePage(m_pProcessDlg, m_hWnd, origin);
  // Nobody asked for the product in a run without a user.
  if (m_pProcessDlg && !theApp.m_unattended.Unattended())
    m_pProcessDlg->m_startInstalledProgram = [this] { LaunchInstalledProgram(this); };
  fw::StartMark(L"page created: install progress");
  CreatePage(m_pUninstallSelectDlg, m_hWnd, origin);
  fw::StartMark(L"page created: uninstall confirmation");
  CreatePage(m_pUninstallProcessDlg, m_hWnd, origin);
  fw::StartMark(L"page created: uninstall progress");
}

std::wstring CApplicationDlg::BackgroundPath() const { return theApp.m_strSkinMainBack; }

void CApplicationDlg::ApplyLooks() {
  // No pressed image: the pressed state shows the hover image.
  m_btnClose.SetImages(theApp.m_strSkinCloseNormal, theApp.m_strSkinCloseMove, L"");
  ApplyBlackLabelLook(m_lblTitle);
  LookBold(m_lblTitle);
}

LRESULT CApplicationDlg::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal(m_hWnd);
    return 0;
  }
  bHandled = FALSE;  // the system's own handling (its close command arrives as WM_CLOSE)
  return 0;
}

LRESULT CApplicationDlg::OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (!::IsIconic(m_hWnd)) return CTDialog::OnPaint(WM_PAINT, 0, 0, bHandled);
  fw::CPaintDC dc(m_hWnd);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
  RECT client;
  GetClientRect(&client);
  int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  if (m_hIcon) ::DrawIcon(dc.Get(), x, y, m_hIcon);
  return 0;
}

LRESULT CApplicationDlg::OnQueryDragIcon(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(m_hIcon); }

LRESULT CApplicationDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  OnExit();
  return 0;
}

LRESULT CApplicationDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // Nothing may address the window once it is gone, whichever way it went.
  HWND self = m_hWnd;
  theApp.m_hMainWnd.compare_exchange_strong(self, nullptr);
  UnblockSessionEnd();
  DeleteTrayIcon();
  bHandled = FALSE;
  return 0;
}

LRESULT CApplicationDlg::OnExitCommand(WORD, WORD, HWND, BOOL&) {
  OnExit();
  return 0;
}

LRESULT CApplicationDlg::OnEngineDone(UINT, WPARAM wParam, LPARAM, BOOL&) {
  RunLog(L"finished notice from the engine (wParam %lu)%ls", static_cast<unsigned long>(wParam),
         wParam == 0 || wParam == 1 ? L"" : L": not a known value, ignored");
  if (wParam == 0 || wParam == 1) {
    m_bEngineNoticed = true;
    m_engineFinished.Set();
  }
  return 0;
}

LRESULT CApplicationDlg::OnQueryEndSession(UINT, WPARAM, LPARAM lParam, BOOL&) {
  return AnswerSessionEndQuery(lParam);
}

LRESULT CApplicationDlg::OnEndSession(UINT, WPARAM ending, LPARAM lParam, BOOL&) {
  if (ending) EndWithSession(lParam);
  return 0;
}

LRESULT CApplicationDlg::OnSetupStep(UINT, WPARAM operation, LPARAM step, BOOL&) {
  // The engine has finished (or the run ends): the session need not wait for it any more.
  if (step == STEP_CLOSE || step == STEP_FINISHED || step == STEP_RETRY) UnblockSessionEnd();
  if (step == STEP_CLOSE) {
    if (m_bRestartNeeded && !m_bSessionEnded && !theApp.m_unattended.Unattended()) OfferRestart();
    OnOK();
    return 0;
  }
  // The session is ending: the worker sends this inside its stop allowance, and the window is
  // going; nothing is shown (no animation is loaded).
  if (m_bSessionEnded && step == STEP_FINISHED) {
    RunLog(L"finished while the session ends: the page is left as it is");
    return 0;
  }
  const bool install = operation == SETUP_OP_INSTALL;
  CTPageDialog* offer = install ? static_cast<CTPageDialog*>(m_pSelectDlg.get()) : m_pUninstallSelectDlg.get();
  CProgressPage* progress = install ? static_cast<CProgressPage*>(m_pProcessDlg.get()) : m_pUninstallProcessDlg.get();
  if (step == STEP_RETRY) {
    // The page the run began from, as the user left it, to try again.
    if (progress) progress->ShowWindow(SW_HIDE);
    if (offer) offer->ShowWindow(SW_SHOW);
    return 0;
  }
  if (offer) offer->ShowWindow(SW_HIDE);
  if (progress) progress->ShowWindow(SW_SHOW);
  if (step == STEP_FINISHED) {
    if (progress) progress->ApplyFinishedLook();
    EndUnattendedOperation(*this);
    return 0;
  }
  if (progress)
    progress->ApplyWorkingLook(install ? theApp.m_strSkinInstallAnimation : theApp.m_strSkinUninstallAnimation);
  fw::CHandle& worker = install ? m_hInstallThread : m_hUninstallThread;
  if (worker && !StopWorker(worker)) EndAfterTermination();
  m_nOperation = install ? SETUP_OP_INSTALL : SETUP_OP_UNINSTALL;
  m_bRestartNeeded = false;
  // The stop request belonged to the worker it ended; the new one starts without it.
  m_workerStop.Reset();
  (install ? m_bInstallReturning : m_bUninstallReturning) = false;
  worker = fw::StartThread(install ? &InstallWorker : &UninstallWorker, this);
  if (!worker) RunLogFailure(install ? L"starting the install worker" : L"starting the uninstall worker", ::GetLastError());
  return 0;
}

bool CApplicationDlg::AbortEngine() {
  bool locked = ::WaitForSingleObject(theApp.m_hEngineEvent, 2000) == WAIT_OBJECT_0;
  const bool terminated = m_hEngineProcess.Terminate() != FALSE;
  if (terminated) {
    theApp.m_bEngineAborted = TRUE;
    RunLog(L"the running setup engine was terminated");
    SetRunResult(exitcode::kUserLeft, L"left through the exit prompt while the setup engine ran");
  }
  // Released only when taken: whoever holds it past the wait keeps it.
  if (locked) ::SetEvent(theApp.m_hEngineEvent);
  m_engineFinished.Set();
  return terminated;
}

void CApplicationDlg::OfferRestart() {
  CRestartDlg prompt;
  const INT_PTR answer = prompt.DoModal(m_hWnd);
  RunLog(L"restart prompt: %ls", answer == IDOK ? L"now" : L"later");
  if (answer == IDOK) RestartComputer();
}

namespace {

struct CPromptSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwnedPrompt(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CPromptSearch*>(lParam);
  if (window == search->owner || ::GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND CApplicationDlg::OpenPrompt() const {
  CPromptSearch search{m_hWnd, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwnedPrompt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CApplicationDlg::OnExit() {
  // A second way out while a prompt is open (the tray menu, a close message): one prompt at a
  // time, the open one in front.
  if (HWND open = OpenPrompt()) {
    ::SetForegroundWindow(open);
    ::BringWindowToTop(open);
    return;
  }
  if (m_bExitPromptOpen) return;
  m_bExitPromptOpen = true;
  CExitDlg prompt;
  INT_PTR answer = prompt.DoModal(m_hWnd);
  m_bExitPromptOpen = false;
  if (answer != IDOK) return;
  AbortEngine();
  EndDialog(IDOK);
}

INT_PTR RunMainWindow(const std::function<void(CApplicationDlg&)>& prepare) {
  // The user-interface thread lives in OLE's apartment for the whole run, the window object's
  // life included: the picture loader, the folder browser, the shell's execution and the rich
  // edit's clipboard depend on it.
  fw::CComScope com(fw::CComScope::OLE);
  CApplicationDlg dlg;
  if (prepare) prepare(dlg);
  fw::CWinApp* app = fw::CWinApp::Current();
  if (app) app->SetMainWindow(&dlg);
  const INT_PTR result = dlg.DoModal();
  if (app) app->SetMainWindow(nullptr);
  return result;
}
