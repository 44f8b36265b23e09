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

// Starts `file` through the shell (with elevation where the system needs it asked for), its
// first window shown with `show`, and, with `wait`, waits for its process to end or for the
// workers' stop request. The process is published in the main window while it is waited for.
EngineRun RunEngine(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
                    const std::wstring& parameters, bool wait, int show = SW_HIDE);

// Run the engine and wait for its process. NotLaunched after a failure, which has been reported
// to the user already.
EngineRun LaunchInstallEngine(CApplicationDlg* dlg);
EngineRun LaunchUninstallEngine(CApplicationDlg* dlg);

// Starts <install dir>\<program>.exe when it exists, shown normally, without waiting.
void LaunchInstalledProgram(CApplicationDlg* dlg);

// The notice of a failed launch, on the worker's thread, then the main window closes. Skipped
// when the program is ending anyway; a stop request ends an open notice.
void ReportLaunchFailure(CApplicationDlg* dlg, const wchar_t* text, WPARAM operation);
