#include "app/RunResult.h"

#include <atomic>

#include "app/RunLog.h"
#include "framework/Format.h"

namespace {
// Until an operation says otherwise the user is leaving: the only ways out before one are the
// exit prompt, Uninstall Cancel and the end of the session.
std::atomic<int> g_nExitCode{exitcode::kUserLeft};
}  // namespace

void SetRunResult(int exitCode, const std::wstring& outcome) {
  g_nExitCode = exitCode;
  RunLogOutcome(fw::Format(L"%ls (exit code %d)", outcome.c_str(), exitCode));
}

int RunExitCode() { return g_nExitCode; }
