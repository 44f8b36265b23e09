/*
 * Tracks the one application object through a pointer its constructor sets, and drives it:
 * RunApplication hands it the instance, runs InitInstance, then Run's message loop, ending either
 * way in ExitInstance.
 */
#include "framework/App.h"

#include "framework/Window.h"

namespace fw {

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp() {
  // Cleared only while this object is still current, so a newer one's registration stands.
  if (g_pApp == this) g_pApp = nullptr;
}

CWinApp* CWinApp::Current() { return g_pApp; }

HINSTANCE CWinApp::ResourceInstance() {
  // Before RunApplication sets the instance, the executable's own module serves.
  if (g_pApp && g_pApp->m_hInstance) return g_pApp->m_hInstance;
  return ::GetModuleHandleW(nullptr);
}

void CWinApp::SetMainWindow(CWnd* window) {
  m_pMainWnd = window;
  // Clearing the window resets the thread to 0, which matches no thread.
  m_nMainWndThread = window ? ::GetCurrentThreadId() : 0;
}

HWND CWinApp::MainWindowOfThisThread() const {
  // The thread first: any other thread stops here and never reads the window object.
  if (m_nMainWndThread != ::GetCurrentThreadId() || !m_pMainWnd) return nullptr;
  HWND main = m_pMainWnd->m_hWnd;
  return main && ::IsWindow(main) ? main : nullptr;
}

int CWinApp::Run() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return ExitInstance();
}

int RunApplication(HINSTANCE hInstance) {
  return ExceptionBarrier<int>("the application's run", -1, [&]() -> int {
    CWinApp* app = CWinApp::Current();
    if (!app) return -1;
    app->m_hInstance = hInstance;
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
  });
}

}  // namespace fw
