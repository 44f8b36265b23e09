#include "framework/Com.h"

#include <objbase.h>
#include <ole2.h>

namespace fw {

CComScope::CComScope(Kind kind) : m_kind(kind) {
  const HRESULT hr = kind == OLE ? ::OleInitialize(nullptr)
                                 : ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // S_FALSE (already initialised on this thread) counts too, and must be balanced as well.
  m_bEntered = SUCCEEDED(hr);
}

CComScope::~CComScope() {
  if (!m_bEntered) return;
  if (m_kind == OLE)
    ::OleUninitialize();
  else
    ::CoUninitialize();
}

}  // namespace fw
