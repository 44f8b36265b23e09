// The one-file setup program: the package folder rides in this program's resources (a list of
// its files with their SHA-256 and the compressed files). Run, it unpacks the folder into a new
// folder under the user's temporary folder, checks every file against the list, runs the
// package's Application.exe there with this program's own command line, waits for it, removes
// the folder and ends with the program's exit code.
//
// Nothing of its own shows when all goes well. A damaged or foreign package ends with 1620 and
// runs nothing; a temporary folder that takes no files ends with 1603 and leaves nothing. Their
// messages are shown unless the command line asks for an unattended run (/quiet, /passive).
#include <windows.h>
#include <sddl.h>
#include <wincrypt.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "app/UnattendedOptions.h"
#include "bundle/BundleIndex.h"
#include "bundle/BundleResources.h"

namespace {

constexpr int kExitDamaged = 1620;  // the installer service's "package could not be opened"
constexpr int kExitFailed = 1603;   // its "fatal error during installation"

bool g_quiet = false;
std::wstring g_title = L"Setup";

// The window system's library is loaded only to say what went wrong: a run that goes well
// spends no time on it (the program it starts loads it for itself).
int Fail(int code, const std::wstring& text) {
  if (g_quiet) return code;
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return code;
  using MessageBoxFn = int(WINAPI*)(HWND, const wchar_t*, const wchar_t*, UINT);
  HMODULE user = ::LoadLibraryExW((std::wstring(folder) + L"\\user32.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const auto messageBox = user ? reinterpret_cast<MessageBoxFn>(reinterpret_cast<void*>(::GetProcAddress(user, "MessageBoxW"))) : nullptr;
  if (messageBox) messageBox(nullptr, text.c_str(), g_title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return code;
}

std::wstring SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = text ? text : L"";
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  std::wstring digits;
  do digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + error % 10));
  while (error /= 10);
  return message + L" (error " + digits + L")";
}

// The command line after this program's own name, exactly as given (with its leading blank),
// the way the C runtime finds argument 0.
const wchar_t* ArgumentsAfterProgram(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  return line;
}

// The program's own reading of /quiet and /passive: an unattended run shows no message.
bool AsksUnattended() {
  std::vector<std::wstring> args;
  for (int i = 0; __wargv && i < __argc; ++i) args.push_back(__wargv[i]);
  return ParseUnattendedSwitches(args).Unattended();
}

// SHA-256 through the system's cryptographic provider.
class CSha256 {
 public:
  explicit CSha256(HCRYPTPROV provider) {
    if (!provider || !::CryptCreateHash(provider, CALG_SHA_256, 0, 0, &m_hash)) m_hash = 0;
  }
  ~CSha256() {
    if (m_hash) ::CryptDestroyHash(m_hash);
  }
  CSha256(const CSha256&) = delete;
  CSha256& operator=(const CSha256&) = delete;
  bool Add(const void* data, size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    while (m_hash && size) {
      const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      if (!::CryptHashData(m_hash, bytes, piece, 0)) return false;
      bytes += piece;
      size -= piece;
    }
    return m_hash != 0;
  }
  bool Equals(const uint8_t expected[32]) {
    BYTE digest[32];
    DWORD length = sizeof(digest);
    if (!m_hash || !::CryptGetHashParam(m_hash, HP_HASHVAL, digest, &length, 0) || length != 32) return false;
    BYTE difference = 0;
    for (int i = 0; i < 32; ++i) difference |= static_cast<BYTE>(digest[i] ^ expected[i]);
    return difference == 0;
  }

