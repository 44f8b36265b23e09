// A name that assistive tools read for a control whose window text is not its name: an image
// without text (a close button, a picture, an animation), a check box without text, the
// licence text area (whose window text is the whole licence).
#pragma once

#include <windows.h>

#include <string>

// From now until the control is destroyed, a text query sent from another thread (the way the
// system's accessibility proxy asks from an assistive tool's process) is answered with `name`.
// The program's own queries, on the control's thread, keep getting the window text, so what
// the control shows does not change. Giving a name again replaces the earlier one.
void SetAccessibleName(HWND control, const std::wstring& name);
// For a control whose text others read too (the licence text): the name goes only into the
// control's accessible object; its text stays the same for every reader.
void SetAccessibleObjectName(HWND control, const std::wstring& name);
