#include "framework/Thread.h"

#include <process.h>

#include <memory>

#include "framework/Window.h"

namespace fw {

namespace {

struct ThreadStart {
  ThreadProc proc;
  void* arg;
};

unsigned __stdcall GuardedThreadProc(void* raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  return ExceptionBarrier<unsigned>("a thread procedure", 1u, [&]() { return start->proc(start->arg); });
}

}  // namespace

CHandle StartThread(ThreadProc proc, void* arg, bool suspended) {
  auto start = std::make_unique<ThreadStart>(ThreadStart{proc, arg});
  uintptr_t handle = _beginthreadex(nullptr, 0, &GuardedThreadProc, start.get(),
                                    suspended ? CREATE_SUSPENDED : 0, nullptr);
  if (handle == 0) return CHandle();
  start.release();  // the thread owns it now
  return CHandle(reinterpret_cast<HANDLE>(handle));
}

bool WaitServicingSentMessages(HANDLE object, DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  MSG msg;
  // Peeking delivers the sent messages; PM_QS_SENDMESSAGE leaves every posted one queued. Once
  // first, for a send that was already waiting when the wait began.
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  for (;;) {
    DWORD remaining = INFINITE;
    if (milliseconds != INFINITE) {
      const DWORD elapsed = ::GetTickCount() - start;
      // Past the limit: a last look, so that a stream of sends cannot stretch the wait.
      if (elapsed >= milliseconds) return ::WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
      remaining = milliseconds - elapsed;
    }
    const DWORD result = ::MsgWaitForMultipleObjects(1, &object, FALSE, remaining, QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;  // timed out or failed
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool StopThread(CHandle& thread, DWORD milliseconds, HANDLE stopRequest) {
  if (!thread) return true;
  if (stopRequest) ::SetEvent(stopRequest);
  const bool ended = WaitServicingSentMessages(thread.Get(), milliseconds);
  if (!ended) ::TerminateThread(thread.Get(), 0);
  thread.Reset();
  return ended;
}

}  // namespace fw
