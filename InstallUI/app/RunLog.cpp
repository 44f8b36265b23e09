#include "app/RunLog.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "app/RunLogText.h"
#include "framework/Format.h"
#include "framework/Handles.h"
#include "framework/Lock.h"
#include "framework/Window.h"

namespace {

// Longer parameter lists and paths than the program's text buffers hold still fit a line.
constexpr std::size_t kLineCapacity = 4096;

struct CRunLogState {
  fw::CCriticalSection lock;
  fw::CFileHandle file;
  // The file's handle for writes that may not take the lock; follows `file`.
  std::atomic<HANDLE> unlockedFile{nullptr};
  std::wstring path;
  runlog::Budget budget{runlog::kLogLimitBytes};
  std::wstring outcome = L"the main window closed";
};

// Made on first use, so that logging from any static object's lifetime finds it ready.
CRunLogState& State() {
  static CRunLogState state;
  return state;
}

runlog::Stamp Now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// Call with the lock held. `bounded`: the line counts against the log's size bound.
void WriteLocked(CRunLogState& state, const std::wstring& text, bool bounded = true) {
  if (!state.file) return;
  runlog::Stamp stamp = Now();
  std::string line = runlog::FormatLine(stamp, text);
  std::string bytes = bounded ? state.budget.Admit(line, stamp) : line;
  if (bytes.empty()) return;
  DWORD written = 0;
  // A failing write (a full disk) only loses the line.
  ::WriteFile(state.file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// What an exception barrier caught, on the thread that caught it. The texts are ASCII.
void LogCaughtException(const char* where, const char* what) {
  auto widen = [](const char* text) {
    std::wstring wide;
    for (const char* c = text ? text : ""; *c; ++c) wide += static_cast<unsigned char>(*c) < 0x80 ? static_cast<wchar_t>(*c) : L'?';
    return wide;
  };
  RunLog(L"exception caught in %ls: %ls", widen(where).c_str(), widen(what).c_str());
}

}  // namespace

bool RunLogOpen(const std::wstring& folder, const std::wstring& setupTitle) {
  if (folder.empty()) {
    RunLogOpenFile(L"");
    return false;
  }
  return RunLogOpenFile(folder + runlog::LogFileName(setupTitle));
}

bool RunLogOpenFile(const std::wstring& path) {
  CRunLogState& state = State();
  fw::SetExceptionReport(&LogCaughtException);
  fw::CLock hold(state.lock);
  state.unlockedFile = nullptr;
  state.file.Reset();
  state.path.clear();
  state.budget = runlog::Budget(runlog::kLogLimitBytes);
  if (path.empty()) return false;
  // Readable (and removable) by a support tool while the run goes on.
  state.file.Reset(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!state.file) return false;
  state.unlockedFile = state.file.Get();
  state.path = path;
  // The byte order mark lets older editors tell UTF-8 from the local code page.
  static const char kBom[] = "\xEF\xBB\xBF";
  DWORD written = 0;
  ::WriteFile(state.file.Get(), kBom, 3, &written, nullptr);
  return true;
}

void RunLogClose() {
  CRunLogState& state = State();
  fw::CLock hold(state.lock);
  WriteLocked(state, L"run ended: " + state.outcome, false);
  state.unlockedFile = nullptr;
  state.file.Reset();
  state.path.clear();
}

std::wstring RunLogPath() {
  CRunLogState& state = State();
  fw::CLock hold(state.lock);
  return state.path;
}

void RunLogLineWithoutLocks(const char* line) {
  HANDLE file = State().unlockedFile.load();
  if (!file || !line) return;
  DWORD written = 0;
  ::WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  ::WriteFile(file, "\r\n", 2, &written, nullptr);
}

void RunLogWhileLocked(void (*inside)()) {
  fw::CLock hold(State().lock);
  inside();
}

void RunLog(const wchar_t* format, ...) {
  CRunLogState& state = State();
  va_list args;
  va_start(args, format);
  std::wstring text = fw::VFormatBounded(kLineCapacity, format, args);
  va_end(args);
  fw::CLock hold(state.lock);
  WriteLocked(state, text);
}

void RunLogFailure(const std::wstring& what, DWORD error) {
  wchar_t* message = nullptr;
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length && message ? std::wstring(message, length) : std::wstring();
  if (message) ::LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  if (text.empty())
    RunLog(L"%ls failed: system error %lu", what.c_str(), static_cast<unsigned long>(error));
  else
    RunLog(L"%ls failed: system error %lu (%ls)", what.c_str(), static_cast<unsigned long>(error), text.c_str());
}

void RunLogOutcome(const std::wstring& outcome) {
  CRunLogState& state = State();
  fw::CLock hold(state.lock);
  state.outcome = outcome;
}
