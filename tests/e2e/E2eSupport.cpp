#include "E2eSupport.h"

#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <vector>

#include "PngWriter.h"

namespace e2e {

std::wstring FromUnixPath(const char* path) {
  std::wstring result = L"Z:";
  for (const char* p = path; *p; ++p) result += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return result;
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    std::wstring source = from + L"\\" + name, target = to + L"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ok = CopyTree(source, target) && ok;
    else
      ok = ::CopyFileW(source.c_str(), target.c_str(), FALSE) && ok;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return ok;
}

CScratchPackage::CScratchPackage() {
  static int s_count = 0;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  m_dir = std::wstring(temp) + L"installui_e2e_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
          std::to_wstring(++s_count) + L"\\";
  CopyTree(FromUnixPath(PACKAGE_DIR), m_dir.substr(0, m_dir.size() - 1));
}

CScratchPackage::~CScratchPackage() { DeleteTree(m_dir.substr(0, m_dir.size() - 1)); }

bool CScratchPackage::WriteFile(const std::wstring& relative, const std::string& bytes) const {
  std::ofstream out((m_dir + relative).c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

bool CScratchPackage::Exists(const std::wstring& relative) const {
  return ::GetFileAttributesW((m_dir + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

CAppProcess::~CAppProcess() { Kill(); }

bool CAppProcess::Start(const std::wstring& exe, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  std::wstring dir = exe.substr(0, exe.find_last_of(L'\\'));
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
    return false;
  ::CloseHandle(pi.hThread);
  m_process.Reset(pi.hProcess);
  m_pid = pi.dwProcessId;
  return true;
}

namespace {
struct WindowSearch {
  DWORD pid;
  const wchar_t* suffix;
  HWND found;
};
BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hWnd, &pid);
  if (pid != search->pid || !::IsWindowVisible(hWnd)) return TRUE;
  std::wstring title = WindowText(hWnd);
  std::wstring suffix = search->suffix;
  if (title.size() >= suffix.size() && title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0) {
    search->found = hWnd;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND FindProcessWindow(DWORD pid, const wchar_t* suffix) {
  WindowSearch search{pid, suffix, nullptr};
  ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND CAppProcess::WaitForWindow(const wchar_t* suffix, DWORD milliseconds) const {
  DWORD start = ::GetTickCount();
  do {
    if (HWND hWnd = FindProcessWindow(m_pid, suffix)) return hWnd;
    if (::WaitForSingleObject(m_process.Get(), 50) == WAIT_OBJECT_0) return nullptr;
  } while (::GetTickCount() - start < milliseconds);
  return nullptr;
}

bool CAppProcess::WaitForExit(DWORD milliseconds, DWORD* exitCode) const {
  if (!m_process || ::WaitForSingleObject(m_process.Get(), milliseconds) != WAIT_OBJECT_0) return false;
  if (exitCode) ::GetExitCodeProcess(m_process.Get(), exitCode);
  return true;
}

void CAppProcess::Kill() {
  if (!m_process) return;
  if (::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(m_process.Get(), 1);
    ::WaitForSingleObject(m_process.Get(), 5000);
  }
  m_process.Reset();
}

CWindowPixels::CWindowPixels(HWND hWnd) {
  RECT rect{};
  if (!::GetWindowRect(hWnd, &rect)) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0 || !m_canvas.CreateDib(width, height)) return;
  fw::CWindowDC screen(nullptr);
  ::BitBlt(m_canvas.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
  ::GdiFlush();
  m_nWidth = width;
  m_nHeight = height;
}

COLORREF CWindowPixels::At(int x, int y) const {
  const DWORD v = m_canvas.Bits()[y * m_nWidth + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int CWindowPixels::Count(const RECT& area, bool (*match)(COLORREF), RECT* box) const {
  RECT found{LONG_MAX, LONG_MAX, -1, -1};
  int count = 0;
  for (int y = std::max<int>(0, area.top); y < std::min<int>(m_nHeight, area.bottom); ++y)
    for (int x = std::max<int>(0, area.left); x < std::min<int>(m_nWidth, area.right); ++x)
      if (match(At(x, y))) {
        ++count;
        found.left = std::min<LONG>(found.left, x);
        found.top = std::min<LONG>(found.top, y);
        found.right = std::max<LONG>(found.right, x + 1);
        found.bottom = std::max<LONG>(found.bottom, y + 1);
      }
  if (box) *box = found;
  return count;
}

bool CWindowPixels::Save(const std::wstring& name) const {
  if (m_nWidth == 0) return false;
  std::wstring dir = FromUnixPath(SCREENSHOT_DIR);
  ::CreateDirectoryW(dir.c_str(), nullptr);
  // GDI+ reads the bitmap, which must not be selected into a DC meanwhile: copy it out.
  fw::CBitmap copy(static_cast<HBITMAP>(::CopyImage(m_canvas.Bitmap(), IMAGE_BITMAP, 0, 0, 0)));
  return copy && SaveBitmapAsPng(copy.Get(), dir + L"\\" + name + L".png");
}

bool SaveScreenshot(HWND hWnd, const std::wstring& name) { return CWindowPixels(hWnd).Save(name); }

CScopedEnvironment::CScopedEnvironment(const wchar_t* name, const std::wstring& value) : m_name(name) {
  wchar_t old[MAX_PATH] = {};
  m_had = ::GetEnvironmentVariableW(name, old, MAX_PATH) > 0;
  m_old = old;
  ::SetEnvironmentVariableW(name, value.c_str());
}

CScopedEnvironment::~CScopedEnvironment() { ::SetEnvironmentVariableW(m_name, m_had ? m_old.c_str() : nullptr); }

namespace {
struct CPopupSearch {
  HWND owner;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectPopups(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<CPopupSearch*>(lParam);
  if (::GetWindow(window, GW_OWNER) == search->owner && ::IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}
}  // namespace

std::vector<HWND> Prompts(HWND main) {
  CPopupSearch search{main, {}};
  ::EnumWindows(&CollectPopups, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForPrompt(HWND main, int id) {
  HWND prompt = nullptr;
  WaitFor([&] {
    std::vector<HWND> prompts = Prompts(main);
    prompt = prompts.size() == 1 && ::GetDlgItem(prompts[0], id) ? prompts[0] : nullptr;
    return prompt != nullptr;
  });
  return prompt;
}

bool NoPrompt(HWND main) {
  return WaitFor([&] { return Prompts(main).empty(); });
}

HWND Page(HWND main, int id) {
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetDlgItem(child, id)) return child;
  return nullptr;
}

bool Visible(HWND window) { return window && ::IsWindowVisible(window); }

CRun::CRun(const wchar_t* arguments) : m_package(std::make_unique<CScratchPackage>()) {
  m_ok = m_app.Start(m_package->Exe(), arguments);
}

CRun::CRun(const std::wstring& exe, const wchar_t* arguments) { m_ok = m_app.Start(exe, arguments); }

bool CRun::Up() {
  if (!m_ok) return false;
  m_main = m_app.WaitForWindow(L"_Setup", kStartTimeout);
  if (m_main) ::Sleep(400);
  return m_main != nullptr;
}

}  // namespace e2e
