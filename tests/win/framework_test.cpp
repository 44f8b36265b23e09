// The framework's plumbing with real windows: routing, unbinding, reflection, chaining,
// the modal loop's key filter, the exception barrier, handle owners and threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/RunLog.h"

#include "framework/App.h"
#include "framework/Com.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Handles.h"
#include "framework/Subclass.h"
#include "framework/Thread.h"

namespace {

constexpr UINT WM_TEST_PING = WM_APP + 1;
constexpr UINT WM_TEST_THROW = WM_APP + 2;
constexpr UINT WM_TEST_BASE_ONLY = WM_APP + 3;
constexpr int IDD_TEST_PLAIN = 900;

class CBaseProbe : public fw::CWnd {
 public:
  int m_nBaseHits = 0;
  BEGIN_MSG_MAP(CBaseProbe)
    MESSAGE_HANDLER(WM_TEST_BASE_ONLY, OnBaseOnly)
  END_MSG_MAP()
  LRESULT OnBaseOnly(UINT, WPARAM, LPARAM, BOOL&) { return ++m_nBaseHits; }
};

class CProbe : public CBaseProbe {
 public:
  int m_nPings = 0;
  int m_nColours = 0;
  BEGIN_MSG_MAP(CProbe)
    MESSAGE_HANDLER(WM_TEST_PING, OnPing)
    MESSAGE_HANDLER(WM_TEST_THROW, OnThrow)
    REFLECTED_MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnColour)
    REFLECTED_MESSAGE_HANDLER(WM_COMMAND, OnReflected)
    REFLECTED_MESSAGE_HANDLER(WM_NOTIFY, OnReflected)
    REFLECTED_MESSAGE_HANDLER(WM_DRAWITEM, OnReflected)
    CHAIN_MSG_MAP(CBaseProbe)
  END_MSG_MAP()
  LRESULT OnPing(UINT, WPARAM wParam, LPARAM, BOOL&) {
    ++m_nPings;
    return static_cast<LRESULT>(wParam) * 2;
  }
  LRESULT OnThrow(UINT, WPARAM, LPARAM, BOOL&) { throw std::runtime_error("handler failed"); }
  int m_nReflected = 0;
  LRESULT OnReflected(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ++m_nReflected;
    bHandled = FALSE;  // commands still reach the dialog's own map
    return 0;
  }
  LRESULT OnColour(UINT, WPARAM, LPARAM, BOOL&) {
    ++m_nColours;
    return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
  }
};

HWND MakeHiddenStatic() {
  return ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
}

TEST(WindowBinding, RoutesToHandlerAndChainsToBase) {
  HWND hWnd = MakeHiddenStatic();
  ASSERT_TRUE(hWnd);
  CProbe probe;
  ASSERT_TRUE(probe.SubclassWindow(hWnd));
  EXPECT_EQ(fw::CWnd::FromHandlePermanent(hWnd), &probe);
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 21, 0), 42);
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_BASE_ONLY, 0, 0), 1);
  EXPECT_EQ(probe.m_nPings, 1);
  // Unhandled messages still reach the control's own procedure.
  wchar_t text[16] = {};
  ::GetWindowTextW(hWnd, text, 16);
  EXPECT_STREQ(text, L"probe");
  // A second object cannot take a window that is already bound.
  CProbe other;
  EXPECT_FALSE(other.SubclassWindow(hWnd));
  ::DestroyWindow(hWnd);
  EXPECT_EQ(probe.m_hWnd, nullptr);
}

TEST(WindowBinding, ObjectGoneFirstStopsRouting) {
  HWND hWnd = MakeHiddenStatic();
  ASSERT_TRUE(hWnd);
  {
    CProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
  }
  EXPECT_EQ(fw::CWnd::FromHandlePermanent(hWnd), nullptr);
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 21, 0), 0);  // no object: the static ignores it
  ::DestroyWindow(hWnd);
}

// Binds `probe` to a window that then goes: the object is unbound, and binds again afterwards.
void ExpectUnboundWhenTheWindowGoes(CProbe& probe) {
  HWND hWnd = MakeHiddenStatic();
  ASSERT_TRUE(probe.SubclassWindow(hWnd));
  ::DestroyWindow(hWnd);
  EXPECT_EQ(probe.m_hWnd, nullptr);
  EXPECT_FALSE(probe.IsSubclassed());
  HWND second = MakeHiddenStatic();
  EXPECT_TRUE(probe.SubclassWindow(second));
  ::DestroyWindow(second);
}

TEST(WindowBinding, WindowGoneFirstIsSafe) {
  CProbe probe;
  ExpectUnboundWhenTheWindowGoes(probe);
}

// The program's log of what `action` did.
std::string LogOf(const std::function<void()>& action) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  if (!RunLogOpen(temp, L"barrier_" + std::to_wstring(::GetCurrentProcessId()))) return "(no log)";
  action();
  const std::wstring path = RunLogPath();
  RunLogClose();
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  ::DeleteFileW(path.c_str());
  return log;
}

TEST(WindowBinding, ExceptionStopsAtTheBarrier) {
  HWND hWnd = MakeHiddenStatic();
  CProbe probe;
  ASSERT_TRUE(probe.SubclassWindow(hWnd));
  const std::string log = LogOf([&] { EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_THROW, 0, 0), 0); });
  EXPECT_NE(log.find("exception caught in a bound window's message handler: handler failed\r\n"), std::string::npos)
      << log;
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 1, 0), 2);  // still alive and routed
  ::DestroyWindow(hWnd);
}

