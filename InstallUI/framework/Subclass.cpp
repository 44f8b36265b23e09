#include "framework/Subclass.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/Lock.h"
#include "framework/Window.h"

namespace fw {

// The subclasses of the program's windows are kept in the process, not in window properties:
// a property is read from the window manager at every message, which under some systems is a
// round trip to another process. One hook procedure per window runs them, newest first.
struct CSubclass::CWindowHooks {
  WNDPROC original = nullptr;
  // Oldest first. A subclass that goes while messages are being passed leaves a null in its
  // place, so that the positions of the others stay put until the last message has returned.
  std::vector<CSubclass*> chain;
  // The subclasses handling a message right now, innermost last, with their positions: what
  // Default passes on from, even once the subclass has been removed.
  std::vector<std::pair<const CSubclass*, size_t>> running;
  int passing = 0;    // messages being passed through the chain, nested
  bool gone = false;  // the window's last message has been passed
};

namespace {

CCriticalSection& HooksLock() {
  static CCriticalSection lock;
  return lock;
}

}  // namespace

std::unordered_map<HWND, std::unique_ptr<CSubclass::CWindowHooks>>& CSubclass::HookedWindows() {
  static std::unordered_map<HWND, std::unique_ptr<CWindowHooks>> windows;
  return windows;
}

size_t CSubclass::HookedWindowCount() {
  CLock lock(HooksLock());
  return HookedWindows().size();
}

CSubclass::CWindowHooks* CSubclass::HooksLocked(HWND hWnd) {
  auto found = HookedWindows().find(hWnd);
  return found == HookedWindows().end() ? nullptr : found->second.get();
}

void CSubclass::TidyLocked(HWND hWnd, CWindowHooks* hooks) {
  if (hooks->passing > 0) return;
  if (hooks->gone) {
    for (CSubclass* entry : hooks->chain)
      if (entry) entry->m_hWnd = nullptr;
    HookedWindows().erase(hWnd);  // the hooks go here
    return;
  }
  std::vector<CSubclass*>& chain = hooks->chain;
  for (size_t i = 0; i < chain.size();) {
    if (chain[i]) {
      ++i;
    } else {
      chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool CSubclass::Attach(HWND hWnd) {
  if (m_hWnd || !hWnd || !::IsWindow(hWnd)) return false;
  CLock lock(HooksLock());
  CWindowHooks* hooks = HooksLocked(hWnd);
  if (hooks && hooks->gone) return false;  // its last message is under way
  if (!hooks) {
    auto made = std::make_unique<CWindowHooks>();
    made->original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclass::Proc)));
    if (!made->original) return false;  // a window of another process
    hooks = made.get();
    HookedWindows()[hWnd] = std::move(made);
  }
  hooks->chain.push_back(this);
  m_hWnd = hWnd;
  return true;
}

void CSubclass::Detach() {
  if (!m_hWnd) return;
  CLock lock(HooksLock());
  if (CWindowHooks* hooks = HooksLocked(m_hWnd)) {
    for (CSubclass*& entry : hooks->chain)
      if (entry == this) entry = nullptr;
    // The hook itself stays until the window's last message, passing everything on.
    TidyLocked(m_hWnd, hooks);
  }
  m_hWnd = nullptr;
}

LRESULT CSubclass::Default(UINT uMsg, WPARAM wParam, LPARAM lParam) const {
  HWND hWnd = nullptr;
  size_t at = 0;
  {
    CLock lock(HooksLock());
    // The message this subclass is handling, innermost first: its window and position.
    for (auto& window : HookedWindows()) {
      const auto& running = window.second->running;
      for (auto run = running.rbegin(); run != running.rend() && !hWnd; ++run)
        if (run->first == this) {
          hWnd = window.first;
          at = run->second;
        }
      if (hWnd) break;
    }
  }
  if (!hWnd) return 0;  // called outside a message of its own
  return Pass(hWnd, at, uMsg, wParam, lParam);
}

CSubclass* CSubclass::Find(HWND hWnd, UINT_PTR id) {
  if (!hWnd) return nullptr;
  CLock lock(HooksLock());
  CWindowHooks* hooks = HooksLocked(hWnd);
  if (!hooks) return nullptr;
  for (CSubclass* entry : hooks->chain)
    if (entry && entry->m_id == id) return entry;
  return nullptr;
}

LRESULT CSubclass::Pass(HWND hWnd, size_t below, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CSubclass* next = nullptr;
  WNDPROC original = nullptr;
  {
    CLock lock(HooksLock());
    CWindowHooks* hooks = HooksLocked(hWnd);
    if (!hooks) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    original = hooks->original;
    if (below > hooks->chain.size()) below = hooks->chain.size();
    while (below > 0 && !next) next = hooks->chain[--below];
    ++hooks->passing;
  }
  const LRESULT result = next ? next->Run(hWnd, below, uMsg, wParam, lParam)
                              : ::CallWindowProcW(original, hWnd, uMsg, wParam, lParam);
  CLock lock(HooksLock());
  if (CWindowHooks* hooks = HooksLocked(hWnd)) {
    --hooks->passing;
    if (uMsg == WM_NCDESTROY) {
      // The window's last message: its hooks go once nothing is passed any more, and the
      // handle is left with the window's own procedure.
      if (!next) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      hooks->gone = true;
    }
    TidyLocked(hWnd, hooks);
  }
  return result;
}

LRESULT CSubclass::Run(HWND hWnd, size_t at, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  const char* const where = m_where;
  {
    CLock lock(HooksLock());
    if (CWindowHooks* hooks = HooksLocked(hWnd)) hooks->running.emplace_back(this, at);
  }
  const BOOL handled = ExceptionBarrier<BOOL>(where, FALSE, [&]() -> BOOL {
    return OnMessage(hWnd, uMsg, wParam, lParam, lResult);
  });
  {
    // The object may be gone by now: only its entry is touched.
    CLock lock(HooksLock());
    if (CWindowHooks* hooks = HooksLocked(hWnd))
      if (!hooks->running.empty()) hooks->running.pop_back();
  }
  if (uMsg != WM_NCDESTROY) return handled ? lResult : Pass(hWnd, at, uMsg, wParam, lParam);
  // Last message: removed first, then the window finishes its own destruction. A subclass that
  // went during the message (removed, or its object deleted) is not touched again.
  bool attached = false;
  {
    CLock lock(HooksLock());
    if (CWindowHooks* hooks = HooksLocked(hWnd))
      for (CSubclass* entry : hooks->chain) attached = attached || entry == this;
  }
  if (attached) Detach();
  const LRESULT result = handled ? lResult : Pass(hWnd, at, uMsg, wParam, lParam);
  if (attached)
    ExceptionBarrier<int>(where, 0, [&]() -> int {
      OnWindowGone();
      return 0;
    });
  return result;
}

LRESULT CALLBACK CSubclass::Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  size_t top = 0;
  {
    CLock lock(HooksLock());
    CWindowHooks* hooks = HooksLocked(hWnd);
    if (!hooks) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    // From the last message on no subclass is added: it would never hear of the window's end.
    if (uMsg == WM_NCDESTROY) hooks->gone = true;
    top = hooks->chain.size();
  }
  return Pass(hWnd, top, uMsg, wParam, lParam);
}

}  // namespace fw
