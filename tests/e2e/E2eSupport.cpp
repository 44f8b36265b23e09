/*
 * Sets up the end-to-end helpers. Each scratch package is a fresh copy of the built package in the
 * temporary folder, named by process ID and a per-process counter so that two packages in one run
 * get different folders, and deleted with its tree when destroyed. CRun either owns such a copy or
 * starts a caller's exe, and Up must follow construction. Prompt waits poll Prompts until their
 * condition holds or the step timeout passes.
 */
#include "E2eSupport.h"

namespace e2e {

CScratchPackage::CScratchPackage() {
  static int s_count = 0;
  m_dir = drive::TempFolder() + L"installui_e2e_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
          std::to_wstring(++s_count) + L"\\";
  // CopyTree and DeleteTree are given the folder without its trailing backslash.
  CopyTree(FromUnixPath(PACKAGE_DIR), m_dir.substr(0, m_dir.size() - 1));
}

CScratchPackage::~CScratchPackage() { DeleteTree(m_dir.substr(0, m_dir.size() - 1)); }

bool CScratchPackage::WriteFile(const std::wstring& relative, const std::string& bytes) const {
  return drive::WriteFile(m_dir + relative, bytes);
}

bool CScratchPackage::Exists(const std::wstring& relative) const { return drive::Exists(m_dir + relative); }

bool CWindowPixels::Save(const std::wstring& name) const {
  // A run beside another one (the screens at other scales) names a folder of its own.
  char chosen[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA("INSTALLUI_SCREENSHOT_DIR", chosen, MAX_PATH);
  // A length of MAX_PATH or more means the value did not fit the buffer, so the build's
  // SCREENSHOT_DIR is used instead.
  const std::wstring dir = FromUnixPath(length > 0 && length < MAX_PATH ? chosen : SCREENSHOT_DIR);
  ::CreateDirectoryW(dir.c_str(), nullptr);
  return drive::CPixels::Save(dir + L"\\" + name + L".png");
}

bool SaveScreenshot(HWND hWnd, const std::wstring& name) {
  drive::WaitForPaint(hWnd);
  return CWindowPixels(hWnd).Save(name);
}

CScopedEnvironment::CScopedEnvironment(const wchar_t* name, const std::wstring& value) : m_name(name) {
  wchar_t old[MAX_PATH] = {};
  // A variable that is unset or empty reads as 0 here, so the destructor removes it rather than
  // restoring it.
  m_had = ::GetEnvironmentVariableW(name, old, MAX_PATH) > 0;
  m_old = old;
  ::SetEnvironmentVariableW(name, value.c_str());
}

CScopedEnvironment::~CScopedEnvironment() { ::SetEnvironmentVariableW(m_name, m_had ? m_old.c_str() : nullptr); }

HWND WaitForPrompt(HWND main, int id) {
  HWND prompt = nullptr;
  WaitFor([&] {
    std::vector<HWND> prompts = Prompts(main);
    // Only a single open prompt holding the control counts; two prompts open at once keep the wait
    // going.
    prompt = prompts.size() == 1 && ::GetDlgItem(prompts[0], id) ? prompts[0] : nullptr;
    return prompt != nullptr;
  });
  return prompt;
}

bool NoPrompt(HWND main) {
  return WaitFor([&] { return Prompts(main).empty(); });
}

CRun::CRun(const wchar_t* arguments) : m_package(std::make_unique<CScratchPackage>()) {
  // Up returns false at once when the start failed.
  m_ok = m_app.Start(m_package->Exe(), arguments);
}

CRun::CRun(const std::wstring& exe, const wchar_t* arguments) { m_ok = m_app.Start(exe, arguments); }

bool CRun::Up() {
  if (!m_ok) return false;
  // Waits up to kStartTimeout for the window, then for its first paint.
  m_main = m_app.WaitForWindow(L"_Setup", kStartTimeout);
  return m_main && drive::WaitForPaint(m_main);
}

}  // namespace e2e
