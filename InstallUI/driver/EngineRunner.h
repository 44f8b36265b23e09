// Running the setup engine: the shell launcher and the launches of the two engine runs
// (EngineRunner.cpp), the notice of a failed launch (LaunchFailureNotice.cpp), and the two
// worker procedures (SetupWorkers.cpp).
#pragma once

#include <windows.h>

#include <string>

class CApplicationDlg;

// Thread procedures; the argument is the main window object. Both end with exit code 0.
unsigned __stdcall InstallWorker(void* mainWindow);
unsigned __stdcall UninstallWorker(void* mainWindow);

// How a run of a program through the shell ended.
enum class EngineRun {
  NotLaunched,  // not started (a launch's failure has been reported)
  Ended,        // started and, when waited for, its process has ended
  Abandoned,    // the program is ending while the engine still runs: leave everything as it is
};

// What a launch of the engine asks for, and what it learned besides how it ended.
struct CEngineRunDetails {
  bool expectsNotice = false;  // in: once the process has ended the notice is due (m_bAwaitingNotice)
  bool job = false;            // in: the process goes into a job (m_engineJob), so that the
                               // processes it starts can be waited for too
  DWORD exitCode = 0;          // the engine's exit code, once its process has ended
  bool exitCodeKnown = false;
  std::wstring engineLog;      // the engine's log file when its command line names one
  bool recordFailed = false;   // the product code could not be kept in the installation record
};

// Starts `file` through the shell (with elevation where the system needs it asked for), its
// first window shown with `show`, and, with `wait`, waits for its process to end or for the
// workers' stop request. The process is published in the main window while it is waited for.
EngineRun RunEngine(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
                    const std::wstring& parameters, bool wait, int show = SW_HIDE,
                    CEngineRunDetails* details = nullptr);

// Run the engine of the package's kind and wait for its process. NotLaunched after a failure,
// which has been reported to the user already.
EngineRun LaunchInstallEngine(CApplicationDlg* dlg, CEngineRunDetails* details = nullptr);
EngineRun LaunchUninstallEngine(CApplicationDlg* dlg, CEngineRunDetails* details = nullptr);

// The engine's log file beside the program's own log.
std::wstring EngineLogFile();

// Starts <install dir>\<program>.exe when it exists, shown normally, without waiting.
void LaunchInstalledProgram(CApplicationDlg* dlg);

// The notice of a failed launch, on the worker's thread, then the main window closes. Skipped
// when the program is ending anyway; a stop request ends an open notice.
void ReportLaunchFailure(CApplicationDlg* dlg, const wchar_t* text, WPARAM operation);
// The notice of an engine run that did not succeed (`text` the English sentence of what
// happened, `log` where the engine's log is), then the page the user can retry from; a run
// without a user ends instead.
void ReportEngineFailure(CApplicationDlg* dlg, const wchar_t* text, const std::wstring& log, WPARAM operation);
