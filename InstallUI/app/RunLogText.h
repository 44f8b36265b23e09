// The text of the program's own log: its file name, its lines and its size bound. Platform-free.
#pragma once

#include <cstddef>
#include <string>

namespace runlog {

// The log's file name for a setup title: "<title>.log", with every character a file name
// cannot hold made '_' and the title cut to a length any temporary folder takes.
std::wstring LogFileName(const std::wstring& setupTitle);

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string ToUtf8(const std::wstring& text);

// Local time of a line, to the millisecond.
struct Stamp {
  int year, month, day, hour, minute, second, millisecond;
};

// "YYYY-MM-DD hh:mm:ss.mmm <text>" and CR LF, in UTF-8. Line breaks, tabs and other control
// characters inside the text become spaces, so each entry stays one line.
std::string FormatLine(const Stamp& stamp, const std::wstring& text);

// Keeps the log below a size: lines are admitted while they fit; the first line that does not
// is replaced by one notice that the rest was left out, and nothing follows it.
class Budget {
 public:
  explicit Budget(std::size_t limitBytes) : m_limit(limitBytes) {}
  // The bytes to write for `line` (the line, the notice, or nothing) and counts them.
  std::string Admit(const std::string& line, const Stamp& stamp);
  std::size_t Used() const { return m_used; }

 private:
  std::size_t m_limit;
  std::size_t m_used = 0;
  bool m_full = false;
};

// The most a run's log grows to.
constexpr std::size_t kLogLimitBytes = 512 * 1024;

}  // namespace runlog
