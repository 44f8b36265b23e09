#include "app/RunLogText.h"

#include <cstdio>

namespace runlog {

namespace {

// Room for the title in any temporary folder's path; the extension comes on top.
constexpr std::size_t kTitleChars = 120;

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::wstring LogFileName(const std::wstring& setupTitle) {
  std::wstring name = setupTitle.substr(0, kTitleChars);
  // A high surrogate left alone by the cut would make the name unreadable.
  if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  for (wchar_t& c : name) {
    if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
        c == L'>' || c == L'|')
      c = L'_';
  }
  // A trailing dot or space is dropped by the file system, which would change the name.
  for (std::size_t end = name.size(); end > 0 && (name[end - 1] == L'.' || name[end - 1] == L' ');) name[--end] = L'_';
  if (name.empty()) name = L"_";
  return name + L".log";
}

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        char32_t low = static_cast<char32_t>(text[i + 1]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
      }
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    } else if (c > 0x10FFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string FormatLine(const Stamp& stamp, const std::wstring& text) {
  char head[40];
  std::snprintf(head, sizeof(head), "%04d-%02d-%02d %02d:%02d:%02d.%03d ", stamp.year, stamp.month, stamp.day,
                stamp.hour, stamp.minute, stamp.second, stamp.millisecond);
  std::wstring flat = text;
  for (wchar_t& c : flat)
    if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) c = L' ';
  return head + ToUtf8(flat) + "\r\n";
}

std::string Budget::Admit(const std::string& line, const Stamp& stamp) {
  if (m_full) return std::string();
  const std::string notice = FormatLine(stamp, L"log full: the rest of this run is left out");
  // The notice always keeps its room, so the log never passes the limit.
  if (m_used + line.size() + notice.size() <= m_limit) {
    m_used += line.size();
    return line;
  }
  m_full = true;
  if (m_used + notice.size() > m_limit) return std::string();
  m_used += notice.size();
  return notice;
}

}  // namespace runlog