 private:
  HCRYPTHASH m_hash = 0;
};

class CProvider {
 public:
  CProvider() {
    if (!::CryptAcquireContextW(&m_provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
      m_provider = 0;
  }
  ~CProvider() {
    if (m_provider) ::CryptReleaseContext(m_provider, 0);
  }
  CProvider(const CProvider&) = delete;
  CProvider& operator=(const CProvider&) = delete;
  HCRYPTPROV Get() const { return m_provider; }

 private:
  HCRYPTPROV m_provider = 0;
};

struct CResourceBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

CResourceBytes OwnResource(int id) {
  CResourceBytes bytes;
  HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(BUNDLE_RESOURCE_TYPE));
  HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
  if (loaded) {
    bytes.data = static_cast<const uint8_t*>(::LockResource(loaded));
    bytes.size = bytes.data ? ::SizeofResource(nullptr, found) : 0;
  }
  return bytes;
}

// Whether this program's file is as long as its own headers say: its sections and, once signed,
// its signature. A bundle cut inside its sections is refused by the system's loader; one cut
// in its last section or its signature starts, and is refused here.
bool WholeOnDisk() {
  const auto* base = reinterpret_cast<const uint8_t*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  uint64_t end = nt->OptionalHeader.SizeOfHeaders;
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const uint64_t sectionEnd = static_cast<uint64_t>(section->PointerToRawData) + section->SizeOfRawData;
    if (section->SizeOfRawData && sectionEnd > end) end = sectionEnd;
  }
  // The signature's directory entry holds a file offset, not an address.
  const IMAGE_DATA_DIRECTORY& signature = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY];
  if (signature.VirtualAddress && signature.Size) {
    const uint64_t signatureEnd = static_cast<uint64_t>(signature.VirtualAddress) + signature.Size;
    if (signatureEnd > end) end = signatureEnd;
  }
  std::vector<wchar_t> path(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return false;
  HANDLE file = ::CreateFileW(path.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  const bool sized = ::GetFileSizeEx(file, &size);
  ::CloseHandle(file);
  return sized && static_cast<uint64_t>(size.QuadPart) >= end;
}

// `last`: what cannot go now is left to the system to remove at the next start.
void RemoveContents(const std::wstring& folder, bool last) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      RemoveContents(path, last);
      if (!::RemoveDirectoryW(path.c_str()) && last) ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ::RemoveDirectoryW(path.c_str());  // a link: the link goes, never what it points to
    } else {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!::DeleteFileW(path.c_str()) && last) ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Removes a folder with everything in it. Files the program just let go of can stay locked a
// moment after its end, so each pass that leaves something is tried again for a while.
void RemoveTree(const std::wstring& folder) {
  constexpr int kAttempts = 60;  // 3 s
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    RemoveContents(folder, attempt == kAttempts);
    if (::RemoveDirectoryW(folder.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND ||
        ::GetLastError() == ERROR_PATH_NOT_FOUND)
      return;
    if (attempt == kAttempts) ::MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    else ::Sleep(50);
  }
}

// The unpacked folder: made new, removed again with all in it when this object goes. Only
// administrators (this program runs as one) and the system may change what is in it, so that
// no program of the user's changes a checked file before the package's program has read it.
class CWorkFolder {
 public:
  ~CWorkFolder() {
    if (!m_path.empty()) RemoveTree(m_path);
  }
  // The error when the folder cannot be made or already exists.
  DWORD Make(const std::wstring& path) {
    SECURITY_ATTRIBUTES security{sizeof(security), nullptr, FALSE};
    // Protected from the temporary folder's own rights; inherited by every file and folder made in it.
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;AU)",
                                                              SDDL_REVISION_1, &security.lpSecurityDescriptor, nullptr))
      return ::GetLastError();
    const bool made = ::CreateDirectoryW(path.c_str(), &security);
    const DWORD error = made ? ERROR_SUCCESS : ::GetLastError();
    ::LocalFree(security.lpSecurityDescriptor);
    if (made) m_path = path;
    return error;
  }
  const std::wstring& Path() const { return m_path; }

 private:
  std::wstring m_path;
};

// A folder name no one can guess beforehand: 128 bits from the system's generator.
bool RandomName(HCRYPTPROV provider, std::wstring& name) {
  BYTE random[16];
  if (!provider || !::CryptGenRandom(provider, sizeof(random), random)) return false;
  name = L"Setup-";
  for (BYTE b : random) {
    name.push_back(L"0123456789abcdef"[b >> 4]);
    name.push_back(L"0123456789abcdef"[b & 15]);
  }
  return true;
}

struct CUnpackError {
  int code = 0;  // 0: none
  std::wstring text;
};

CUnpackError Damaged(const std::wstring& what) {
  return {kExitDamaged, L"This setup program is damaged or incomplete (" + what +
                            L"). Nothing was installed. Download it again."};
}

CUnpackError CannotWrite(const std::wstring& folder, DWORD error) {
  std::wstring text = L"Setup cannot unpack its files into the temporary folder " + folder + L": " + SystemMessage(error);
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
    text += L"\n\nFree some space on that drive, or point the TEMP variable to another folder, and run setup again.";
  return {kExitFailed, text + L"\n\nNothing was installed."};
}

bool MakeParents(const std::wstring& root, const std::wstring& relative, DWORD& error) {
  for (size_t slash = relative.find(L'\\'); slash != std::wstring::npos; slash = relative.find(L'\\', slash + 1)) {
    const std::wstring folder = root + L"\\" + relative.substr(0, slash);
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      error = ::GetLastError();
      return false;
    }
  }
  return true;
}

bool WriteAll(HANDLE file, const uint8_t* data, size_t size, DWORD& error) {
  while (size) {
    DWORD wrote = 0;
    const DWORD piece = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    if (!::WriteFile(file, data, piece, &wrote, nullptr) || wrote == 0) {
      error = wrote == 0 && ::GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : ::GetLastError();
      return false;
    }
    data += wrote;
    size -= wrote;
  }
  return true;
}

