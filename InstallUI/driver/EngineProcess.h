// The setup engine's process while a worker waits for it. The worker publishes the handle and
// later closes it; the exit path may terminate the process meanwhile. Both go through one lock,
// so the handle is never used after it has been closed.
#pragma once

#include <windows.h>

#include "framework/Handles.h"
#include "framework/Lock.h"

class CEngineProcess {
 public:
  // Takes ownership of the process handle (null: nothing runs).
  void Publish(HANDLE process) {
    fw::CLock lock(m_lock);
    m_process.Reset(process);
  }
  // Closes the handle and clears it.
  void Close() { Publish(nullptr); }
  // Terminates the published process with exit code 0; TRUE when that succeeded.
  BOOL Terminate() {
    fw::CLock lock(m_lock);
    return m_process ? ::TerminateProcess(m_process.Get(), 0) : FALSE;
  }
  // The process id, 0 when none is published.
  DWORD ProcessId() {
    fw::CLock lock(m_lock);
    return m_process ? ::GetProcessId(m_process.Get()) : 0;
  }
  bool IsSet() {
    fw::CLock lock(m_lock);
    return static_cast<bool>(m_process);
  }

 private:
  fw::CCriticalSection m_lock;
  fw::CHandle m_process;
};
