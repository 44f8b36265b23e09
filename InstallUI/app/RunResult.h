// How a run ended, for whoever started the program (a deployment tool reads the exit code) and
// for the log's last line. The codes follow the ones other installers document, so the tools
// that already know those read ours alike.
#pragma once

#include <string>

namespace exitcode {
constexpr int kDone = 0;                // installed or removed
constexpr int kDirectoryRefused = 206;  // /dir= makes an installation directory too long
constexpr int kNoAdapter = 1167;        // no supported adapter plugged in (the device is not connected)
constexpr int kUserLeft = 1602;         // left before the end: the exit prompt, Uninstall Cancel, the session's end
constexpr int kFailed = 1603;           // the engine could not be started, ended without its notice, or else
constexpr int kAnotherInstance = 1618;  // another copy of the program runs
constexpr int kRestartRequired = 3010;  // kept for an engine that reports a restart; never given today
}  // namespace exitcode

// Sets the run's exit code and the outcome the log's last line tells; the last one set counts.
// Any thread.
void SetRunResult(int exitCode, const std::wstring& outcome);
int RunExitCode();
