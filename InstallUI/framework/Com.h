// COM for one thread and one scope. The shell's execution with a verb, the folder browser, the
// picture loader and the rich edit's clipboard all want the calling thread in a single-threaded
// apartment; the program takes it explicitly on every thread that calls them.
#pragma once

#include <windows.h>

namespace fw {

class CComScope {
 public:
  enum Kind {
    APARTMENT,  // CoInitializeEx, single-threaded, no OLE 1 DDE: a worker that uses the shell
    OLE,        // OleInitialize: the user-interface thread (clipboard, drag and drop as well)
  };
  explicit CComScope(Kind kind);
  ~CComScope();
  CComScope(const CComScope&) = delete;
  CComScope& operator=(const CComScope&) = delete;

  // False when the thread could not enter the apartment (for example one of another model).
  bool Entered() const { return m_bEntered; }

 private:
  Kind m_kind;
  bool m_bEntered;
};

}  // namespace fw
