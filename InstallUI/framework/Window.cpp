#include "framework/Window.h"

#include <commctrl.h>

#include <atomic>

#include "framework/Dialog.h"

namespace fw {

namespace {
// The subclass kind of every bound window.
constexpr UINT_PTR kSubclassId = 0x46570001;

std::atomic<ExceptionReport> g_exceptionReport{nullptr};
}  // namespace

void SetExceptionReport(ExceptionReport report) { g_exceptionReport = report; }

void ReportCaughtException(const char* where, const char* what) noexcept {
  ExceptionReport report = g_exceptionReport.load();
  if (!report) return;
  try {
    report(where, what);
  } catch (...) {
    // The report itself failed (no memory left): nothing more can be said.
  }
}

CWnd::~CWnd() {
  // The object may go before its window: stop routing to it.
  UnsubclassWindow();
}

BOOL CWnd::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

CWnd::CBinding::CBinding(CWnd& owner) : CSubclass(kSubclassId, "a bound window's message handler"), m_owner(owner) {}

BOOL CWnd::CBinding::OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return m_owner.RouteMessage(hWnd, uMsg, wParam, lParam, lResult);
}

void CWnd::CBinding::OnWindowGone() {
  m_owner.m_hWnd = nullptr;
  m_owner.OnFinalMessage();
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (m_hWnd || !hWnd || !::IsWindow(hWnd)) return FALSE;
  if (FromHandlePermanent(hWnd)) return FALSE;  // already bound to another object
  if (!m_binding.Attach(hWnd)) return FALSE;
  m_hWnd = hWnd;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, HWND hParent) {
  return SubclassWindow(::GetDlgItem(hParent, static_cast<int>(id)));
}

void CWnd::UnsubclassWindow() {
  if (!IsSubclassed()) return;
  m_binding.Detach();
  m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CSubclass* binding = CSubclass::Find(hWnd, kSubclassId)) return &static_cast<CBinding*>(binding)->Owner();
  return CDialog::FromDialogHandle(hWnd);
}

LRESULT CWnd::DefaultProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_binding.Default(uMsg, wParam, lParam);
}

std::wstring CWnd::GetWindowText() const {
  int length = ::GetWindowTextLengthW(m_hWnd);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = ::GetWindowTextW(m_hWnd, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void CWnd::ModifyStyle(LONG_PTR remove, LONG_PTR add) const {
  LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & ~remove) | add);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::RouteMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  if (ReflectNotification(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;
  return ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult);
}

namespace {

// The bound object of a direct child of `parent` that this thread runs; null for anything else
// (a window of another thread or process, a window elsewhere, no window at all).
CWnd* OwnChild(HWND parent, HWND child) {
  if (!parent || !child || !::IsWindow(child)) return nullptr;
  if (::GetAncestor(child, GA_PARENT) != parent) return nullptr;
  if (::GetWindowThreadProcessId(child, nullptr) != ::GetCurrentThreadId()) return nullptr;
  return CWnd::FromHandlePermanent(child);
}

}  // namespace

BOOL ReflectNotification(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  HWND hChild = nullptr;
  CWnd* child = nullptr;
  if (uMsg == WM_COMMAND || IsCtlColorMessage(uMsg)) {
    hChild = reinterpret_cast<HWND>(lParam);  // null for menu and accelerator commands
    child = OwnChild(hWnd, hChild);
  } else if (uMsg == WM_NOTIFY || uMsg == WM_DRAWITEM) {
    // The structure behind lParam is read only once wParam, the sender's id, names a bound
    // child of this window: a stray message with any lParam at all is left alone.
    if (!lParam || wParam == 0) return FALSE;
    hChild = ::GetDlgItem(hWnd, static_cast<int>(wParam));
    child = OwnChild(hWnd, hChild);
    if (!child) return FALSE;
    if (uMsg == WM_NOTIFY) {
      if (reinterpret_cast<const NMHDR*>(lParam)->hwndFrom != hChild) return FALSE;
    } else {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU || item->hwndItem != hChild) return FALSE;
    }
  }
  if (!child) return FALSE;
  return child->ProcessWindowMessage(hChild, OCM_BASE + uMsg, wParam, lParam, lResult);
}

}  // namespace fw
