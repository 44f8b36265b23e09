#include "pages/PagePattern.h"

#include "app/ApplicationApp.h"
#include "controls/AccessibleName.h"
#include "controls/FocusCue.h"
#include "lang/TranslateWindow.h"
#include "res/resource.h"

namespace {

// The main action of each dialog, by template; progress pages fall back to their status text
// while Done is hidden.
struct MainAction {
  UINT idTemplate;
  int idControl;
  int idFallback;
};
const MainAction kMainActions[] = {
    {IDD_SELECT_DIALOG, IDC_BTN_INSTALL, 0},
    {IDD_PROCESS_DIALOG, IDC_BTN_DONE, IDC_LBL_INSTALLING},
    {IDD_UNINSTALL_SELECT_DIALOG, IDC_BTN_UNINSTALL, 0},
    {IDD_UNINSTALL_PROCESS_DIALOG, IDC_BTN_UNINSTALL_DONE, IDC_LBL_UNINSTALLING},
    {IDD_EXIT_DIALOG, IDC_BTN_OK, 0},
    {IDD_NOTIFY_DIALOG, IDC_BTN_OK, 0},
    {IDD_WARRANT_DIALOG, IDC_BTN_ACCEPT, 0},
};

// Controls whose window text is no name (or none at all), by template, with the English name
// that the catalogue translates.
struct ControlName {
  UINT idTemplate;
  int idControl;
  const wchar_t* name;
  bool objectOnly = false;  // its text is read by others as well: only the accessible object is named
};
const ControlName kControlNames[] = {
    {IDD_APPLICATION_DIALOG, IDC_BTN_CLOSE, L"Close"},
    {IDD_EXIT_DIALOG, IDC_BTN_CLOSE, L"Close"},
    {IDD_NOTIFY_DIALOG, IDC_BTN_CLOSE, L"Close"},
    {IDD_WARRANT_DIALOG, IDC_BTN_CLOSE, L"Close"},
    {IDD_SELECT_DIALOG, IDC_LBL_WIFI, L"Wireless network adapter"},
    {IDD_SELECT_DIALOG, IDC_CHK_AGREE, L"Accept the agreement"},
    {IDD_PROCESS_DIALOG, IDC_PIC_INSTALL, L"Progress animation"},
    {IDD_UNINSTALL_PROCESS_DIALOG, IDC_PIC_UNINSTALL, L"Progress animation"},
    {IDD_WARRANT_DIALOG, IDC_EDIT_LICENSE, L"Licence agreement", true},
};

// Tab follows the order of the controls; where the template's order is not the reading order
// the controls are put in it (no control overlaps another, so nothing changes on the screen).
struct ReadingOrder {
  UINT idTemplate;
  int ids[4];
};
const ReadingOrder kReadingOrders[] = {
    {IDD_WARRANT_DIALOG, {IDC_BTN_CLOSE, IDC_EDIT_LICENSE, IDC_BTN_ACCEPT, IDC_BTN_LICENSE_CANCEL}},
};

bool CanTakeFocus(HWND control) { return control && ::IsWindowVisible(control) && ::IsWindowEnabled(control); }

}  // namespace

BOOL CTPageDialog::OnInitDialog() {
  CTDialog::OnInitDialog();
  FitTemplateToDpi();
  TranslateWindow(m_hWnd);
  LoadBackground(BackgroundPath());
  if (m_bPopup) {
    m_bDrag = 1;
    m_nFilletRadius = theApp.m_nFilletRadian;
  } else {
    // Tab goes on from the main window's controls into the page's and back.
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  }
  ApplyLooks();
  AfterLooks();
  PrepareForAssistiveTools();
  if (m_bPopup) {
    // A prompt opens at the DPI of the window it belongs to (which may have moved to a
    // monitor of another DPI since the program started).
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && WindowDpi(owner) != WindowDpi(m_hWnd)) FollowDpi(WindowDpi(owner), nullptr);
    PlaceOverMainWindow();
    InheritKeyboardCues(m_hWnd);
    HWND before = ::GetFocus();
    FocusMainAction();
    // The focus is set: the system must not move it to the first control.
    if (::GetFocus() != before) return FALSE;
  }
  return TRUE;
}

BOOL CTPageDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_bPopup && (GetStyle() & WS_CHILD) && CWnd::FromHandlePermanent(::GetParent(m_hWnd))) return FALSE;
  return CTDialog::PreTranslateMessage(pMsg);
}

void CTPageDialog::PrepareForAssistiveTools() {
  for (const ControlName& entry : kControlNames)
    if (entry.idTemplate == GetTemplateId())
      (entry.objectOnly ? SetAccessibleObjectName : SetAccessibleName)(GetDlgItem(entry.idControl),
                                                                         TranslateText(entry.name));
  for (const ReadingOrder& order : kReadingOrders) {
    if (order.idTemplate != GetTemplateId()) continue;
    HWND after = HWND_TOP;
    for (int id : order.ids) {
      HWND control = GetDlgItem(id);
      if (!control) continue;
      ::SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
      after = control;
    }
  }
}

void CTPageDialog::PlaceOverMainWindow() {
  // A prompt of the user-interface thread sits where its template puts it on its owner. One
  // without an owner (a worker's notice) would sit in the corner of the screen: it is centred
  // over the main window instead, where the user is looking.
  HWND main = theApp.m_hMainWnd;
  if (::GetWindow(m_hWnd, GW_OWNER) || !main || main == m_hWnd || !::IsWindowVisible(main)) return;
  RECT over{}, self{};
  if (!::GetWindowRect(main, &over) || !::GetWindowRect(m_hWnd, &self)) return;
  const int width = self.right - self.left, height = self.bottom - self.top;
  SetWindowPos(nullptr, over.left + (over.right - over.left - width) / 2, over.top + (over.bottom - over.top - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTPageDialog::FocusMainAction() {
  if (!m_hWnd || (!::IsWindowVisible(m_hWnd) && !m_bPopup)) return;
  // A prompt over the main window has the keyboard until it closes.
  HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
  if (root && !::IsWindowEnabled(root)) return;
  for (const MainAction& entry : kMainActions) {
    if (entry.idTemplate != GetTemplateId()) continue;
    HWND target = GetDlgItem(entry.idControl);
    if (!CanTakeFocus(target) && !m_bPopup) target = entry.idFallback ? GetDlgItem(entry.idFallback) : nullptr;
    if (m_bPopup ? target != nullptr : CanTakeFocus(target)) ::SetFocus(target);
    return;
  }
}

LRESULT CTPageDialog::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (wParam && !m_bPopup) PostMessage(WM_FOCUS_MAIN_ACTION);
  bHandled = FALSE;
  return 0;
}

LRESULT CTPageDialog::OnFocusMainAction(UINT, WPARAM, LPARAM, BOOL&) {
  FocusMainAction();
  return 0;
}
