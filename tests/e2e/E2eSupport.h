// What the end-to-end tests add to the driving library: a scratch package folder, the program
// started in it with its main window up and painted, screenshots under <build>/screenshots.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driving.h"

namespace e2e {

inline std::wstring FromUnixPath(const char* path) { return drive::FromUnixPath(path); }
using drive::ClickOn;
using drive::CopyTree;
using drive::DeleteTree;
using drive::FindProcessWindow;
using drive::Page;
using drive::Prompts;
using drive::Settle;
using drive::Visible;
using drive::WindowText;

// One run of a program.
using CAppProcess = drive::CProcess;

// A copy of the built package folder in the temporary directory, removed at the end.
class CScratchPackage {
 public:
  CScratchPackage();
  ~CScratchPackage();
  const std::wstring& Dir() const { return m_dir; }  // ends in a backslash
  std::wstring Exe() const { return m_dir + L"Application.exe"; }
  bool WriteFile(const std::wstring& relative, const std::string& bytes) const;
  bool Exists(const std::wstring& relative) const;

 private:
  std::wstring m_dir;
};

// What the window shows on the screen, in window coordinates.
class CWindowPixels : public drive::CPixels {
 public:
  explicit CWindowPixels(HWND hWnd) : drive::CPixels(hWnd) {}
  // Saves the pixels to <build>/screenshots/<name>.png.
  bool Save(const std::wstring& name) const;
};

// Waits until the window is painted, then saves what it shows on the screen to
// <build>/screenshots/<name>.png.
bool SaveScreenshot(HWND hWnd, const std::wstring& name);

// ---- Driving the program like a user --------------------------------------------------------

constexpr DWORD kStartTimeout = 15000;
constexpr DWORD kStepTimeout = 5000;
// The program's end: its exit crosses to the notification area's process, which can take
// seconds in a prefix's first minute on a busy machine. A hang still fails, later.
constexpr DWORD kExitTimeout = 30000;

// Sets an environment variable for the programs a test starts, and puts it back.
class CScopedEnvironment {
 public:
  CScopedEnvironment(const wchar_t* name, const std::wstring& value);
  ~CScopedEnvironment();
  CScopedEnvironment(const CScopedEnvironment&) = delete;
  CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

 private:
  const wchar_t* m_name;
  bool m_had;
  std::wstring m_old;
};

inline bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds = kStepTimeout) {
  return drive::WaitFor(condition, milliseconds);
}

// The one open prompt that has a control `id` (IDC_LBL_EXIT_QUESTION: exit prompt,
// IDC_LBL_NOTICE: notice, IDC_EDIT_LICENSE: licence).
HWND WaitForPrompt(HWND main, int id);

// No prompt open any more.
bool NoPrompt(HWND main);

// The program started from a package folder, with its main window up and painted (Up).
class CRun {
 public:
  // From a scratch copy of the package of its own.
  explicit CRun(const wchar_t* arguments = L"");
  // `exe` from a package folder the caller prepared.
  CRun(const std::wstring& exe, const wchar_t* arguments);
  bool Up();
  CScratchPackage& Package() { return *m_package; }
  CAppProcess& App() { return m_app; }
  HWND Main() const { return m_main; }

 private:
  std::unique_ptr<CScratchPackage> m_package;
  CAppProcess m_app;
  bool m_ok = false;
  HWND m_main = nullptr;
};

}  // namespace e2e
