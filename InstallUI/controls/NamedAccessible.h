// The accessible object of a control whose window text must stay what it is for everyone
// (the licence text area: its text is the licence), with a name of its own. Everything but the
// name is the system's standard object for the control.
#pragma once

#include <windows.h>

#include <string>

// The answer to WM_GETOBJECT with OBJID_CLIENT for `control`: the standard client object
// named `name`, handed over the way the accessibility interface expects. 0 when it cannot be
// made (the system's own object is used then).
LRESULT AnswerWithNamedAccessible(HWND control, WPARAM wParam, const std::wstring& name);