// Handlers that throw as the window goes.
class CThrowsAtTheEnd : public CProbe {
 public:
  BEGIN_MSG_MAP(CThrowsAtTheEnd)
    MESSAGE_HANDLER(WM_DESTROY, OnThrow)
    MESSAGE_HANDLER(WM_NCDESTROY, OnThrow)
    CHAIN_MSG_MAP(CProbe)
  END_MSG_MAP()
};

TEST(WindowBinding, UnboundAtTheLastMessageWhateverAHandlerThrew) {
  CThrowsAtTheEnd probe;
  ExpectUnboundWhenTheWindowGoes(probe);
}

// Several subclasses of one window, as a bound control with an accessible name has them.
class CTracer : public fw::CSubclass {
 public:
  CTracer(UINT_PTR id, std::string* trace) : CSubclass(id, "a test subclass"), m_trace(trace) {}
  const char* m_name = "";
  bool m_bHandle = false;       // answers WM_TEST_PING itself
  bool m_bAskDefault = false;   // asks the ones below first, then adds 1
  fw::CSubclass* m_pDetach = nullptr;  // detached while it sees WM_TEST_PING
  int m_nGone = 0;

 protected:
  BOOL OnMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
    if (uMsg != WM_TEST_PING) return FALSE;
    *m_trace += m_name;
    if (m_pDetach) m_pDetach->Detach();
    if (m_bAskDefault) {
      lResult = Default(uMsg, wParam, lParam) + 1;
      return TRUE;
    }
    lResult = 100;
    return m_bHandle;
  }
  void OnWindowGone() override { ++m_nGone; }

 private:
  std::string* m_trace;
};

LRESULT CALLBACK ForeignProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  WNDPROC below = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, L"test.below"));
  if (uMsg == WM_TEST_PING) return 7;
  return ::CallWindowProcW(below, hWnd, uMsg, wParam, lParam);
}

TEST(Subclass, NewestFirstThenOlderThenTheWindow) {
  HWND hWnd = MakeHiddenStatic();
  std::string trace;
  CTracer older(1, &trace), newer(2, &trace);
  older.m_name = "older ";
  newer.m_name = "newer ";
  ASSERT_TRUE(older.Attach(hWnd));
  ASSERT_TRUE(newer.Attach(hWnd));
  EXPECT_EQ(fw::CSubclass::Find(hWnd, 1), &older);
  EXPECT_EQ(fw::CSubclass::Find(hWnd, 2), &newer);

  // Neither handles it: both see it, newest first, and the static's own answer (0) comes back.
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 0);
  EXPECT_EQ(trace, "newer older ");
  // The newer one answers: the older one never sees it.
  trace.clear();
  newer.m_bHandle = true;
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 100);
  EXPECT_EQ(trace, "newer ");
  // Default from the newer reaches the older, which answers.
  trace.clear();
  newer.m_bAskDefault = true;
  older.m_bHandle = true;
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 101);
  EXPECT_EQ(trace, "newer older ");

  // The older one goes while the newer stays.
  older.Detach();
  EXPECT_EQ(fw::CSubclass::Find(hWnd, 1), nullptr);
  trace.clear();
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 1);  // the static's 0, plus 1
  EXPECT_EQ(trace, "newer ");
  // Text still reaches the static.
  wchar_t text[16] = {};
  ::GetWindowTextW(hWnd, text, 16);
  EXPECT_STREQ(text, L"probe");

  ::DestroyWindow(hWnd);
  EXPECT_EQ(newer.Window(), nullptr);
  EXPECT_EQ(newer.m_nGone, 1);
  EXPECT_EQ(older.m_nGone, 0);  // detached before the window went
}

TEST(Subclass, RemovalsDuringAMessageAndAForeignProcedureOnTop) {
  HWND hWnd = MakeHiddenStatic();
  std::string trace;
  auto older = std::make_unique<CTracer>(1, &trace);
  CTracer newer(2, &trace);
  older->m_name = "older ";
  newer.m_name = "newer ";
  ASSERT_TRUE(older->Attach(hWnd));
  ASSERT_TRUE(newer.Attach(hWnd));

  // The newer one removes itself while it handles the message: the older still gets it.
  newer.m_pDetach = &newer;
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 0);
  EXPECT_EQ(trace, "newer older ");
  EXPECT_EQ(newer.Window(), nullptr);
  // It attaches again and removes the older one, which is then destroyed, during a message.
  trace.clear();
  ASSERT_TRUE(newer.Attach(hWnd));
  newer.m_pDetach = older.get();
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 0);
  EXPECT_EQ(trace, "newer ");
  older.reset();
  newer.m_pDetach = nullptr;

  // Someone else's procedure on top: ours stays below it and keeps working after a removal.
  WNDPROC below = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
  ::SetPropW(hWnd, L"test.below", reinterpret_cast<HANDLE>(below));
  EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 7);
  newer.Detach();
  wchar_t text[16] = {};
  ::GetWindowTextW(hWnd, text, 16);
  EXPECT_STREQ(text, L"probe");
  // Attached again under it, it still hears of the window's end through it.
  ASSERT_TRUE(newer.Attach(hWnd));
  ::DestroyWindow(hWnd);
  EXPECT_EQ(newer.Window(), nullptr);
  EXPECT_EQ(newer.m_nGone, 1);
}

