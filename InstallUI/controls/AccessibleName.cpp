#include "controls/AccessibleName.h"

#include <cwchar>

#include "controls/NamedAccessible.h"
#include "framework/Subclass.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x4E414D45;        // one subclass of this kind per control
constexpr UINT_PTR kObjectSubclassId = 0x4F424A4E;  // and one of the accessible object's kind

bool AskedFromAnotherThread() { return (::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND; }

// A name held by the control's subclass; it lives as long as the subclass, which ends with the
// control's window.
class CNameSubclass : public fw::CSubclass {
 public:
  CNameSubclass(UINT_PTR id, std::wstring name) : CSubclass(id, "a control's accessible name"), m_name(std::move(name)) {}
  void Rename(const std::wstring& name) { m_name = name; }

  // Gives `control` a subclass of kind `id` holding `name`, or renames the one it has.
  template <typename Kind>
  static void Name(HWND control, UINT_PTR id, const std::wstring& name) {
    if (!control || !::IsWindow(control) || ::GetWindowThreadProcessId(control, nullptr) != ::GetCurrentThreadId())
      return;
    if (auto* held = static_cast<CNameSubclass*>(Find(control, id))) {
      held->Rename(name);
      return;
    }
    auto* owned = new Kind(name);
    if (!owned->Attach(control)) delete owned;
  }

 protected:
  void OnWindowGone() override { delete this; }
  std::wstring m_name;
};

// Text queries from another thread get the name.
class CTextName : public CNameSubclass {
 public:
  explicit CTextName(const std::wstring& name) : CNameSubclass(kSubclassId, name) {}

 protected:
  BOOL OnMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
    if ((uMsg != WM_GETTEXTLENGTH && uMsg != WM_GETTEXT) || !AskedFromAnotherThread()) return FALSE;
    if (uMsg == WM_GETTEXTLENGTH) {
      lResult = static_cast<LRESULT>(m_name.size());
      return TRUE;
    }
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    lResult = 0;
    if (!buffer || wParam == 0) return TRUE;
    size_t count = m_name.size() < wParam - 1 ? m_name.size() : wParam - 1;
    wmemcpy(buffer, m_name.data(), count);
    buffer[count] = L'\0';
    lResult = static_cast<LRESULT>(count);
    return TRUE;
  }
};

// The control's accessible object answers with the name.
class CObjectName : public CNameSubclass {
 public:
  explicit CObjectName(const std::wstring& name) : CNameSubclass(kObjectSubclassId, name) {}

 protected:
  BOOL OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
    if (uMsg != WM_GETOBJECT || static_cast<LONG>(lParam) != OBJID_CLIENT) return FALSE;
    lResult = AnswerWithNamedAccessible(hWnd, wParam, m_name);
    return lResult != 0;
  }
};

}  // namespace

void SetAccessibleObjectName(HWND control, const std::wstring& name) {
  CNameSubclass::Name<CObjectName>(control, kObjectSubclassId, name);
}

void SetAccessibleName(HWND control, const std::wstring& name) {
  CNameSubclass::Name<CTextName>(control, kSubclassId, name);
}
