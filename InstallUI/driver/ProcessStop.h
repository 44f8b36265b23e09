// Stopping a running copy of the product's program before the engine touches its files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The id of the first process in the system's snapshot whose executable name matches (same
// length, a to z in either case), leaving out the ids in `spared`; 0 when there is none.
DWORD FindProcessByName(const std::wstring& name, const std::vector<DWORD>& spared = {});

// Terminates the first matching process with exit code 0, without waiting for it. This
// program's own process and the ids in `spared` (the engine it started) are never chosen,
// whatever the name says. TRUE when a process was terminated.
BOOL TerminateProcessByName(std::wstring name, std::vector<DWORD> spared = {});