constexpr UINT WM_TEST_NEST = WM_APP + 4;

// A subclass that does what a case asks at the messages it sees, and may throw afterwards.
class CHook : public fw::CSubclass {
 public:
  CHook(const char* name, std::string* trace, int* destroyed = nullptr)
      : CSubclass(reinterpret_cast<UINT_PTR>(name), "a test subclass"), m_name(name), m_trace(trace), m_destroyed(destroyed) {}
  ~CHook() override {
    if (m_destroyed) ++*m_destroyed;
  }
  std::function<void(CHook&, HWND, UINT)> m_action;  // may delete the hook
  std::function<void(CHook&)> m_atGone;               // may delete the hook
  bool m_bThrows = false;
  bool m_bHandled = false;  // an action's answer to its message
  int m_nGone = 0;

 protected:
  BOOL OnMessage(HWND hWnd, UINT uMsg, WPARAM, LPARAM, LRESULT&) override {
    if (uMsg != WM_TEST_PING && uMsg != WM_TEST_NEST && uMsg != WM_NCDESTROY) return FALSE;
    *m_trace += std::string(m_name) + (uMsg == WM_TEST_PING ? ":ping " : uMsg == WM_TEST_NEST ? ":nest " : ":end ");
    const bool throws = m_bThrows;
    m_bHandled = false;
    if (auto action = m_action) action(*this, hWnd, uMsg);  // nothing of the hook is read after this
    if (throws) throw std::runtime_error("hook failed");
    return m_bHandled;
  }
  void OnWindowGone() override {
    ++m_nGone;
    const bool throws = m_bThrows;
    if (auto atGone = m_atGone) atGone(*this);
    if (throws) throw std::runtime_error("hook failed at the end");
  }

 private:
  const char* m_name;
  std::string* m_trace;
  int* m_destroyed;
};

// Nesting cases of the process's subclass table. Each runs with hooks that return and with hooks
// that throw after what they do (the barrier holds), and leaves no entry in the table behind.
TEST(Subclass, NestingLeavesNoEntryBehind) {
  const struct {
    const char* name;
    std::function<void(bool throws)> run;
  } cases[] = {
      {"a window destroyed inside its own handler",
       [](bool throws) {
         HWND hWnd = MakeHiddenStatic();
         std::string trace;
         CHook older("older", &trace), newer("newer", &trace);
         older.m_bThrows = newer.m_bThrows = throws;
         newer.m_action = [](CHook&, HWND window, UINT uMsg) {
           if (uMsg == WM_TEST_PING) ::DestroyWindow(window);
         };
         ASSERT_TRUE(older.Attach(hWnd) && newer.Attach(hWnd));
         ::SendMessageW(hWnd, WM_TEST_PING, 0, 0);
         EXPECT_FALSE(::IsWindow(hWnd));
         // The rest of the message finds the window gone: the older hook no longer sees it.
         EXPECT_EQ(trace, "newer:ping newer:end older:end ");
         EXPECT_EQ(older.m_nGone, 1);
         EXPECT_EQ(newer.m_nGone, 1);
         EXPECT_EQ(older.Window(), nullptr);
         EXPECT_EQ(newer.Window(), nullptr);
       }},
      {"objects deleted at the last message",
       [](bool throws) {
         HWND hWnd = MakeHiddenStatic();
         std::string trace;
         int destroyed = 0;
         CHook watch("watch", &trace);
         auto* atGone = new CHook("gone", &trace, &destroyed);
         auto* inHandler = new CHook("handler", &trace, &destroyed);
         watch.m_bThrows = atGone->m_bThrows = inHandler->m_bThrows = throws;
         atGone->m_atGone = [](CHook& self) { delete &self; };
         inHandler->m_action = [](CHook& self, HWND, UINT uMsg) {
           if (uMsg == WM_NCDESTROY) delete &self;
         };
         ASSERT_TRUE(watch.Attach(hWnd) && atGone->Attach(hWnd) && inHandler->Attach(hWnd));
         ::DestroyWindow(hWnd);
         EXPECT_EQ(destroyed, 2);
         EXPECT_EQ(trace, "handler:end gone:end watch:end ");
         EXPECT_EQ(watch.m_nGone, 1);
       }},
      {"a subclass added during the last message",
       [](bool throws) {
         HWND hWnd = MakeHiddenStatic();
         std::string trace;
         CHook first("first", &trace), late("late", &trace);
         first.m_bThrows = late.m_bThrows = throws;
         bool added = true;
         first.m_action = [&](CHook&, HWND window, UINT uMsg) {
           if (uMsg == WM_NCDESTROY) added = late.Attach(window);
         };
         ASSERT_TRUE(first.Attach(hWnd));
         ::DestroyWindow(hWnd);
         EXPECT_FALSE(added) << "it would never hear of the window's end";
         EXPECT_EQ(late.Window(), nullptr);
         EXPECT_EQ(late.m_nGone, 0);
         EXPECT_EQ(first.m_nGone, 1);
       }},
      {"a subclass removing others during a nested message",
       [](bool throws) {
         HWND hWnd = MakeHiddenStatic();
         std::string trace;
         CHook older("older", &trace), middle("middle", &trace), newer("newer", &trace);
         older.m_bThrows = middle.m_bThrows = newer.m_bThrows = throws;
         LRESULT below = -1;
         newer.m_action = [&](CHook& self, HWND window, UINT uMsg) {
           if (uMsg != WM_TEST_PING) return;
           ::SendMessageW(window, WM_TEST_NEST, 0, 0);
           below = self.Default(uMsg, 0, 0);  // removed by now: the ones below still get it
           self.m_bHandled = true;
         };
         middle.m_action = [&](CHook&, HWND, UINT uMsg) {
           if (uMsg != WM_TEST_NEST) return;
           newer.Detach();
           older.Detach();
         };
         ASSERT_TRUE(older.Attach(hWnd) && middle.Attach(hWnd) && newer.Attach(hWnd));
         ::SendMessageW(hWnd, WM_TEST_PING, 0, 0);
         EXPECT_EQ(below, 0) << "the static's own answer";
         // A handler that throws has not handled its message: it goes on below once more.
         EXPECT_EQ(trace, throws ? "newer:ping newer:nest middle:nest middle:ping middle:ping "
                                 : "newer:ping newer:nest middle:nest middle:ping ");
         EXPECT_EQ(newer.Window(), nullptr);
         EXPECT_EQ(older.Window(), nullptr);
         EXPECT_EQ(middle.Window(), hWnd);
         trace.clear();
         ::DestroyWindow(hWnd);
         EXPECT_EQ(trace, "middle:end ");
         EXPECT_EQ(middle.m_nGone, 1);
         EXPECT_EQ(newer.m_nGone + older.m_nGone, 0);
       }},
      {"a foreign procedure installed on top and removed again",
       [](bool throws) {
         HWND hWnd = MakeHiddenStatic();
         std::string trace;
         CHook hook("hook", &trace);
         hook.m_bThrows = throws;
         ASSERT_TRUE(hook.Attach(hWnd));
         WNDPROC below = reinterpret_cast<WNDPROC>(
             ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
         ::SetPropW(hWnd, L"test.below", reinterpret_cast<HANDLE>(below));
         EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 7);
         hook.Detach();
         ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(below));
         ::RemovePropW(hWnd, L"test.below");
         EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_PING, 0, 0), 0);
         EXPECT_EQ(trace, "");
         ASSERT_TRUE(hook.Attach(hWnd));
         ::SendMessageW(hWnd, WM_TEST_PING, 0, 0);
         wchar_t text[16] = {};
         ::GetWindowTextW(hWnd, text, 16);
         EXPECT_STREQ(text, L"probe");
         ::DestroyWindow(hWnd);
         EXPECT_EQ(trace, "hook:ping hook:end ");
         EXPECT_EQ(hook.m_nGone, 1);
       }},
  };
  for (const auto& c : cases)
    for (bool throws : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (throws ? ", the hooks throwing" : ""));
      const size_t before = fw::CSubclass::HookedWindowCount();
      c.run(throws);
      EXPECT_EQ(fw::CSubclass::HookedWindowCount(), before) << "an entry was left in the table";
    }
  EXPECT_EQ(fw::CSubclass::HookedWindowCount(), 0u) << "no window of the test is left";
}


