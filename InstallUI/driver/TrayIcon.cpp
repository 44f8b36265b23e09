// The main window's icon in the notification area: added at initialisation, removed at
// WM_DESTROY; a double click brings the window forward, a right click opens the "Exit" menu.
#include "app/ApplicationApp.h"
#include "driver/ApplicationDlg.h"
#include "driver/TrayTip.h"
#include "framework/Controls.h"

namespace {

// Any fixed value, the same for adding and deleting.
constexpr UINT kTrayIconId = IDR_MAINFRAME;

}  // namespace

void CApplicationDlg::FillTrayIcon(bool withCallback) {
  // The tip is kept whole as far as the record holds it (never half a surrogate pair).
  const std::wstring tip = FitTrayTip(TranslateText(L"Network Adapter"), ARRAYSIZE(m_trayIcon.szTip));
  m_trayIcon.cbSize = sizeof(m_trayIcon);
  m_trayIcon.hWnd = m_hWnd;
  m_trayIcon.uID = kTrayIconId;
  m_trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  if (withCallback) m_trayIcon.uCallbackMessage = WM_TRAY_NOTIFY;
  m_trayIcon.hIcon = m_hIcon;
  // At another scale the tray shows the icon file's image for its size there (16 pixels at 96
  // DPI), not the large icon shrunk.
  const int size = ScaleForWindow(m_hWnd, 16);
  if (size != 16 && withCallback && !theApp.m_strSkinIcon.empty())
    m_trayIconAtDpi.Reset(static_cast<HICON>(
        ::LoadImageW(nullptr, theApp.m_strSkinIcon.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)));
  if (size != 16 && m_trayIconAtDpi) m_trayIcon.hIcon = m_trayIconAtDpi.Get();
  wmemset(m_trayIcon.szTip, L'\0', ARRAYSIZE(m_trayIcon.szTip));
  wmemcpy(m_trayIcon.szTip, tip.c_str(), tip.size());
}

void CApplicationDlg::AddTrayIcon() {
  FillTrayIcon(true);
  ::Shell_NotifyIconW(NIM_ADD, &m_trayIcon);
}

void CApplicationDlg::DeleteTrayIcon() {
  FillTrayIcon(false);
  ::Shell_NotifyIconW(NIM_DELETE, &m_trayIcon);
}

LRESULT CApplicationDlg::OnTrayNotify(UINT, WPARAM, LPARAM lParam, BOOL&) {
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
      ShowWindow(SW_SHOW);
      ::SetForegroundWindow(m_hWnd);
      break;
    case WM_RBUTTONUP: {
      POINT at{};
      ::GetCursorPos(&at);
      // A fresh copy each time, in the user's language.
      fw::CMenu menu;
      if (!menu.LoadMenu(IDR_TRAY_MENU)) break;
      theApp.m_language.TranslateMenu(menu.GetSafeHmenu());
      // In front first, so the menu closes when the user clicks elsewhere.
      ::SetForegroundWindow(m_hWnd);
      ::TrackPopupMenu(menu.GetSubMenu(0), 0, at.x, at.y, 0, m_hWnd, nullptr);
      // Lets the menu's owner see a message after the menu, or the menu may not close the
      // next time.
      PostMessage(WM_NULL);
      break;
    }
    default:
      break;
  }
  return 0;
}
