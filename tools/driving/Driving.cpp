#include "Driving.h"

#include <cstdio>

namespace drive {

bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds, DWORD every) {
  const DWORD start = ::GetTickCount();
  while (!condition()) {
    if (::GetTickCount() - start >= milliseconds) return false;
    ::Sleep(every);
  }
  return true;
}

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

bool Visible(HWND window) { return window && ::IsWindowVisible(window); }

namespace {

struct CSearch {
  const std::function<bool(HWND)>* match;
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CSearch*>(lParam);
  if (!(*search->match)(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// One pass over the top-level windows, stopping at the first that `match` takes.
HWND FirstTopWindow(const std::function<bool(HWND)>& match) {
  CSearch search{&match, nullptr};
  ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  return pid;
}

}  // namespace

HWND FindProcessWindow(DWORD pid, const wchar_t* suffix) {
  return FirstTopWindow([&](HWND window) {
    if ((pid && ProcessOf(window) != pid) || !::IsWindowVisible(window)) return false;
    if (!suffix) return true;
    const std::wstring title = WindowText(window), end = suffix;
    return title.size() >= end.size() && title.compare(title.size() - end.size(), end.size(), end) == 0;
  });
}

HWND WindowWith(DWORD pid, HWND main, int id) {
  return FirstTopWindow([&](HWND window) {
    return window != main && ProcessOf(window) == pid && ::IsWindowVisible(window) && (!id || ::GetDlgItem(window, id));
  });
}

std::vector<HWND> Prompts(HWND main) {
  std::vector<HWND> found;
  FirstTopWindow([&](HWND window) {
    if (::GetWindow(window, GW_OWNER) == main && ::IsWindowVisible(window)) found.push_back(window);
    return false;
  });
  return found;
}

HWND Page(HWND main, int id) {
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetDlgItem(child, id)) return child;
  return nullptr;
}

HWND ShownPage(HWND main) {
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child) && ::GetWindow(child, GW_CHILD)) return child;
  return nullptr;
}

namespace {

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

}  // namespace

std::vector<HWND> ChildWindows(HWND window) {
  std::vector<HWND> all;
  ::EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::wstring ShownTexts(HWND window) {
  std::wstring texts;
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    const std::wstring text = WindowText(c);
    if (!Visible(c) || text.empty()) continue;
    if (!texts.empty()) texts += L" | ";
    texts += L"\"" + text + L"\"";
  }
  return texts;
}

namespace {

// Whether a press at `point` reaches `window`: it, or one of its children, is what shows there (a
// disabled control lets the press through to its parent, which is then what shows).
bool Uncovered(HWND window, POINT point) {
  const HWND at = ::WindowFromPoint(point);
  if (at == window || ::IsChild(window, at)) return true;
  return !::IsWindowEnabled(window) && at == ::GetAncestor(window, GA_PARENT);
}

// The left button's `flags` at `point` (screen coordinates). The input carries its position:
// the pointer may have been moved since by a motion the program's thread takes late (under
// Wine, a window shown under the resting pointer reports the pointer's old place when its thread
// gets to it), and a press or release without a position lands wherever that left the pointer.
void SendButton(DWORD flags, POINT point) {
  const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(point.x, 65535, width > 1 ? width - 1 : 1);
  input.mi.dy = MulDiv(point.y, 65535, height > 1 ? height - 1 : 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &input, sizeof(INPUT));
}

// The press of PressOn; false when something else still covered the window's middle after the
// wait, so the press went there (said on the error stream, with what it went to).
bool PressAt(HWND window, POINT* at) {
  // Where the user sees it: a prompt just shown may still be placed and laid out before its
  // first paint.
  const HWND root = ::GetAncestor(window, GA_ROOT);
  if (Visible(root)) WaitFor([&] { return Painted(root); }, 5000, 5);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // What the user clicks is what shows there: a window of another thread that is shown or raised
  // a moment later (a notice over the wizard, say) would take the press instead.
  const bool uncovered = WaitFor([&] { return Uncovered(window, middle); }, 5000, 5);
  if (!uncovered) {
    const HWND over = ::GetAncestor(::WindowFromPoint(middle), GA_ROOT);
    std::fprintf(stderr, "drive: the press at %ld,%ld meant for control %d lands on window \"%s\" instead\n",
                 middle.x, middle.y, ::GetDlgCtrlID(window), Utf8(WindowText(over)).c_str());
  }
  // The pointer rests there from now on, as the user's does (hover looks included).
  ::SetCursorPos(middle.x, middle.y);
  SendButton(MOUSEEVENTF_LEFTDOWN, middle);
  Settle(window);
  *at = middle;
  return uncovered;
}

}  // namespace

POINT PressOn(HWND window) {
  POINT at{};
  PressAt(window, &at);
  return at;
}

void ReleaseButton(POINT at) { SendButton(MOUSEEVENTF_LEFTUP, at); }

bool ClickOn(HWND window, const Expected& expected, DWORD milliseconds) {
  POINT at{};
  const bool reached = PressAt(window, &at);
  ReleaseButton(at);
  return Settle(window, milliseconds) && reached && (!expected || WaitFor(expected, milliseconds, 5));
}

bool PressKey(WORD vk, bool shift, const Expected& expected, DWORD milliseconds) {
  // Keys go to the focus of the foreground window's thread.
  const HWND target = ::GetForegroundWindow();
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, 0);
  add(vk, 0);
  add(vk, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return Settle(target, milliseconds) && (!expected || WaitFor(expected, milliseconds, 5));
}

void Pump(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

namespace {

// Nothing left to paint in `window` and the visible windows under it.
bool NothingToPaint(HWND window) {
  if (::GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child) && !NothingToPaint(child)) return false;
  return true;
}

}  // namespace

bool Painted(HWND main) {
  DWORD_PTR ignored = 0;
  // The message coming back means the window's thread is in its message loop again, so a paint
  // handler that had already validated its window has finished drawing too.
  return Visible(main) && NothingToPaint(main) &&
         ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored) && NothingToPaint(main);
}

bool WaitForPaint(HWND main, DWORD milliseconds) {
  if (!WaitFor([&] { return Painted(main); }, milliseconds)) return false;
  // Wine hands what a window drew to the display when its thread next waits for messages, and
  // at least every 50 ms: past that, and painted still, the screen shows it.
  ::Sleep(60);
  return WaitFor([&] { return Painted(main); }, milliseconds);
}

bool Settle(HWND window, DWORD milliseconds) {
  const HWND root = ::GetAncestor(window, GA_ROOT);
  if (!Visible(root)) return true;
  // Painting comes after posted messages and input in a thread's queue: this repaint is painted
  // only once the thread has taken what was queued before it.
  ::RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return WaitFor([&] { return !Visible(root) || Painted(root); }, milliseconds, 5);
}

}  // namespace drive
