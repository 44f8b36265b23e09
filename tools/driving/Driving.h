// Driving the program from outside as a user does, for the end-to-end tests, the run
// walkthrough, the gallery and the benchmarks: paths and files, starting the program or a tool
// in a package folder, finding its windows and prompts, clicking and typing, reading texts,
// waiting for a real paint, screenshots, the package's settings and the installation record.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Handles.h"
#include "res/resource.h"

namespace drive {

// ---- Paths and files -------------------------------------------------------------------------

// "/work/x" (a path as the host sees it) as a Windows path on Wine's Z: drive; a path that is
// not absolute on the host is only given backslashes.
std::wstring FromUnixPath(const char* path);
// `path` ending in a backslash.
std::wstring AsFolder(std::wstring path);
bool Exists(const std::wstring& path);
// The whole file, at most `limit` bytes; empty when it cannot be read.
std::string ReadFile(const std::wstring& path, size_t limit = 16 * 1024 * 1024);
bool WriteFile(const std::wstring& path, const std::string& bytes);
bool CopyTree(const std::wstring& from, const std::wstring& to);
// Deletes the folder and everything in it; true when the folder is gone.
bool DeleteTree(const std::wstring& dir);
struct CFileEntry {
  std::wstring path;  // relative to the folder listed
  ULONGLONG size;
};
// The files under `dir`, at any depth.
std::vector<CFileEntry> ListFiles(const std::wstring& dir);
std::string Utf8(const std::wstring& text);
// The user's temporary folder, ending in a backslash.
std::wstring TempFolder();
// The Program Files folder of this program's registry and file view, without a backslash at the end.
std::wstring ProgramFilesFolder();

// ---- Processes -------------------------------------------------------------------------------

// One run of a program, ended when its owner goes.
class CProcess {
 public:
  CProcess() = default;
  ~CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;
  // Starts `exe` in `dir` (its own folder when empty).
  bool Start(const std::wstring& exe, const std::wstring& arguments = L"", const std::wstring& dir = L"");
  // The first visible top-level window of the process whose title ends with `suffix`; null when
  // none came in time or the process ended.
  HWND WaitForWindow(const wchar_t* suffix, DWORD milliseconds) const;
  bool WaitForExit(DWORD milliseconds, DWORD* exitCode = nullptr) const;
  // WaitForExit that looks for a visible top-level window of the process every `every` ms as
  // long as it runs; `showedWindow` tells whether one was seen.
  bool WatchUntilExit(DWORD milliseconds, DWORD* exitCode, bool* showedWindow, DWORD every = 1) const;
  void Kill();
  DWORD Pid() const { return m_pid; }
  HANDLE Handle() const { return m_process.Get(); }
  // Hands the process handle over to the caller, who closes it; the process runs on.
  HANDLE Release() { return m_process.Release(); }

 private:
  fw::CHandle m_process;
  DWORD m_pid = 0;
};

// The ids of the running processes whose executable is named `name` (any case).
std::vector<DWORD> ProcessesNamed(const std::wstring& name);
// The full paths of the modules loaded in process `pid`.
std::vector<std::wstring> ModulesOf(DWORD pid);
// The ids of the threads of process `pid`.
std::vector<DWORD> ThreadsOf(DWORD pid);
// Ends every process named `name` and waits for each to be gone.
void StopProcessesNamed(const std::wstring& name);

// ---- Windows, input, texts -------------------------------------------------------------------

// Polls `condition` every `every` ms until it holds or `milliseconds` have passed; true when it
// held. A benchmark polls every millisecond, so its times are not rounded up to the poll.
bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds, DWORD every = 30);

std::wstring WindowText(HWND window);
bool Visible(HWND window);
// The first visible top-level window of process `pid` (0: any process) whose title ends with
// `suffix` (null: any title).
HWND FindProcessWindow(DWORD pid, const wchar_t* suffix);
// A visible top-level window of process `pid` other than `main` with a control `id` (0: any):
// a prompt, or a notice a worker thread opens without an owner.
HWND WindowWith(DWORD pid, HWND main, int id = 0);
// The visible windows `main` owns: its prompts.
std::vector<HWND> Prompts(HWND main);
// The child page of `main` that holds control `id`.
HWND Page(HWND main, int id);
// The visible child page of `main` (a child window with controls of its own); null for none.
HWND ShownPage(HWND main);
// The texts of the visible controls of `window`, quoted, in their order, with " | " between.
std::wstring ShownTexts(HWND window);
// Every window inside `window`: its children and theirs, in the system's order.
std::vector<HWND> ChildWindows(HWND window);

// Input reaches the program through the system's input queue: SendInput returns once the input
// is queued for the window's thread, not once that thread has taken it. Settle asks the
// top-level window of `window` for a repaint and waits until it has been painted and a message
// sent to it has come back: a thread paints only when no input is queued for it any more, so by
// then it has taken and handled all input queued before (or entered the message loop of a
// prompt the input opened). True at once when that window is gone or hidden: the input closed
// it. False when the thread did not get there within `milliseconds`.
bool Settle(HWND window, DWORD milliseconds = 5000);

