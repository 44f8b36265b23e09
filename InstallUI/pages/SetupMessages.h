// The messages of the main window and their arguments, shared by the pages that send them, the
// workers and the main window itself.
#pragma once

#include <windows.h>

// wParam: the operation; lParam: the step. Always sent (never posted) to theApp.m_hMainWnd.
#define WM_SETUP_STEP (WM_USER + 200)
#define SETUP_OP_INSTALL 1
#define SETUP_OP_UNINSTALL 2
#define STEP_BEGIN 0
#define STEP_FINISHED 3
#define STEP_CLOSE 4
// The engine's run did not succeed (its notice has been shown): back to the page the user can
// try again from.
#define STEP_RETRY 6

// The notification-area icon's callback: wParam the icon identifier, lParam the mouse message.
#define WM_TRAY_NOTIFY (WM_USER + 100)

// The setup engine's notice that it has finished: wParam 0 or 1.
#define WM_ENGINE_DONE 2001
