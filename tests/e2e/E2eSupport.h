// Helpers for driving the program like a user: a scratch package folder, the program's
// process, its windows, and screenshots of them.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driving.h"
#include "framework/Handles.h"

namespace e2e {

// "/work/x" (the build tree as the host sees it) as a Windows path on Wine's Z: drive.
std::wstring FromUnixPath(const char* path);

bool CopyTree(const std::wstring& from, const std::wstring& to);
using drive::DeleteTree;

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

// One run of the program.
class CAppProcess {
 public:
  CAppProcess() = default;
  ~CAppProcess();
  bool Start(const std::wstring& exe, const std::wstring& arguments = L"");
  // The first visible top-level window of the process whose title ends with `suffix`.
  HWND WaitForWindow(const wchar_t* suffix, DWORD milliseconds) const;
  bool WaitForExit(DWORD milliseconds, DWORD* exitCode = nullptr) const;
  void Kill();
  DWORD Pid() const { return m_pid; }

 private:
  fw::CHandle m_process;
  DWORD m_pid = 0;
};

HWND FindProcessWindow(DWORD pid, const wchar_t* suffix);
using drive::WindowText;

// What the window shows on the screen, in window coordinates.
class CWindowPixels {
 public:
  explicit CWindowPixels(HWND hWnd);
  CWindowPixels(const CWindowPixels&) = delete;
  CWindowPixels& operator=(const CWindowPixels&) = delete;
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  COLORREF At(int x, int y) const;
  // How many pixels of `area` match; `box` gets their bounding box (right < left when none).
  int Count(const RECT& area, bool (*match)(COLORREF), RECT* box = nullptr) const;
  // Saves the pixels to <build>/screenshots/<name>.png.
  bool Save(const std::wstring& name) const;

 private:
  fw::CMemoryCanvas m_canvas;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// Saves what the window shows on the screen to <build>/screenshots/<name>.png.
bool SaveScreenshot(HWND hWnd, const std::wstring& name);

// ---- Driving the program like a user --------------------------------------------------------

constexpr DWORD kStartTimeout = 15000;
constexpr DWORD kStepTimeout = 5000;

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
using drive::ClickOn;

// The visible windows the main window owns: its prompts.
std::vector<HWND> Prompts(HWND main);

// The one open prompt that has a control `id` (1010: exit prompt, 1017: notice, 1023: licence).
HWND WaitForPrompt(HWND main, int id);

// No prompt open any more.
bool NoPrompt(HWND main);

// The page of the main window that holds control `id`.
HWND Page(HWND main, int id);

bool Visible(HWND window);

// The program started from a package folder, with its main window up and painted.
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
