// Driving the program from outside as a user does, for the end-to-end tests and the run
// walkthrough: waiting for what the user waits for, clicking, reading a window's text, and
// finding processes by name, and clearing away a folder a run left.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace drive {

// Polls `condition` until it holds or `milliseconds` have passed; true when it held.
bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds);

// A press and release of the left button over the middle of the window, as the user does it.
void ClickOn(HWND window);

std::wstring WindowText(HWND window);

// The ids of the running processes whose executable is named `name` (any case).
std::vector<DWORD> ProcessesNamed(const std::wstring& name);

// Deletes the folder and everything in it; true when the folder is gone.
bool DeleteTree(const std::wstring& dir);

}  // namespace drive
