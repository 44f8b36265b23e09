/*
 * Writes and reads the byte form of a bundle's file list. The layout is an 8-byte mark, the title,
 * the stream's 64-bit size and 32-byte hash, and a 32-bit file count, followed by each file's
 * path, 64-bit size and 32-byte hash. Numbers are little-endian, and a text is a 16-bit length
 * followed by that many UTF-16 units. WriteBundleIndex emits exactly this layout. ParseBundleIndex
 * reads it back through CReader, which fails any read past the end, and then enforces the path,
 * duplicate and size budgets.
 */
#include "bundle/BundleIndex.h"

#include <algorithm>
#include <unordered_set>

namespace {

// "IUBX", format 1.
const uint8_t kMark[8] = {'I', 'U', 'B', 'X', 1, 0, 0, 0};

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void Put64(std::vector<uint8_t>& out, uint64_t value) {
  Put32(out, static_cast<uint32_t>(value));
  Put32(out, static_cast<uint32_t>(value >> 32));
}
// The length takes 16 bits, and the parser accepts no text longer than BUNDLE_MAX_PATH or
// BUNDLE_MAX_TITLE.
void PutText(std::vector<uint8_t>& out, const std::wstring& text) {
  Put16(out, static_cast<uint32_t>(text.size()));
  for (wchar_t c : text) Put16(out, static_cast<uint16_t>(c));
}

// Reads forward through the list; every read is checked against what is left.
class CReader {
 public:
  CReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
  bool Bytes(uint8_t* out, size_t count) {
    if (count > m_left) return false;
    std::copy(m_data, m_data + count, out);
    m_data += count;
    m_left -= count;
    return true;
  }
  bool U16(uint32_t& value) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    value = b[0] | (b[1] << 8);
    return true;
  }
  bool U32(uint32_t& value) {
    uint32_t low = 0, high = 0;
    if (!U16(low) || !U16(high)) return false;
    value = low | (high << 16);
    return true;
  }
  bool U64(uint64_t& value) {
    uint32_t low = 0, high = 0;
    if (!U32(low) || !U32(high)) return false;
    value = low | (static_cast<uint64_t>(high) << 32);
    return true;
  }
  bool Text(std::wstring& text, size_t limit) {
    uint32_t length = 0;
    // All 2 * length bytes are checked against what is left before any character is read. The U16
    // calls below therefore cannot run out, and their results need no check.
    if (!U16(length) || length > limit || length * 2u > m_left) return false;
    text.clear();
    for (uint32_t i = 0; i < length; ++i) {
      uint32_t c = 0;
      U16(c);
      text.push_back(static_cast<wchar_t>(c));
    }
    return true;
  }
  size_t Left() const { return m_left; }

 private:
  const uint8_t* m_data;
  size_t m_left;
};

// Only ASCII letters are folded, so "skin\\A.ico" and "SKIN\\a.ico" count as one path, while other
// letters are compared as they are.
std::wstring Folded(const std::wstring& path) {
  std::wstring folded = path;
  for (wchar_t& c : folded)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return folded;
}

}  // namespace

uint64_t CBundleIndex::TotalSize() const {
  uint64_t total = 0;
  for (const CBundleFile& file : files) total += file.size;
  return total;
}

bool IsSafeBundlePath(const std::wstring& path) {
  if (path.empty() || path.size() > BUNDLE_MAX_PATH) return false;
  size_t start = 0;
  // A leading, trailing or doubled backslash yields an empty part and is refused, and ':' is
  // refused, so a path has no drive. Example: "Skin\\main.ico" checks "Skin" then "main.ico", and
  // the loop ends when start reaches size + 1.
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring part = path.substr(start, end - start);
    if (part.empty() || part == L"." || part == L"..") return false;
    // Windows drops a trailing dot or blank, which would make two names one.
    if (part.back() == L'.' || part.back() == L' ') return false;
    for (wchar_t c : part)
      if (c < 0x20 || std::wstring(L"<>:\"/|?*").find(c) != std::wstring::npos) return false;
    start = end + 1;
  }
  return true;
}

std::vector<uint8_t> WriteBundleIndex(const CBundleIndex& index) {
  std::vector<uint8_t> out(kMark, kMark + sizeof(kMark));
  PutText(out, index.title);
  Put64(out, index.payloadSize);
  out.insert(out.end(), index.payloadSha256, index.payloadSha256 + 32);
  Put32(out, static_cast<uint32_t>(index.files.size()));
  for (const CBundleFile& file : index.files) {
    PutText(out, file.path);
    Put64(out, file.size);
    out.insert(out.end(), file.sha256, file.sha256 + 32);
  }
  return out;
}

bool ParseBundleIndex(const uint8_t* data, size_t size, CBundleIndex& index) {
  // Reset first, but a failed parse can leave the index partly filled, so callers use it only when
  // true is returned.
  index = CBundleIndex();
  if (!data) return false;
  CReader reader(data, size);
  uint8_t mark[sizeof(kMark)];
  if (!reader.Bytes(mark, sizeof(mark)) || !std::equal(mark, mark + sizeof(mark), kMark)) return false;
  uint32_t count = 0;
  if (!reader.Text(index.title, BUNDLE_MAX_TITLE) || !reader.U64(index.payloadSize) ||
      !reader.Bytes(index.payloadSha256, 32) || !reader.U32(count) || count == 0 || count > BUNDLE_MAX_FILES)
    return false;
  // The compressed stream is never larger than its budget plus zlib's worst case.
  if (index.payloadSize == 0 || index.payloadSize > BUNDLE_MAX_TOTAL + BUNDLE_MAX_TOTAL / 512 + 4096) return false;
  std::unordered_set<std::wstring> seen;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    CBundleFile file;
    if (!reader.Text(file.path, BUNDLE_MAX_PATH) || !reader.U64(file.size) || !reader.Bytes(file.sha256, 32))
      return false;
    // The check is written as a subtraction so the sum cannot overflow. With it, total never
    // passes BUNDLE_MAX_TOTAL, which also bounds TotalSize after a successful parse.
    if (!IsSafeBundlePath(file.path) || file.size > BUNDLE_MAX_TOTAL - total) return false;
    if (!seen.insert(Folded(file.path)).second) return false;
    total += file.size;
    index.files.push_back(file);
  }
  // A file and a folder of one name cannot both be made.
  for (const CBundleFile& file : index.files) {
    const std::wstring folded = Folded(file.path);
    // Each folder prefix of every path is looked up among the folded file paths. For example,
    // "Skin\\main.ico" is refused when a file "skin" is also listed.
    for (size_t slash = folded.find(L'\\'); slash != std::wstring::npos; slash = folded.find(L'\\', slash + 1))
      if (seen.count(folded.substr(0, slash))) return false;
  }
  return reader.Left() == 0;
}