// A modeless dialog with a bound label and command handlers.
class CPlainDlg : public fw::CDialog {
 public:
  CPlainDlg() : fw::CDialog(IDD_TEST_PLAIN) {}
  CProbe m_label;
  fw::CWnd m_edit;
  int m_nInits = 0;
  int m_nLabelClicks = 0;
  bool m_bSwallowEnter = false;

  BEGIN_MSG_MAP(CPlainDlg)
    COMMAND_ID_HANDLER(902, OnLabel)
    MESSAGE_HANDLER(WM_TEST_PING, OnEnd)
    CHAIN_MSG_MAP(fw::CDialog)
  END_MSG_MAP()

  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (m_bSwallowEnter && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return FALSE;
    return fw::CDialog::PreTranslateMessage(pMsg);
  }

 protected:
  void DoDataExchange() override {
    DDX_Control(902, m_label);
    DDX_Control(901, m_edit);
  }
  BOOL OnInitDialog() override {
    fw::CDialog::OnInitDialog();
    ++m_nInits;
    return TRUE;
  }
  LRESULT OnLabel(WORD, WORD, HWND, BOOL&) { return ++m_nLabelClicks; }
  LRESULT OnEnd(UINT, WPARAM wParam, LPARAM, BOOL&) {
    EndDialog(static_cast<INT_PTR>(wParam));
    return 0;
  }
};

// Where the system has a DPI handling of its own for dialogs (Windows 10 1703 and later), it is
// off for every dialog of the framework and its controls; elsewhere (and under Wine) there is
// nothing to look at.
TEST(Dialog, SystemDpiScalingIsOff) {
  using GetBehaviorFn = int(WINAPI*)(HWND);
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  const auto dialogBehavior = reinterpret_cast<GetBehaviorFn>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetDialogDpiChangeBehavior")));
  const auto controlBehavior = reinterpret_cast<GetBehaviorFn>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetDialogControlDpiChangeBehavior")));
  if (!dialogBehavior || !controlBehavior) GTEST_SKIP() << "no dialog DPI handling in this system";
  CPlainDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_EQ(dialogBehavior(dlg.m_hWnd) & 0x0001, 0x0001) << "DDC_DISABLE_ALL";
  for (HWND child = ::GetWindow(dlg.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    EXPECT_EQ(controlBehavior(child) & 0x0003, 0x0003) << "DCDC_DISABLE_FONT_UPDATE | DCDC_DISABLE_RELAYOUT";
  dlg.DestroyWindow();
}

TEST(Dialog, ModelessBindsControlsAndReflectsNotifications) {
  CPlainDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_EQ(dlg.m_nInits, 1);
  ASSERT_TRUE(dlg.m_label.m_hWnd);
  EXPECT_EQ(fw::CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);

  // The colour message for the label goes back to the label's own object.
  HDC dc = ::GetDC(dlg.m_label.m_hWnd);
  LRESULT brush = ::SendMessageW(dlg.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(dlg.m_label.m_hWnd));
  ::ReleaseDC(dlg.m_label.m_hWnd, dc);
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(dlg.m_label.m_nColours, 1);

  // A command from the label reaches the dialog's handler (the label does not take commands).
  ::SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(902, STN_CLICKED), reinterpret_cast<LPARAM>(dlg.m_label.m_hWnd));
  EXPECT_EQ(dlg.m_nLabelClicks, 1);

  HWND hWnd = dlg.m_hWnd;
  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_label.m_hWnd, nullptr);
}