// Inflates the stream into the folder's files, in the list's order, and checks each file's bytes
// against the list as they are written.
CUnpackError Unpack(const CBundleIndex& index, const CResourceBytes& payload, HCRYPTPROV provider, CWorkFolder& folder) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {kExitFailed, L"Setup is out of memory."};
  std::vector<uint8_t> buffer(1u << 16);
  const uint8_t* next = payload.data;
  size_t left = payload.size;
  CUnpackError result;
  bool ended = false;
  for (const CBundleFile& entry : index.files) {
    DWORD error = ERROR_SUCCESS;
    const std::wstring path = folder.Path() + L"\\" + entry.path;
    if (!MakeParents(folder.Path(), entry.path, error)) return inflateEnd(&stream), CannotWrite(folder.Path(), error);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return inflateEnd(&stream), CannotWrite(folder.Path(), ::GetLastError());
    CSha256 hash(provider);
    uint64_t want = entry.size;
    while (want && !result.code) {
      if (stream.avail_in == 0 && left) {
        stream.next_in = const_cast<Bytef*>(next);
        stream.avail_in = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
        next += stream.avail_in;
        left -= stream.avail_in;
      }
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(want < buffer.size() ? want : buffer.size());
      const int status = inflate(&stream, Z_NO_FLUSH);
      const size_t got = stream.next_out - buffer.data();
      if (status == Z_STREAM_END) ended = true;
      if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && got)) {
        result = Damaged(L"its files cannot be unpacked");
      } else if (got == 0) {
        result = Damaged(L"its files are cut short");
      } else if (!WriteAll(file, buffer.data(), got, error)) {
        result = CannotWrite(folder.Path(), error);
      } else {
        hash.Add(buffer.data(), got);
      }
      want -= got;
      if (ended && want && !result.code) result = Damaged(L"its files are cut short");
    }
    if (!::CloseHandle(file) && !result.code) result = CannotWrite(folder.Path(), ::GetLastError());
    if (!result.code && !hash.Equals(entry.sha256)) result = Damaged(entry.path + L" does not match the list of its files");
    if (result.code) break;
  }
  if (!result.code) {
    // Nothing may follow the last file.
    uint8_t extra = 0;
    stream.next_out = &extra;
    stream.avail_out = 1;
    if (!ended && (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.avail_out == 0))
      result = Damaged(L"its files do not end where its list says");
    else if (stream.avail_in || left)
      result = Damaged(L"its files do not end where its list says");
  }
  inflateEnd(&stream);
  return result;
}

int Run(const wchar_t* arguments) {
  if (!WholeOnDisk()) return Fail(kExitDamaged, Damaged(L"the file is cut short").text);
  const CResourceBytes list = OwnResource(BUNDLE_INDEX_ID);
  const CResourceBytes payload = OwnResource(BUNDLE_PAYLOAD_ID);
  CBundleIndex index;
  if (!ParseBundleIndex(list.data, list.size, index)) return Fail(kExitDamaged, Damaged(L"no list of its files").text);
  if (!index.title.empty()) g_title = index.title + L" Setup";
  bool listsProgram = false;
  for (const CBundleFile& file : index.files) listsProgram = listsProgram || !lstrcmpiW(file.path.c_str(), BUNDLE_PROGRAM);
  if (!listsProgram) return Fail(kExitDamaged, Damaged(L"its list names no Application.exe").text);

  CProvider provider;
  if (!provider.Get()) return Fail(kExitFailed, L"Setup cannot use the system's cryptographic provider: " + SystemMessage(::GetLastError()));
  // The whole stream first: a changed, cut or foreign payload is refused before a file is made.
  CSha256 whole(provider.Get());
  if (payload.size != index.payloadSize || !whole.Add(payload.data, payload.size) || !whole.Equals(index.payloadSha256))
    return Fail(kExitDamaged, Damaged(L"its files do not match their list").text);

  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return Fail(kExitFailed, CannotWrite(L"(none)", ::GetLastError()).text);
  std::wstring name;
  if (!RandomName(provider.Get(), name)) return Fail(kExitFailed, L"Setup cannot make a folder name: " + SystemMessage(::GetLastError()));
  CWorkFolder folder;
  const std::wstring path = std::wstring(temp) + name;
  if (const DWORD error = folder.Make(path)) return Fail(kExitFailed, CannotWrite(temp, error).text);

  const CUnpackError problem = Unpack(index, payload, provider.Get(), folder);
  if (problem.code) return Fail(problem.code, problem.text);

  // The program's own command line: its quoted path, then ours as it was given.
  const std::wstring program = path + L"\\" + BUNDLE_PROGRAM;
  std::wstring line = L"\"" + program + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return Fail(kExitFailed, L"Setup cannot start " + program + L": " + SystemMessage(::GetLastError()));
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = kExitFailed;
  if (!::GetExitCodeProcess(process.hProcess, &code)) code = kExitFailed;
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // Loaded from a download folder: libraries come from the system folder only.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  if (auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
          ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  ::SetDllDirectoryW(L"");
  const wchar_t* arguments = ArgumentsAfterProgram(::GetCommandLineW());
  g_quiet = AsksUnattended();
  return Run(arguments);
}
