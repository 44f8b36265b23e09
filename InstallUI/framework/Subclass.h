// One subclass of a window: an object that sees the window's messages before the window's own
// procedure. It is removed by Detach, by the window's last message (WM_NCDESTROY) or by the
// object's destruction, whichever comes first; every message it sees passes the exception
// barrier, and the removal at WM_NCDESTROY happens whatever a handler threw.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace fw {

class CSubclass {
 public:
  // `id` tells subclasses of one kind from others on the same window; `where` names them in
  // what the barrier reports.
  CSubclass(UINT_PTR id, const char* where) : m_id(id), m_where(where) {}
  virtual ~CSubclass() { Detach(); }
  CSubclass(const CSubclass&) = delete;
  CSubclass& operator=(const CSubclass&) = delete;

  // FALSE when already attached, or the window is not there or cannot be subclassed.
  bool Attach(HWND hWnd);
  void Detach();
  HWND Window() const { return m_hWnd; }

  // The subclass object of kind `id` on `hWnd`, null when none.
  static CSubclass* Find(HWND hWnd, UINT_PTR id);

  // The processing of the current message below this subclass: the older subclasses of the
  // window, then its own procedure. Also after this subclass was removed during the message.
  LRESULT Default(UINT uMsg, WPARAM wParam, LPARAM lParam) const;

  // How many windows the process's table holds hooks for: none once the last subclassed window
  // has gone.
  static size_t HookedWindowCount();

 protected:
  // One message; TRUE when handled, with its result in lResult.
  virtual BOOL OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
  // The window's last message has been processed and the subclass removed. The object may
  // delete itself here.
  virtual void OnWindowGone() {}

 private:
  struct CWindowHooks;
  static std::unordered_map<HWND, std::unique_ptr<CWindowHooks>>& HookedWindows();
  static CWindowHooks* HooksLocked(HWND hWnd);
  // Drops the places of subclasses that went, and the hooks of a window that went, once no
  // message is being passed.
  static void TidyLocked(HWND hWnd, CWindowHooks* hooks);
  // Passes a message to the newest subclass below position `below`, or to the window's own
  // procedure when there is none.
  static LRESULT Pass(HWND hWnd, size_t below, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // This subclass's turn at a message; `at` is its position.
  LRESULT Run(HWND hWnd, size_t at, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  const UINT_PTR m_id;
  const char* const m_where;
  HWND m_hWnd = nullptr;
};

}  // namespace fw
