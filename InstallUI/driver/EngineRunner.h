// Running the setup engine: the two worker procedures, the shell launcher they share, and the
// start of the installed product's program.
#pragma once

#include <windows.h>

#include <string>

class CApplicationDlg;

// Thread procedures; the argument is the main window object. Both end with exit code 0.
unsigned __stdcall InstallWorker(void* mainWindow);
unsigned __stdcall UninstallWorker(void* mainWindow);

// Starts `file` hidden through the shell (with elevation where the system needs it asked for)
// and, with `wait`, waits for its process to end. TRUE when it was started (and has ended).
BOOL RunEngine(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
               const std::wstring& parameters, BOOL wait);

// Run the engine and wait for its process; FALSE after a failure, already reported to the user.
BOOL LaunchInstallEngine(CApplicationDlg* dlg);
BOOL LaunchUninstallEngine(CApplicationDlg* dlg);

// Starts <install dir>\<program>.exe when it exists, shown normally, without waiting.
void LaunchInstalledProgram(CApplicationDlg* dlg);
