#include "framework/Dialog.h"

#include <cstring>
#include <vector>

#include "framework/App.h"
#include "framework/SystemLibrary.h"

namespace fw {

namespace {

// Messages whose result a dialog procedure returns directly instead of through DWLP_MSGRESULT.
bool ReturnsDirectly(UINT uMsg) {
  if (IsCtlColorMessage(uMsg)) return true;
  switch (uMsg) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

}  // namespace

CDialog::~CDialog() {
  // A modeless dialog whose owner forgot it: its window must not outlive the object.
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    ::SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    ::DestroyWindow(hWnd);
  }
}

CDialog* CDialog::FromDialogHandle(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd)) return nullptr;
  if (::GetWindowLongPtrW(hWnd, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&CDialog::DialogProc))
    return nullptr;
  return reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
}

BOOL CDialog::Create(HWND hParent) {
  if (m_hWnd) return FALSE;
  m_bModal = false;
  HWND hWnd = ::CreateDialogParamW(CWinApp::ResourceInstance(), MAKEINTRESOURCEW(m_nIdTemplate), hParent,
                                   &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  return hWnd != nullptr;
}

INT_PTR CDialog::DoModal(HWND hOwner) {
  if (m_hWnd) return -1;
  if (!hOwner) {
    if (CWinApp* app = CWinApp::Current()) hOwner = app->MainWindowOfThisThread();
  }
  if (hOwner) hOwner = ::GetAncestor(hOwner, GA_ROOT);

  m_bModal = true;
  m_bEndModal = false;
  m_nModalResult = -1;
  HWND hWnd = m_bHiddenRun ? CreateHidden(hOwner)
                           : ::CreateDialogParamW(CWinApp::ResourceInstance(), MAKEINTRESOURCEW(m_nIdTemplate),
                                                  hOwner, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  if (!hWnd) {
    m_bModal = false;
    return -1;
  }
  // The owner stays usable if the dialog ended already in its initialisation.
  bool ownerDisabled = false;
  if (!m_bEndModal && hOwner && ::IsWindowEnabled(hOwner)) {
    ::EnableWindow(hOwner, FALSE);
    ownerDisabled = true;
  }
  INT_PTR result = RunModalLoop();
  // Re-enable the owner before the dialog goes, so activation returns to it.
  if (ownerDisabled) ::EnableWindow(hOwner, TRUE);
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    ::DestroyWindow(m_hWnd);
  }
  m_bModal = false;
  return result;
}

HWND CDialog::CreateHidden(HWND hOwner) {
  // The template's own style would show the window as soon as it is made: a copy without it.
  HINSTANCE instance = CWinApp::ResourceInstance();
  HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(m_nIdTemplate), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
  const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
  const DWORD size = found ? ::SizeofResource(instance, found) : 0;
  if (!bytes || size < 16) return nullptr;
  std::vector<DWORD> copy((size + 3) / 4);
  memcpy(copy.data(), bytes, size);
  // An extended template starts with version 1 and 0xFFFF, its style at byte 12; the plain one
  // starts with its style.
  WORD head[2];
  memcpy(head, bytes, sizeof(head));
  const size_t styleAt = head[0] == 1 && head[1] == 0xFFFF ? 12 : 0;
  BYTE* raw = reinterpret_cast<BYTE*>(copy.data());
  DWORD style;
  memcpy(&style, raw + styleAt, sizeof(style));
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  memcpy(raw + styleAt, &style, sizeof(style));
  return ::CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(raw), hOwner, &CDialog::DialogProc,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::RunModalLoop() {
  if (!m_bHiddenRun && !m_bEndModal && m_hWnd && !::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  MSG msg;
  while (!m_bEndModal) {
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT ends the run; pass it on to the loop that encloses this one.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (!m_hWnd) {
      // Destroyed while this loop waited: the message it took goes back for the enclosing loop.
      if (msg.hwnd || msg.message != WM_NULL) ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
    }
    // From the target window up to this dialog, each framework window may take the message.
    BOOL handled = FALSE;
    for (HWND h = msg.hwnd; h && !handled; h = (h == m_hWnd) ? nullptr : ::GetParent(h)) {
      if (CWnd* wnd = CWnd::FromHandlePermanent(h)) handled = wnd->PreTranslateMessage(&msg);
      if (h == m_hWnd) break;
    }
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return m_nModalResult;
}

void CDialog::EndDialog(INT_PTR result) {
  if (m_bModal) {
    m_nModalResult = result;
    m_bEndModal = true;
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wake the modal loop
  } else if (m_hWnd) {
    ::DestroyWindow(m_hWnd);
  }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd)
    return ::IsDialogMessageW(m_hWnd, pMsg);
  return FALSE;
}

BOOL CDialog::OnInitDialog() {
  DoDataExchange();
  return TRUE;
}

void CDialog::OnOK() {
  DoDataExchange();
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DDX_Control(int id, CWnd& control) {
  if (control.m_hWnd) return;
  control.SubclassDlgItem(static_cast<UINT>(id), m_hWnd);
}

namespace {

// Turns the dialog manager's own handling of a change of DPI off for `dialog` and its controls:
// on Windows 10 1703 and later it would resize the dialog and re-font and move its controls on
// top of the program's own scaling.
void TurnOffSystemDpiScaling(HWND dialog) {
  // Windows 10 1703 and later; absent before and under Wine, where the dialog manager does not
  // scale dialogs of its own anyway.
  using DialogBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
  static const DialogBehaviorFn dialogBehavior =
      SystemFunction<DialogBehaviorFn>(L"user32.dll", "SetDialogDpiChangeBehavior");
  static const DialogBehaviorFn controlBehavior =
      SystemFunction<DialogBehaviorFn>(L"user32.dll", "SetDialogControlDpiChangeBehavior");
  if (!dialog) return;
  constexpr int kDisableAll = 0x0001;                   // DDC_DISABLE_ALL
  constexpr int kControlsKeepFontAndPlace = 0x0001 | 0x0002;  // DCDC_DISABLE_FONT_UPDATE | DCDC_DISABLE_RELAYOUT
  if (dialogBehavior) dialogBehavior(dialog, kDisableAll, kDisableAll);
  if (!controlBehavior) return;
  // A page is a control of the dialog it lies in as well.
  if (::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD)
    controlBehavior(dialog, kControlsKeepFontAndPlace, kControlsKeepFontAndPlace);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    controlBehavior(child, kControlsKeepFontAndPlace, kControlsKeepFontAndPlace);
}

}  // namespace

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    CDialog* self = reinterpret_cast<CDialog*>(lParam);
    ::SetWindowLongPtrW(hWnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->m_hWnd = hWnd;
    TurnOffSystemDpiScaling(hWnd);
    return ExceptionBarrier<INT_PTR>("a dialog's initialisation", FALSE, [&]() -> INT_PTR {
      self->OnCreate();
      return self->OnInitDialog();
    });
  }
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when there is no object yet.
  CDialog* self = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
  if (!self) return FALSE;

  LRESULT lResult = 0;
  const BOOL handled = ExceptionBarrier<BOOL>("a dialog's message handler", FALSE, [&]() -> BOOL {
    return self->RouteMessage(hWnd, uMsg, wParam, lParam, lResult);
  });
  if (uMsg == WM_NCDESTROY) {
    // Whatever a handler threw: the object lets the window go.
    ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
    self->m_hWnd = nullptr;
    if (self->m_bModal && !self->m_bEndModal) {
      // Destroyed other than through EndDialog (by DestroyWindow, or with its owner): the run
      // ends too, or its loop would wait for messages of a window that no longer exists.
      self->m_bEndModal = true;
      ::PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the loop
    }
    ExceptionBarrier<int>("a dialog's final message", 0, [&]() -> int {
      self->OnFinalMessage();
      return 0;
    });
    return FALSE;
  }
  if (!handled) return FALSE;
  if (ReturnsDirectly(uMsg)) return static_cast<INT_PTR>(lResult);
  ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, lResult);
  return TRUE;
}

}  // namespace fw