TEST(Dialog, ReflectsOnlyToItsOwnBoundChildren) {
  CPlainDlg dlg, other;
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_TRUE(other.Create(nullptr));
  HWND own = dlg.m_label.m_hWnd, foreign = other.m_label.m_hWnd;
  NMHDR fromOwn{own, 902, 0}, fromForeign{foreign, 902, 0};
  DRAWITEMSTRUCT drawOwn{}, drawForeign{};
  drawOwn.CtlType = drawForeign.CtlType = ODT_STATIC;
  drawOwn.hwndItem = own;
  drawForeign.hwndItem = foreign;
  HDC dc = ::GetDC(own);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int ownHits;  // reflections the dialog's own label receives
  };
  const Case cases[] = {
      {"colour from the own label", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(own), 1},
      {"colour naming another dialog's label", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
       reinterpret_cast<LPARAM>(foreign), 0},
      {"command from the own label", WM_COMMAND, MAKEWPARAM(902, STN_CLICKED), reinterpret_cast<LPARAM>(own), 1},
      {"command naming another dialog's label", WM_COMMAND, MAKEWPARAM(902, STN_CLICKED),
       reinterpret_cast<LPARAM>(foreign), 0},
      {"notification from the own label", WM_NOTIFY, 902, reinterpret_cast<LPARAM>(&fromOwn), 1},
      {"notification claiming to be from elsewhere", WM_NOTIFY, 902, reinterpret_cast<LPARAM>(&fromForeign), 0},
      // Its lParam points nowhere: it must not be read at all.
      {"notification from no child", WM_NOTIFY, 4242, 0x10, 0},
      {"owner draw of the own label", WM_DRAWITEM, 902, reinterpret_cast<LPARAM>(&drawOwn), 1},
      {"owner draw of another window", WM_DRAWITEM, 902, reinterpret_cast<LPARAM>(&drawForeign), 0},
      {"owner draw from no child", WM_DRAWITEM, 4242, 0x10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int ownBefore = dlg.m_label.m_nReflected + dlg.m_label.m_nColours;
    const int foreignBefore = other.m_label.m_nReflected + other.m_label.m_nColours;
    ::SendMessageW(dlg.m_hWnd, c.message, c.wParam, c.lParam);
    EXPECT_EQ(dlg.m_label.m_nReflected + dlg.m_label.m_nColours - ownBefore, c.ownHits);
    EXPECT_EQ(other.m_label.m_nReflected + other.m_label.m_nColours, foreignBefore) << "ran another window's map";
  }
  ::ReleaseDC(own, dc);
  dlg.DestroyWindow();
  other.DestroyWindow();
}

// A bound child of `parent` that another thread creates and runs until told to end.
struct ForeignChild {
  HWND parent = nullptr;
  HWND child = nullptr;
  CProbe* probe = nullptr;
  fw::CEvent ready{TRUE, FALSE};
  fw::CEvent end{TRUE, FALSE};
};

unsigned __stdcall RunForeignChild(void* arg) {
  auto* foreign = static_cast<ForeignChild*>(arg);
  CProbe probe;
  // No parent notifications: the parent's thread is not asked for anything.
  foreign->child = ::CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, foreign->parent,
                                     reinterpret_cast<HMENU>(903), nullptr, nullptr);
  if (foreign->child && probe.SubclassWindow(foreign->child)) foreign->probe = &probe;
  foreign->ready.Set();
  foreign->end.Wait(INFINITE);
  ::DestroyWindow(foreign->child);
  return 0;
}

TEST(Dialog, NeverReflectsToAChildOfAnotherThread) {
  CPlainDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  ForeignChild foreign;
  foreign.parent = dlg.m_hWnd;
  fw::CHandle thread = fw::StartThread(&RunForeignChild, &foreign);
  ASSERT_TRUE(thread);
  ASSERT_TRUE(fw::WaitServicingSentMessages(foreign.ready.Get(), 10000));
  ASSERT_TRUE(foreign.probe);
  ASSERT_EQ(::GetDlgItem(dlg.m_hWnd, 903), foreign.child);
  const LPARAM child = reinterpret_cast<LPARAM>(foreign.child);
  NMHDR header{foreign.child, 903, 0};
  HDC dc = ::GetDC(dlg.m_hWnd);
  ::SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(903, STN_CLICKED), child);
  ::SendMessageW(dlg.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), child);
  ::SendMessageW(dlg.m_hWnd, WM_NOTIFY, 903, reinterpret_cast<LPARAM>(&header));
  ::ReleaseDC(dlg.m_hWnd, dc);
  // Its map would run here, on this thread, beside its own thread.
  EXPECT_EQ(foreign.probe->m_nReflected + foreign.probe->m_nColours, 0);
  foreign.end.Set();
  EXPECT_TRUE(fw::WaitServicingSentMessages(thread.Get(), 10000));
  dlg.DestroyWindow();
}

