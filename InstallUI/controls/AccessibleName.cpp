#include "controls/AccessibleName.h"

#include <commctrl.h>

#include <cwchar>

#include "controls/NamedAccessible.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x4E414D45;        // one subclass of this kind per control
constexpr UINT_PTR kObjectSubclassId = 0x4F424A4E;  // and one of the accessible object's kind

// Asks a control for the name it holds already (null when it has none).
UINT NameQueryMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"InstallUI.AccessibleName");
  return message;
}

bool AskedFromAnotherThread() { return (::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND; }

LRESULT CALLBACK NameProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData) {
  auto* name = reinterpret_cast<std::wstring*>(refData);
  if (uMsg == WM_NCDESTROY) {
    ::RemoveWindowSubclass(hWnd, &NameProc, kSubclassId);
    delete name;
    return ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
  }
  if (uMsg == NameQueryMessage() && uMsg != 0) return reinterpret_cast<LRESULT>(name);
  if (uMsg == WM_GETTEXTLENGTH && AskedFromAnotherThread()) return static_cast<LRESULT>(name->size());
  if (uMsg == WM_GETTEXT && AskedFromAnotherThread()) {
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    if (!buffer || wParam == 0) return 0;
    size_t count = name->size() < wParam - 1 ? name->size() : wParam - 1;
    wmemcpy(buffer, name->data(), count);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  return ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK ObjectNameProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData) {
  auto* name = reinterpret_cast<std::wstring*>(refData);
  if (uMsg == WM_NCDESTROY) {
    ::RemoveWindowSubclass(hWnd, &ObjectNameProc, kObjectSubclassId);
    delete name;
    return ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
  }
  if (uMsg == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    if (LRESULT answer = AnswerWithNamedAccessible(hWnd, wParam, *name)) return answer;
  }
  return ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
}

}  // namespace

void SetAccessibleObjectName(HWND control, const std::wstring& name) {
  if (!control || !::IsWindow(control) || ::GetWindowThreadProcessId(control, nullptr) != ::GetCurrentThreadId()) return;
  // Given once per control (the dialogs name each control at their initialisation).
  auto* owned = new std::wstring(name);
  if (!::SetWindowSubclass(control, &ObjectNameProc, kObjectSubclassId, reinterpret_cast<DWORD_PTR>(owned))) delete owned;
}

void SetAccessibleName(HWND control, const std::wstring& name) {
  if (!control || !::IsWindow(control)) return;
  if (::GetWindowThreadProcessId(control, nullptr) != ::GetCurrentThreadId()) return;
  if (auto* held = reinterpret_cast<std::wstring*>(::SendMessageW(control, NameQueryMessage(), 0, 0))) {
    *held = name;
    return;
  }
  auto* owned = new std::wstring(name);
  if (!::SetWindowSubclass(control, &NameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(owned))) delete owned;
}