// What a caller expects of an input: a condition waited for, with a limit, once it has settled.
using Expected = std::function<bool()>;

// A press and release of the left button over the middle of the window, as the user does it;
// it returns once the window's thread has taken each half (Settle) and `expected` (if any)
// holds. False when either did not come within `milliseconds`, or when another window still
// covered the middle after a wait and took the press.
bool ClickOn(HWND window, const Expected& expected = nullptr, DWORD milliseconds = 5000);
// The two halves of that click, for timing what the release sets off: the pointer over the
// middle of the window once its top-level window is painted, and the left button pressed there,
// taken by the window's thread (the point is returned); then the left button released at that
// point, not waited for.
POINT PressOn(HWND window);
void ReleaseButton(POINT at);
// A key press and release, with Shift held when `shift`, for the foreground window; it returns
// once that window's thread has taken them (Settle) and `expected` (if any) holds. False when
// either did not come within `milliseconds`.
bool PressKey(WORD vk, bool shift = false, const Expected& expected = nullptr, DWORD milliseconds = 5000);
// The user clicks `link` of the main window `main` of process `pid` and chooses `folder` in the
// folder browser it opens, then OK. Empty when that went as meant; otherwise what did not.
std::string ChooseFolder(DWORD pid, HWND main, HWND link, const std::wstring& folder);

// Runs the messages of this thread's windows for `milliseconds` (0: those waiting now).
void Pump(DWORD milliseconds = 0);

// Painted, judged from outside: `main` is visible, no visible window in its tree has anything
// left to paint, and a message sent to it has come back, so a paint handler has finished.
bool Painted(HWND main);
// Waits until Painted holds and what was painted has reached the screen; true when it did.
bool WaitForPaint(HWND main, DWORD milliseconds = 5000);

// ---- Screenshots -----------------------------------------------------------------------------

// Where a capture takes its pixels from.
enum class Area {
  Screen,  // what the screen shows over the window (the whole screen for no window)
  Window,  // the window's own pixels, black outside its window region (rounded corners)
  Client,  // the window's client area
};

// Saves what is drawn on `canvas` as a PNG file.
bool SaveAsPng(const fw::CMemoryCanvas& canvas, const std::wstring& path);

// The pixels of a window at the moment of capture, in a 32-bit surface of their own.
class CPixels {
 public:
  explicit CPixels(HWND window, Area area = Area::Screen);
  CPixels(const CPixels&) = delete;
  CPixels& operator=(const CPixels&) = delete;
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  COLORREF At(int x, int y) const;
  // How many pixels of `area` match; `box` gets their bounding box (right < left when none).
  int Count(const RECT& area, bool (*match)(COLORREF), RECT* box = nullptr) const;
  // Saves the pixels as a PNG file.
  bool Save(const std::wstring& path) const;
  // A copy of the pixels that no DC holds, for an encoder or another canvas.
  fw::CBitmap Bitmap() const;

 private:
  fw::CMemoryCanvas m_canvas;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// ---- The package's settings and the installation record --------------------------------------

// A value of the [Setting] section of <package>\Setting\Setting.ini.
std::wstring Setting(const std::wstring& package, const wchar_t* key, const wchar_t* fallback = L"");

// The names a package's settings give the product.
struct CProduct {
  std::wstring company, product, valueName, programName;
  static CProduct OfPackage(const std::wstring& package);
  std::wstring Key() const { return L"Software\\" + company + L"\\" + product; }  // under HKLM
  std::wstring Title() const { return company + L"_" + product + L"_Setup"; }     // the main window's
  std::wstring ProgramFile() const { return programName + L".exe"; }
};

// The recorded installation folder; empty when there is none.
std::wstring RecordedDir(const CProduct& product);
bool RecordKeyExists(const CProduct& product);
// Leaves the machine without the product: its program stopped, its recorded folder deleted,
// the record's value removed.
void RemoveInstalled(const CProduct& product);
// Removes the record's value only, leaving any folder as it is.
void ForgetRecord(const CProduct& product);
// The product code an MSI package's install keeps in the record (value ProductCode); empty when
// there is none.
std::wstring RecordedProductCode(const CProduct& product);

// ---- Setup engines of other kinds: the system's installer service, silent setups ----------------

// Whether the system's installer service knows the product (installed for anyone here).
bool MsiProductInstalled(const std::wstring& productCode);
// Runs a command line (a program and its arguments, as typed) hidden and waits for it: its exit
// code, or kNotRun when it could not start or did not end in time (it is ended then).
constexpr DWORD kNotRun = 0xFFFFFFFF;
DWORD RunHidden(const std::wstring& commandLine, DWORD milliseconds = 60000);
// A text value under HKLM, in this program's registry view; empty when none.
std::wstring MachineText(const std::wstring& key, const wchar_t* name);
bool MachineKeyExists(const std::wstring& key);
// The program run to its end with `arguments`, watched for any window it shows: its exit code,
// or kNotRun when it did not end in `milliseconds` (it is ended then).
DWORD RunToEnd(const std::wstring& exe, const std::wstring& arguments, DWORD milliseconds, bool* showedWindow);

}  // namespace drive
