// The program's one lock: a critical section with a scoped holder. Used wherever two threads
// share state (the animation surfaces, the GDI+ session, the list of translated windows).
#pragma once

#include <windows.h>

namespace fw {

class CCriticalSection {
 public:
  CCriticalSection() { ::InitializeCriticalSection(&m_cs); }
  ~CCriticalSection() { ::DeleteCriticalSection(&m_cs); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Enter() { ::EnterCriticalSection(&m_cs); }
  void Leave() { ::LeaveCriticalSection(&m_cs); }

 private:
  CRITICAL_SECTION m_cs;
};

// Holds a CCriticalSection for one scope.
class CLock {
 public:
  explicit CLock(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
  ~CLock() { m_section.Leave(); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  CCriticalSection& m_section;
};

}  // namespace fw
