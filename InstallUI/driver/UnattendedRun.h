// The run without a user (/quiet) or without questions (/passive): the same decisions as the
// pages would make, taken from the command line, and the end by itself.
#pragma once

#include <windows.h>

class CApplicationDlg;

// The program's run after its start-up: an unattended run's checks (the directory of /dir=, the
// adapter for an install), then the main window, hidden for /quiet.
void RunSetup();

// Called by the main window once its pages exist: an unattended run begins its operation.
void BeginUnattendedOperation(CApplicationDlg& dlg);
// Called when the operation's progress page shows its finished look: an unattended run ends,
// /quiet at once, /passive after a moment.
void EndUnattendedOperation(CApplicationDlg& dlg);