TEST(Dialog, ObjectGoneFirstDestroysItsWindow) {
  HWND hWnd = nullptr;
  {
    CPlainDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    hWnd = dlg.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(hWnd));
}

// Posts keys to the focused edit box once the modal loop runs, then ends the dialog.
struct ModalScript {
  static void CALLBACK Step(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hWnd, id);
    HWND edit = ::GetDlgItem(hWnd, 901);
    ::SetFocus(edit);
    ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(hWnd, WM_TEST_PING, 7, 0);
  }
};

class CScriptedDlg : public CPlainDlg {
 protected:
  BOOL OnInitDialog() override {
    CPlainDlg::OnInitDialog();
    ::SetTimer(m_hWnd, 1, 10, &ModalScript::Step);
    return TRUE;
  }
};

TEST(Dialog, ModalLoopLetsPreTranslateMessageFilterKeys) {
  struct Case {
    bool swallowEnter;
    INT_PTR expected;  // Enter presses the default button (1) unless it is filtered out
  };
  const Case cases[] = {{false, IDOK}, {true, 7}};
  for (const Case& c : cases) {
    CScriptedDlg dlg;
    dlg.m_bSwallowEnter = c.swallowEnter;
    EXPECT_EQ(dlg.DoModal(nullptr), c.expected) << "swallowEnter=" << c.swallowEnter;
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
}

// Ends its run some other way than EndDialog, once the modal loop runs: destroys its own
// window or its owner.
class CVanishingDlg : public CPlainDlg {
 public:
  HWND m_hDestroy = nullptr;  // null: the dialog itself
  HWND m_hSeenOwner = nullptr;
  static void CALLBACK Destroy(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hWnd, id);
    auto* self = static_cast<CVanishingDlg*>(fw::CDialog::FromDialogHandle(hWnd));
    ::DestroyWindow(self->m_hDestroy ? self->m_hDestroy : hWnd);
  }

 protected:
  BOOL OnInitDialog() override {
    CPlainDlg::OnInitDialog();
    m_hSeenOwner = ::GetWindow(m_hWnd, GW_OWNER);
    ::SetTimer(m_hWnd, 1, 10, &Destroy);
    return TRUE;
  }
};

// Wakes a modal run that waits for good once `milliseconds` have passed, and ends it, so that
// the test reports it instead of hanging; Fired says whether it had to.
class CWatchdog {
 public:
  explicit CWatchdog(UINT milliseconds) : m_id(::SetTimer(nullptr, 0, milliseconds, &Fire)) { s_fired = false; }
  ~CWatchdog() {
    ::KillTimer(nullptr, m_id);
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the quit a run passed on
  }
  bool Fired() const { return s_fired; }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    s_fired = true;
    ::PostQuitMessage(0);
  }
  static inline bool s_fired = false;
  UINT_PTR m_id;
};

TEST(Dialog, ModalRunEndsWhenItsWindowIsDestroyedOtherwise) {
  for (bool destroyOwner : {false, true}) {
    SCOPED_TRACE(destroyOwner ? "owner destroyed" : "dialog destroyed");
    CPlainDlg owner;
    ASSERT_TRUE(owner.Create(nullptr));
    CVanishingDlg dlg;
    const HWND hOwner = owner.m_hWnd;
    if (destroyOwner) dlg.m_hDestroy = hOwner;
    CWatchdog watchdog(10000);
    EXPECT_EQ(dlg.DoModal(hOwner), -1);
    // Not only once some later message happens to come: the watchdog's.
    EXPECT_FALSE(watchdog.Fired()) << "the run went on waiting without its window";
    EXPECT_EQ(dlg.m_hSeenOwner, hOwner);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    if (!destroyOwner) {
      EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd)) << "the owner stays disabled";
      owner.DestroyWindow();
    }
  }
}

// Its handlers throw as its window goes.
class CVanishingThrowingDlg : public CVanishingDlg {
 public:
  BEGIN_MSG_MAP(CVanishingThrowingDlg)
    MESSAGE_HANDLER(WM_DESTROY, OnThrow)
    MESSAGE_HANDLER(WM_NCDESTROY, OnThrow)
    CHAIN_MSG_MAP(CVanishingDlg)
  END_MSG_MAP()
  LRESULT OnThrow(UINT, WPARAM, LPARAM, BOOL&) { throw std::runtime_error("destroy handler failed"); }
};

TEST(Dialog, ModalRunEndsWhenItsWindowGoesWhateverAHandlerThrew) {
  CVanishingThrowingDlg dlg;
  CWatchdog watchdog(10000);
  std::string log = LogOf([&] { EXPECT_EQ(dlg.DoModal(nullptr), -1); });
  EXPECT_FALSE(watchdog.Fired()) << "the run went on waiting without its window";
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_NE(log.find("exception caught in a dialog's message handler: destroy handler failed\r\n"), std::string::npos)
      << log;
}

