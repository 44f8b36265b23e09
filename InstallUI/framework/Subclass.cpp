#include "framework/Subclass.h"

#include <commctrl.h>

#include "framework/SystemLibrary.h"
#include "framework/Window.h"

namespace fw {

namespace {

// GetWindowSubclass from the comctl32 the program is bound to (the x86_64 import library lacks
// it; comctl32 exports it as ordinal 411 too). InitCommonControlsEx is declared as an import, so
// its address is the function itself in that very comctl32, the version-6 one the manifest
// selects, whose subclass table SetWindowSubclass fills.
BOOL GetBoundSubclass(HWND hWnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData) {
  using GetWindowSubclassFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
  static const auto getWindowSubclass = reinterpret_cast<GetWindowSubclassFn>(reinterpret_cast<void*>(
      LoadedModuleFunction(reinterpret_cast<const void*>(&::InitCommonControlsEx), "GetWindowSubclass", 411)));
  return getWindowSubclass && getWindowSubclass(hWnd, proc, id, refData);
}

}  // namespace

bool CSubclass::Attach(HWND hWnd) {
  if (m_hWnd || !hWnd || !::IsWindow(hWnd)) return false;
  if (!::SetWindowSubclass(hWnd, &CSubclass::Proc, m_id, reinterpret_cast<DWORD_PTR>(this))) return false;
  m_hWnd = hWnd;
  return true;
}

void CSubclass::Detach() {
  if (!m_hWnd) return;
  if (::IsWindow(m_hWnd)) ::RemoveWindowSubclass(m_hWnd, &CSubclass::Proc, m_id);
  m_hWnd = nullptr;
}

LRESULT CSubclass::Default(UINT uMsg, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? ::DefSubclassProc(m_hWnd, uMsg, wParam, lParam) : 0;
}

CSubclass* CSubclass::Find(HWND hWnd, UINT_PTR id) {
  DWORD_PTR ref = 0;
  if (!hWnd || !GetBoundSubclass(hWnd, &CSubclass::Proc, id, &ref)) return nullptr;
  return reinterpret_cast<CSubclass*>(ref);
}

LRESULT CALLBACK CSubclass::Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR refData) {
  CSubclass* self = reinterpret_cast<CSubclass*>(refData);
  LRESULT lResult = 0;
  const BOOL handled = ExceptionBarrier<BOOL>(self->m_where, FALSE, [&]() -> BOOL {
    return self->OnMessage(hWnd, uMsg, wParam, lParam, lResult);
  });
  if (uMsg != WM_NCDESTROY) return handled ? lResult : ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
  // Last message: removed first, then the window finishes its own destruction.
  ::RemoveWindowSubclass(hWnd, &CSubclass::Proc, id);
  self->m_hWnd = nullptr;
  const LRESULT result = handled ? lResult : ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
  ExceptionBarrier<int>(self->m_where, 0, [&]() -> int {
    self->OnWindowGone();
    return 0;
  });
  return result;
}

}  // namespace fw
