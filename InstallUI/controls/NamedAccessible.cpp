/*
 * Gives a control an accessible object whose own name is a fixed string, while every other
 * IAccessible and IDispatch call, and any query for another interface, goes to the system's
 * standard client object for that control. AnswerWithNamedAccessible binds two oleacc functions
 * once, creates the standard object, wraps it in CNamedAccessible, and turns the wrapper into the
 * LRESULT for WM_GETOBJECT. The wrapper owns one reference to the standard object and gives it up
 * when its own count reaches zero.
 */
#include "controls/NamedAccessible.h"

#include <oleacc.h>

#include "framework/SystemLibrary.h"

namespace {

// MinGW's import library gives the address of a thunk for IID_IAccessible, not the GUID.
const IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Only a VT_I4 CHILDID_SELF means the control itself; a child id, or a variant of any other type,
// goes to the standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The count starts at 1, the creator's reference; AnswerWithNamedAccessible drops it once
// LresultFromObject has taken its own.
class CNamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to `inner` without AddRef; the destructor releases it.
  CNamedAccessible(IAccessible* inner, std::wstring name) : m_inner(inner), m_name(std::move(name)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // These three are the interfaces the wrapper itself implements, so they must return the
    // wrapper and not the inner object, or the name would be lost.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return m_inner->QueryInterface(riid, out);  // IEnumVARIANT and the like: the standard object's
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = ::InterlockedDecrement(&m_nRefs);
    // The result comes from the local `left`, not the member, because the object may already be
    // deleted here.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_inner->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return m_inner->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return m_inner->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT* arg) override {
    return m_inner->Invoke(id, riid, lcid, flags, params, result, info, arg);
  }

  // IAccessible: the name is ours, the rest the standard object's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    if (!IsSelf(child)) return m_inner->get_accName(child, name);
    *name = ::SysAllocStringLen(m_name.data(), static_cast<UINT>(m_name.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return m_inner->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return m_inner->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return m_inner->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return m_inner->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return m_inner->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return m_inner->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return m_inner->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return m_inner->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return m_inner->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return m_inner->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return m_inner->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return m_inner->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return m_inner->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return m_inner->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* cx, long* cy, VARIANT child) override {
    return m_inner->accLocation(x, y, cx, cy, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return m_inner->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return m_inner->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return m_inner->accDoDefaultAction(child); }
  // The name cannot be changed from outside; it stays the one given at construction.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return m_inner->put_accValue(child, value);
  }

 private:
  // Private, so the object can only go through Release.
  ~CNamedAccessible() { m_inner->Release(); }

  LONG m_nRefs = 1;
  IAccessible* m_inner;
  std::wstring m_name;
};

}  // namespace

LRESULT AnswerWithNamedAccessible(HWND control, WPARAM wParam, const std::wstring& name) {
  // Bound at the first question from an assistive tool: a start without one does not load the
  // library.
  using CreateStandardFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using LresultFn = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
  // Function-local statics: looked up on the first call only, and a failed lookup stays failed for
  // the rest of the process.
  static const CreateStandardFn createStandard =
      fw::SystemFunction<CreateStandardFn>(L"oleacc.dll", "CreateStdAccessibleObject");
  static const LresultFn lresultFromObject = fw::SystemFunction<LresultFn>(L"oleacc.dll", "LresultFromObject");
  // 0 makes the caller fall back to the system's own object.
  if (!createStandard || !lresultFromObject) return 0;
  IAccessible* standard = nullptr;
  // A success that still returns a null pointer is treated as a failure, since the wrapper needs
  // an inner object.
  if (FAILED(createStandard(control, OBJID_CLIENT, kIidAccessible, reinterpret_cast<void**>(&standard))) || !standard)
    return 0;
  auto* named = new CNamedAccessible(standard, name);
  // `wParam` is passed on exactly as it came with WM_GETOBJECT.
  LRESULT result = lresultFromObject(kIidAccessible, wParam, named);
  named->Release();  // the answer holds its own reference
  // LresultFromObject gives a negative HRESULT on failure; that becomes 0, so the caller sees no
  // answer and the system's own object is used.
  return result > 0 ? result : 0;
}
