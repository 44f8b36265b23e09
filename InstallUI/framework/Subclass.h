// One subclass of a window: an object that sees the window's messages before the window's own
// procedure. It is removed by Detach, by the window's last message (WM_NCDESTROY) or by the
// object's destruction, whichever comes first; every message it sees passes the exception
// barrier, and the removal at WM_NCDESTROY happens whatever a handler threw.
#pragma once

#include <windows.h>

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

  // The subclass object of kind `id` on `hWnd` (of this copy of comctl32), null when none.
  static CSubclass* Find(HWND hWnd, UINT_PTR id);

  // The window's own processing of the current message.
  LRESULT Default(UINT uMsg, WPARAM wParam, LPARAM lParam) const;

 protected:
  // One message; TRUE when handled, with its result in lResult.
  virtual BOOL OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
  // The window's last message has been processed and the subclass removed. The object may
  // delete itself here.
  virtual void OnWindowGone() {}

 private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR refData);

  const UINT_PTR m_id;
  const char* const m_where;
  HWND m_hWnd = nullptr;
};

}  // namespace fw
