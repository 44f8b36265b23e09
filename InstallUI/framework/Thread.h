// Threads started through the C runtime, with an exception barrier around the procedure.
#pragma once

#include <windows.h>

#include "framework/Handles.h"

namespace fw {

using ThreadProc = unsigned(__stdcall*)(void*);

// Starts `proc(arg)` on a new thread (default security and stack). With `suspended` the
// thread waits for ResumeThread, so the caller can store the handle before it runs.
// Returns the owned handle; empty when the thread could not be created.
CHandle StartThread(ThreadProc proc, void* arg, bool suspended = false);

// Waits at most `milliseconds` for `object` while delivering the messages that other threads
// send to this thread's windows (posted messages stay queued). True when the object was
// signalled within the wait.
bool WaitServicingSentMessages(HANDLE object, DWORD milliseconds);

// Ends a thread: sets `stopRequest` (an event the thread watches; may be null), then waits at
// most `milliseconds` for the thread to end, delivering sent messages meanwhile, so a thread
// blocked in a SendMessage to a window of this thread can run to its end. A thread still
// running after that is terminated with exit code 0 as the last resort: termination can leave
// locks of the heap or of system libraries held. Closes the handle in every case; an empty
// handle is left alone. True when the thread ended by itself (or there was none).
bool StopThread(CHandle& thread, DWORD milliseconds, HANDLE stopRequest = nullptr);

}  // namespace fw
