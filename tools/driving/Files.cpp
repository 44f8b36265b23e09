/*
 * Converts host paths to Wine Z: paths and reads, writes, copies, deletes and lists files through
 * scoped Win32 handles. The recursive CopyTree, DeleteTree and ListInto all go through one folder
 * walker, ForEachEntry, which skips "." and ".." and calls itself again for each subfolder.
 * CopyTree creates the target folder before filling it, and DeleteTree empties a folder before
 * removing it.
 */
#include <shlobj.h>

#include <algorithm>

#include "Driving.h"

namespace drive {

std::wstring FromUnixPath(const char* path) {
  // Only an absolute host path gets the drive prefix: "/work/x" becomes "Z:\work\x", while "a/b"
  // becomes "a\b".
  std::wstring result = path[0] == '/' ? L"Z:" : L"";
  // Each byte is widened alone, through unsigned char so that bytes above 127 do not sign-extend;
  // a multibyte UTF-8 character therefore becomes one wchar_t per byte.
  for (const char* p = path; *p; ++p) result += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return result;
}

std::wstring AsFolder(std::wstring path) {
  // An empty path stays empty instead of becoming "\".
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  // When GetTempPathW fails, the zeroed buffer gives an empty string.
  return temp;
}

std::wstring ProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path);
  // When the lookup fails, the zeroed buffer gives an empty string.
  return path;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFile(const std::wstring& path, size_t limit) {
  // With all three share modes, a file that another process still holds open for writing or
  // deleting can still be read.
  fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char chunk[4096];
  DWORD read = 0;
  // The loop stops at the limit, at end of file (read is 0) or on a read error, and the last chunk
  // is cut to fit: with a limit of 5000, the second 4096-byte chunk adds only 904 bytes.
  while (bytes.size() < limit && ::ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0)
    bytes.append(chunk, std::min<size_t>(read, limit - bytes.size()));
  return bytes;
}

bool WriteFile(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates any existing file, and no other handle may share it while it is
  // written.
  fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // A short write counts as a failure, just as a failed open or write does.
  return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

namespace {

// Calls `visit` for every entry of `dir` but "." and "..".
bool ForEachEntry(const std::wstring& dir, const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
  WIN32_FIND_DATAW data;
  // A missing or unlistable folder returns false without a single visit.
  fw::CFindHandle find(::FindFirstFileW((dir + L"\\*").c_str(), &data));
  if (!find) return false;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") visit(data);
  } while (::FindNextFileW(find.Get(), &data));
  return true;
}

bool IsFolder(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

void ListInto(const std::wstring& dir, const std::wstring& prefix, std::vector<CFileEntry>* out) {
  ForEachEntry(dir, [&](const WIN32_FIND_DATAW& data) {
    if (IsFolder(data))
      ListInto(dir + L"\\" + data.cFileName, prefix + data.cFileName + L"\\", out);
    else
      out->push_back({prefix + data.cFileName, (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
  });
}

}  // namespace

bool CopyTree(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  bool ok = true;
  const bool listed = ForEachEntry(from, [&](const WIN32_FIND_DATAW& data) {
    const std::wstring source = from + L"\\" + data.cFileName, target = to + L"\\" + data.cFileName;
    // The call comes before "&& ok", so one failed entry does not stop the copying of the rest; an
    // existing target file is overwritten.
    ok = (IsFolder(data) ? CopyTree(source, target) : ::CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE) && ok;
  });
  // The result is false when the source could not be listed or any entry failed.
  return listed && ok;
}

bool DeleteTree(const std::wstring& dir) {
  ForEachEntry(dir, [&](const WIN32_FIND_DATAW& data) {
    const std::wstring path = dir + L"\\" + data.cFileName;
    if (IsFolder(data))
      DeleteTree(path);
    else
      ::DeleteFileW(path.c_str());
  });
  // Only this final removal decides the result, and it fails while anything that could not be
  // deleted is still inside.
  return ::RemoveDirectoryW(dir.c_str()) != FALSE;
}

std::vector<CFileEntry> ListFiles(const std::wstring& dir) {
  std::vector<CFileEntry> files;
  // Entries come out relative to `dir`, joined with backslashes, such as "sub\a.txt".
  ListInto(dir, L"", &files);
  return files;
}

std::string Utf8(const std::wstring& text) {
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  // The first call only measures the output; an empty text or a failed conversion gives an empty
  // string, and the explicit length keeps a terminator out of the count.
  std::string out(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace drive
