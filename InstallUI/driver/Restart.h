// Restarting the computer when the engine asked for it and the user said "Now".
#pragma once

// Enables the shutdown privilege and asks the system for a restart with the reason "planned,
// application: installation". A refusal is logged; the program then ends as usual.
//
// For tests: when the environment variable INSTALLUI_RESTART_PROBE names a file, one line is
// appended to it in place of the system's call:
//   ExitWindowsEx(EWX_REBOOT, 0x80040002)
void RestartComputer();