// Destroyed from another thread while its loop waits: the message that loop then takes, meant
// for another window, still reaches it.
CProbe* g_otherWindow = nullptr;
class CDestroyedFromAnotherThreadDlg : public CPlainDlg {
 public:
  static constexpr UINT WM_TEST_DESTROY = WM_APP + 10;
  BEGIN_MSG_MAP(CDestroyedFromAnotherThreadDlg)
    MESSAGE_HANDLER(WM_TEST_DESTROY, OnDestroyRequest)
    CHAIN_MSG_MAP(CPlainDlg)
  END_MSG_MAP()

  fw::CHandle m_thread;

 protected:
  BOOL OnInitDialog() override {
    CPlainDlg::OnInitDialog();
    ::SetTimer(m_hWnd, 1, 10, &Start);
    return TRUE;
  }

 private:
  // Posts to the other window, then has this one destroyed, while this thread is busy: both
  // wait until the loop asks for its next message.
  static unsigned __stdcall PostThenDestroy(void* dialog) {
    ::PostMessageW(g_otherWindow->m_hWnd, WM_TEST_PING, 1, 0);
    ::SendMessageW(static_cast<HWND>(dialog), WM_TEST_DESTROY, 0, 0);
    return 0;
  }
  static void CALLBACK Start(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hWnd, id);
    auto* self = static_cast<CDestroyedFromAnotherThreadDlg*>(fw::CDialog::FromDialogHandle(hWnd));
    self->m_thread = fw::StartThread(&PostThenDestroy, hWnd);
    ::Sleep(300);
  }
  LRESULT OnDestroyRequest(UINT, WPARAM, LPARAM, BOOL&) {
    ::DestroyWindow(m_hWnd);
    return 0;
  }
};

TEST(Dialog, ModalLoopKeepsTheMessageItTookWhenItsWindowGoes) {
  CProbe other;
  ASSERT_TRUE(other.SubclassWindow(MakeHiddenStatic()));
  g_otherWindow = &other;
  CDestroyedFromAnotherThreadDlg dlg;
  CWatchdog watchdog(3000);
  EXPECT_EQ(dlg.DoModal(nullptr), -1);
  ::WaitForSingleObject(dlg.m_thread.Get(), 5000);
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_EQ(other.m_nPings, 1) << "the message was lost";
  other.DestroyWindow();
  g_otherWindow = nullptr;
}

// Records the owner it was given, then ends.
class COwnerProbeDlg : public CPlainDlg {
 public:
  HWND m_hSeenOwner = reinterpret_cast<HWND>(1);

 protected:
  BOOL OnInitDialog() override {
    CPlainDlg::OnInitDialog();
    m_hSeenOwner = ::GetWindow(m_hWnd, GW_OWNER);
    PostMessage(WM_TEST_PING, 5);
    return TRUE;
  }
};

unsigned __stdcall RunOwnerProbe(void* arg) {
  auto* seen = static_cast<HWND*>(arg);
  COwnerProbeDlg dlg;
  if (dlg.DoModal() != 5) return 1;
  *seen = dlg.m_hSeenOwner;
  return 0;
}

TEST(Dialog, OnlyTheMainWindowsThreadTakesItAsTheDefaultOwner) {
  fw::CWinApp* app = fw::CWinApp::Current();
  ASSERT_TRUE(app);
  CPlainDlg main;
  ASSERT_TRUE(main.Create(nullptr));
  app->SetMainWindow(&main);

  COwnerProbeDlg here;
  EXPECT_EQ(here.DoModal(), 5);
  EXPECT_EQ(here.m_hSeenOwner, main.m_hWnd);

  // Another thread never reads the main window object: its dialog has no owner unless it
  // names one.
  HWND seen = reinterpret_cast<HWND>(1);
  fw::CHandle thread = fw::StartThread(&RunOwnerProbe, &seen);
  ASSERT_TRUE(thread);
  ASSERT_TRUE(fw::WaitServicingSentMessages(thread.Get(), 10000));
  EXPECT_EQ(seen, nullptr);

  app->SetMainWindow(nullptr);
  main.DestroyWindow();
}

// Looks at its own visibility for a few ticks of its modal run, then ends.
class CVisibilityProbeDlg : public fw::CDialog {
 public:
  explicit CVisibilityProbeDlg(UINT id) : fw::CDialog(id) {}
  bool m_bEverVisible = false;
  int m_nTicks = 0;
  static void CALLBACK Look(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    auto* self = static_cast<CVisibilityProbeDlg*>(fw::CDialog::FromDialogHandle(hWnd));
    if (::IsWindowVisible(hWnd)) self->m_bEverVisible = true;
    if (++self->m_nTicks < 5) return;
    ::KillTimer(hWnd, id);
    self->EndDialog(9);
  }

 protected:
  BOOL OnInitDialog() override {
    fw::CDialog::OnInitDialog();
    ::SetTimer(m_hWnd, 1, 10, &Look);
    return TRUE;
  }
};

// A run without a user keeps its window hidden, whatever its template says, and still runs.
TEST(Dialog, HiddenRunNeverShowsItsWindow) {
  constexpr UINT kVisibleTemplate = 102;  // the main window's, visible in its template
  for (UINT id : {static_cast<UINT>(IDD_TEST_PLAIN), kVisibleTemplate}) {
    for (bool hidden : {true, false}) {
      SCOPED_TRACE(std::to_string(id) + (hidden ? " hidden" : " shown"));
      CVisibilityProbeDlg dlg(id);
      dlg.SetHiddenRun(hidden);
      CWatchdog watchdog(3000);
      EXPECT_EQ(dlg.DoModal(nullptr), 9);
      EXPECT_EQ(dlg.m_bEverVisible, !hidden);
    }
  }
}

