// The main window: hosts the wizard pages and follows the setup steps.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TButtonPng.h"
#include "controls/TStaticPng.h"
#include "driver/EngineProcess.h"
#include "framework/Handles.h"
#include "pages/PagePattern.h"
#include "pages/ProcessDlg.h"
#include "pages/SelectDlg.h"
#include "pages/SetupMessages.h"
#include "pages/UninstallProcessDlg.h"
#include "pages/UninstallSelectDlg.h"
#include "res/resource.h"

// Initialises like a pop-up of the page pattern (binding, translation, background, dragging
// and rounding, looks), with the system menu's About entry and the icons before and the title,
// the main window handle and the centring after.
class CApplicationDlg : public CTPageDialog {
 public:
  CApplicationDlg();
  ~CApplicationDlg() override;

  HICON m_hIcon = nullptr;
  NOTIFYICONDATAW m_trayIcon{};
  CTButtonPng m_btnClose;
  CTStaticPng m_lblTitle;
  // The four pages, children of this window at (1, 38); created by CreatePages, destroyed by
  // the destructor. A page whose template cannot be created stays null.
  std::unique_ptr<CSelectDlg> m_pSelectDlg;
  std::unique_ptr<CProcessDlg> m_pProcessDlg;
  std::unique_ptr<CUninstallSelectDlg> m_pUninstallSelectDlg;
  std::unique_ptr<CUninstallProcessDlg> m_pUninstallProcessDlg;

  // The notification-area icon (TrayIcon.cpp).
  void AddTrayIcon();
  void DeleteTrayIcon();

  // Shared with the workers (driver/EngineRunner.h). m_engineFinished is set by the engine's
  // notice, by the exit path and by destruction; a worker waits for it once the engine's
  // process has ended. m_workerStop asks the workers to finish (the program is ending): it wakes
  // a wait for the engine's process and skips a failure notice.
  fw::CEvent m_engineFinished{FALSE, FALSE};
  CEngineProcess m_hEngineProcess;
  fw::CEvent m_workerStop{TRUE, FALSE};
  // The engine's finished notice has come (not only the exit path's or destruction's wake-up).
  std::atomic<bool> m_bEngineNoticed{false};
  fw::CHandle m_hInstallThread;
  fw::CHandle m_hUninstallThread;
  bool IsStopping() const { return m_workerStop.Wait(0) == WAIT_OBJECT_0; }
  // The engine's process has ended and its finished notice is still due: the run is still at
  // work (the session's end waits for it as for a running engine).
  std::atomic<bool> m_bAwaitingNotice{false};
  // The job of an unattended run's engine, so that every process it started can be waited for
  // (the worker's own).
  fw::CHandle m_engineJob;
  // The engine asked for a restart: Done and Uninstall Done offer it.
  std::atomic<bool> m_bRestartNeeded{false};
  // A worker says it is past its last send and only returning: a stop waits for it to end
  // rather than terminating it.
  std::atomic<bool> m_bInstallReturning{false};
  std::atomic<bool> m_bUninstallReturning{false};

  // Ends a worker: asks it to finish, waits at most 2000 ms (delivering what it sends to this
  // window meanwhile), terminates it as the last resort, unless it said it is only returning.
  // A stop of the same worker nested in that wait waits too and leaves the handle to the first.
  // True when it ended by itself.
  bool StopWorker(fw::CHandle& thread);
  // After a worker was terminated: ends the process, touching no lock and no heap on the way.
  static void EndAfterTermination();
  // Leaving was confirmed: a running engine is terminated (and the run counts as aborted); a
  // worker waiting for the engine's notice is released. True when an engine was terminated.
  bool AbortEngine();

  // The end of the user's session (SessionEnd.cpp). The engine runs while its process is
  // published, and while its finished notice is due after the process has ended. The answer to WM_QUERYENDSESSION: TRUE when no engine runs; otherwise FALSE,
  // with the page's working text given to the system as the reason.
  bool IsEngineRunning() { return m_hEngineProcess.IsSet() || m_bAwaitingNotice; }
  BOOL AnswerSessionEndQuery(LPARAM reason);
  // WM_ENDSESSION with TRUE (the Restart Manager's close request included): ends the run at
  // once without the exit prompt; a running engine is terminated and the workers settle the
  // record before this returns, since the process may end right after.
  void EndWithSession(LPARAM reason);
  // Whether the run ended with the session.
  bool SessionEnded() const { return m_bSessionEnded; }

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;

  BEGIN_MSG_MAP(CApplicationDlg)
    MESSAGE_HANDLER(WM_SYSCOMMAND, OnSysCommand)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_QUERYDRAGICON, OnQueryDragIcon)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_TRAY_NOTIFY, OnTrayNotify)
    MESSAGE_HANDLER(WM_SETUP_STEP, OnSetupStep)
    MESSAGE_HANDLER(WM_ENGINE_DONE, OnEngineDone)
    MESSAGE_HANDLER(WM_QUERYENDSESSION, OnQueryEndSession)
    MESSAGE_HANDLER(WM_ENDSESSION, OnEndSession)
    COMMAND_ID_HANDLER(ID_TRAY_EXIT, OnExitCommand)
    COMMAND_ID_HANDLER(IDC_BTN_CLOSE, OnExitCommand)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnQueryDragIcon(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnExitCommand(WORD wNotifyCode, WORD wID, HWND hWndCtl, BOOL& bHandled);
  LRESULT OnTrayNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnEngineDone(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnQueryEndSession(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnEndSession(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // wParam the operation (1 the install pages, any other value the uninstall pages), lParam the
  // step: STEP_CLOSE ends the run, STEP_FINISHED shows the finished look, any other step shows
  // the working look and starts the operation's worker.
  LRESULT OnSetupStep(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  // Every way out of the program comes here: the exit prompt, and on OK the end of the run.
  // While a prompt of this window is open, the open prompt comes forward instead.
  void OnExit();

  void CreatePages();

 private:
  // Fills the icon record; the callback message only when adding.
  void FillTrayIcon(bool withCallback);
  // A visible, enabled pop-up owned by this window (a prompt, the licence, the folder browser).
  HWND OpenPrompt() const;

  // The reason the session waits, given to the system while an engine runs.
  void BlockSessionEnd();
  void UnblockSessionEnd();

  fw::CIcon m_icon;  // owns m_hIcon
  fw::CIcon m_trayIconAtDpi;  // the skin's icon at the tray's size, at a scale other than 100 %
  bool m_bExitPromptOpen = false;
  bool m_bSessionEnded = false;
  bool m_bSessionBlocked = false;
  // The operation whose worker was started last (its name is the session's block reason).
  WPARAM m_nOperation = SETUP_OP_INSTALL;
  // The workers a StopWorker is waiting for: a stop of the same worker nested in that wait (the
  // session's end arriving meanwhile) waits too but leaves the handle to the first.
  std::vector<HANDLE> m_stoppingWorkers;
  // The restart prompt after Done / Uninstall Done when the engine asked for one (not in a run
  // without a user, which never restarts).
  void OfferRestart();
};

// The main window's modal run as the program makes it, from the window object's construction to
// its destruction: the thread in OLE's apartment throughout, the window the application's main
// window while it runs. `prepare` sees the object before its run. Returns the run's result.
INT_PTR RunMainWindow(const std::function<void(CApplicationDlg&)>& prepare = nullptr);
