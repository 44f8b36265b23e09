// The program's own log, for the vendor's support desk: "<setup title>.log" in the user's
// temporary folder, replaced at each run, in UTF-8 with a time stamp on every line.
// Logging never holds up or changes the run: when the file cannot be made, nothing is logged.
#pragma once

#include <windows.h>

#include <string>

// Starts this run's log in `folder` (ends in a backslash), replacing the last run's. Returns
// whether the file could be made; without it every later call does nothing.
bool RunLogOpen(const std::wstring& folder, const std::wstring& setupTitle);
// The same with the file named by the caller (an administrator's /log=).
bool RunLogOpenFile(const std::wstring& path);
// Writes the run's end ("run ended: " and the last outcome given) and closes the file. That line
// is written even when the log has reached its size bound: a deployment tool reads it.
void RunLogClose();
// The file of the open log; empty when none is open.
std::wstring RunLogPath();

// One line, printf style (%ls for strings, %lu for DWORD). Any thread.
void RunLog(const wchar_t* format, ...);
// "<what> failed: system error <code> (<the system's text>)".
void RunLogFailure(const std::wstring& what, DWORD error);
// How the run ended so far; the last one given is written when the log closes.
void RunLogOutcome(const std::wstring& outcome);

// One ASCII line written without the log's lock and without allocating: for the moment after a
// thread was terminated, which may have held the log's lock or the heap's. No time stamp, no
// size bound; nothing when no log is open.
void RunLogLineWithoutLocks(const char* line);

// Runs `inside` with the log's lock held: for the tests of a thread ended while it held it.
void RunLogWhileLocked(void (*inside)());

// "yes"/"no" for the flags of a log line.
inline const wchar_t* RunLogYesNo(bool value) { return value ? L"yes" : L"no"; }