TEST(Dialog, MissingTemplateFailsTheModalRun) {
  fw::CDialog dlg(4321);
  EXPECT_EQ(dlg.DoModal(nullptr), -1);
}

// Whether the calling thread is in a single-threaded apartment, asked without changing it.
bool InApartment() {
  const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(hr)) ::CoUninitialize();
  return hr == RPC_E_CHANGED_MODE;
}

unsigned __stdcall CheckComScopes(void*) {
  if (InApartment()) return 1;  // a fresh thread has no COM
  for (fw::CComScope::Kind kind : {fw::CComScope::OLE, fw::CComScope::APARTMENT}) {
    {
      fw::CComScope outer(kind);
      if (!outer.Entered() || !InApartment()) return 2;
      {
        fw::CComScope inner(kind);  // a second scope on the same thread is balanced too
        if (!inner.Entered()) return 3;
      }
      if (!InApartment()) return 4;
    }
    if (InApartment()) return 5;  // left again once the outer scope ends
  }
  return 0;
}

TEST(ComScope, EntersTheApartmentForItsScopeOnly) {
  fw::CHandle thread = fw::StartThread(&CheckComScopes, nullptr);
  ASSERT_TRUE(thread);
  ASSERT_EQ(::WaitForSingleObject(thread.Get(), 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  ::GetExitCodeThread(thread.Get(), &code);
  EXPECT_EQ(code, 0u);
}

TEST(Handles, ScopedSelectRestoresThePreviousObject) {
  fw::CMemoryDC dc(::CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  HGDIOBJ before = ::GetCurrentObject(dc.Get(), OBJ_BRUSH);
  fw::CBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
  {
    fw::CSelectObject select(dc.Get(), brush.Get());
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BRUSH), brush.Get());
  }
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BRUSH), before);
}

TEST(Handles, OwnersMoveAndReleaseOnce) {
  fw::CHandle first(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE raw = first.Get();
  fw::CHandle second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Get(), raw);
  second.Reset();
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(raw, &flags));  // closed exactly once, by its owner
}

// A copy of a thread's handle, to look at the thread after StopThread has closed its own.
fw::CHandle Watch(const fw::CHandle& thread) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), thread.Get(), ::GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  return fw::CHandle(copy);
}

DWORD ExitCodeOnceEnded(const fw::CHandle& watch) {
  if (::WaitForSingleObject(watch.Get(), 5000) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeThread(watch.Get(), &code);
  return code;
}

struct ThreadTask {
  HWND target = nullptr;  // sent WM_TEST_PING before the thread returns
  HANDLE waitFor = nullptr;
};

unsigned __stdcall RunTask(void* arg) {
  auto* task = static_cast<ThreadTask*>(arg);
  if (task->waitFor) ::WaitForSingleObject(task->waitFor, INFINITE);
  if (task->target) ::SendMessageW(task->target, WM_TEST_PING, 3, 0);
  return 7;
}
unsigned __stdcall Thrower(void*) { throw std::runtime_error("worker failed"); }

TEST(Threads, StopLetsTheThreadEndAndTerminatesOnlyAHungOne) {
  HWND hWnd = MakeHiddenStatic();
  CProbe window;
  ASSERT_TRUE(window.SubclassWindow(hWnd));
  fw::CEvent stop(TRUE, FALSE);
  fw::CEvent never(TRUE, FALSE);

  struct Case {
    const char* name;
    ThreadTask task;
    HANDLE stopRequest;
    DWORD wait;
    bool endsByItself;
    DWORD exitCode;
  };
  const Case cases[] = {
      // Blocked in a send to this thread's window until the waiting thread delivers it.
      {"sends to the waiting thread", {hWnd, nullptr}, nullptr, 2000, true, 7},
      // Asked to stop through its event.
      {"watches its stop request", {nullptr, stop.Get()}, stop.Get(), 2000, true, 7},
      {"hung", {nullptr, never.Get()}, nullptr, 50, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stop.Reset();
    const int pingsBefore = window.m_nPings;
    ThreadTask task = c.task;
    fw::CHandle thread = fw::StartThread(&RunTask, &task);
    ASSERT_TRUE(thread);
    fw::CHandle watch = Watch(thread);
    ::Sleep(20);  // let it reach its send or its wait
    EXPECT_EQ(fw::StopThread(thread, c.wait, c.stopRequest), c.endsByItself);
    EXPECT_FALSE(thread);
    // Ended in every case; terminated (exit code 0) only when it could not end by itself.
    EXPECT_EQ(ExitCodeOnceEnded(watch), c.exitCode);
    if (c.task.target) {
      EXPECT_EQ(window.m_nPings, pingsBefore + 1);
    }
  }
  fw::CHandle none;
  EXPECT_TRUE(fw::StopThread(none, 10));
  ::DestroyWindow(hWnd);
}

TEST(Threads, BarrierCatchesAThreadsException) {
  const std::string log = LogOf([] {
    fw::CHandle thrower = fw::StartThread(&Thrower, nullptr);
    ASSERT_TRUE(thrower);
    EXPECT_EQ(ExitCodeOnceEnded(thrower), 1u);
  });
  EXPECT_NE(log.find("exception caught in a thread procedure: worker failed\r\n"), std::string::npos) << log;
}

}  // namespace
