/*
 * Builds a single executable from a package folder. Every file below the folder is read in
 * case-insensitive path order, hashed with SHA-256 and appended to one stream, which is then
 * deflated and hashed again. The index of paths, sizes and hashes, the compressed payload and a
 * version record are then written as resources into a copy of the starter. The version record is
 * built from the program's version and from the company and product settings. The icon from
 * Skin\main.ico goes in too when that file parses as an icon file. After the resources are
 * committed, the image checksum is rewritten; any failure leaves one finding and deletes the
 * output.
 */
#include "kit/PackageBundle.h"

#include <windows.h>
#include <imagehlp.h>
#include <wincrypt.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/ApplicationApp.h"
#include "app/SettingKeys.h"
#include "bundle/BundleIndex.h"
#include "bundle/BundleResources.h"
#include "framework/Format.h"
#include "framework/Handles.h"
#include "kit/PackageCheck.h"

namespace {

const wchar_t kBundle[] = L"(bundle)";

// Hashes through CryptoAPI with a verify-only context, which needs no key container. Empty input
// skips CryptHashData and yields the hash of no bytes. Returns true only when all 32 digest bytes
// were written.
bool Sha256(const std::vector<unsigned char>& bytes, uint8_t digest[32]) {
  HCRYPTPROV provider = 0;
  if (!::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) return false;
  HCRYPTHASH hash = 0;
  DWORD length = 32;
  const bool done = ::CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
                    (bytes.empty() || ::CryptHashData(hash, bytes.data(), static_cast<DWORD>(bytes.size()), 0)) &&
                    ::CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0) && length == 32;
  if (hash) ::CryptDestroyHash(hash);
  ::CryptReleaseContext(provider, 0);
  return done;
}

// Every file below `folder`, as relative paths; `skip` (the bundle being written) left out.
void ListFiles(const std::wstring& folder, const std::wstring& relative, const std::wstring& skip,
               std::vector<std::wstring>& files) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + relative + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A directory that is a reparse point (a junction or link) is not entered, so a link back up
      // the tree cannot make the recursion endless.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ListFiles(folder, relative + name + L"\\", skip, files);
    } else if (lstrcmpiW((folder + relative + name).c_str(), skip.c_str()) != 0) {
      // Reached only when the full path differs from the output's, ignoring case. So the bundle
      // never lists itself, even when it is written inside the package folder.
      files.push_back(relative + name);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The order of the stream: by path, letters in any case alike, so that the bytes do not depend
// on the order a file system lists them in.
bool PathBefore(const std::wstring& a, const std::wstring& b) {
  std::wstring x = a, y = b;
  for (wchar_t& c : x) c = static_cast<wchar_t>(towupper(c));
  for (wchar_t& c : y) c = static_cast<wchar_t>(towupper(c));
  // When the upper-case forms are equal, a plain comparison decides, so "A.txt" sorts before
  // "a.txt" and the order stays strict for std::sort.
  return x != y ? x < y : a < b;
}

bool Deflate(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
  z_stream stream{};
  // Uses level 9, a 15-bit window with the zlib header, and memory level 9. deflateBound sizes the
  // output so that one Z_FINISH call takes all the input, and anything short of Z_STREAM_END
  // counts as failure.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&stream, static_cast<uLong>(in.size())));
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  // total_out trims the bound-sized buffer down to the compressed bytes.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return done;
}

// A node of a version record: length, value length, type, key, then the value and the children,
// each on a 32-bit boundary.
class CVersionNode {
 public:
  // `text` sets the header's type word: 1 for a text value, 0 for a binary one.
  CVersionNode(const std::wstring& key, bool text) : m_key(key), m_text(text) {}
  // `bytes` is the raw size of the value, and `length` is what the header records: characters for
  // text, bytes for binary.
  void Value(const void* data, size_t bytes, size_t length) {
    m_value.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    m_valueLength = length;
  }
  // A text counts its terminating zero, so "Setup" gives 12 bytes and a value length of 6.
  void Text(const std::wstring& text) { Value(text.c_str(), (text.size() + 1) * 2, text.size() + 1); }
  // Children arrive already serialised, so a tree is built from the leaves upward.
  void Add(const std::vector<uint8_t>& child) { m_children.push_back(child); }
  // Six header bytes are reserved first and filled last, once the total length is known. The key,
  // the value and each child each start on a 4-byte boundary, and no padding follows the last
  // child.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(6);
    Append(out, m_key.c_str(), (m_key.size() + 1) * 2);
    Pad(out);
    out.insert(out.end(), m_value.begin(), m_value.end());
    for (const std::vector<uint8_t>& child : m_children) {
      Pad(out);
      out.insert(out.end(), child.begin(), child.end());
    }
    const uint16_t header[3] = {static_cast<uint16_t>(out.size()), static_cast<uint16_t>(m_valueLength),
                                static_cast<uint16_t>(m_text ? 1 : 0)};
    std::memcpy(out.data(), header, sizeof(header));
    return out;
  }

 private:
  static void Append(std::vector<uint8_t>& out, const void* data, size_t bytes) {
    out.insert(out.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
  }
  static void Pad(std::vector<uint8_t>& out) {
    while (out.size() % 4) out.push_back(0);
  }
  std::wstring m_key;
  bool m_text;
  std::vector<uint8_t> m_value;
  size_t m_valueLength = 0;
  std::vector<std::vector<uint8_t>> m_children;
};

// The program's own version numbers (its fixed version record), else 1.0.0.0.
VS_FIXEDFILEINFO ProgramVersion(const std::wstring& program) {
  VS_FIXEDFILEINFO fixed{};
  // 0x10000 is version 1 in the high word and 0 in the low word. The program's own block replaces
  // these defaults only when the system returns a complete fixed block.
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = 0x10000;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
  std::vector<uint8_t> record(size);
  VS_FIXEDFILEINFO* found = nullptr;
  UINT length = 0;
  if (size && ::GetFileVersionInfoW(program.c_str(), 0, size, record.data()) &&
      ::VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&found), &length) && length >= sizeof(fixed))
    fixed = *found;
  return fixed;
}

// Builds a VS_VERSIONINFO tree. It holds the fixed block, with the program's product version as
// both file and product version, one US-English Unicode string table, and a Translation value
// naming the same language and code page.
std::vector<uint8_t> VersionRecord(const VS_FIXEDFILEINFO& program, const std::wstring& company,
                                   const std::wstring& product, const std::wstring& fileName) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = program.dwProductVersionMS;
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = program.dwProductVersionLS;
  fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  fixed.dwFileOS = VOS_NT_WINDOWS32;
  fixed.dwFileType = VFT_APP;
  const std::wstring version = fw::Format(L"%u.%u.%u.%u", HIWORD(fixed.dwProductVersionMS), LOWORD(fixed.dwProductVersionMS),
                                          HIWORD(fixed.dwProductVersionLS), LOWORD(fixed.dwProductVersionLS));
  const std::pair<const wchar_t*, std::wstring> strings[] = {
      {L"CompanyName", company},       {L"FileDescription", product + L" Setup"},
      {L"FileVersion", version},       {L"InternalName", L"Setup"},
      {L"OriginalFilename", fileName}, {L"ProductName", product},
      {L"ProductVersion", version},
  };
  CVersionNode table(L"040904b0", true);
  for (const auto& entry : strings) {
    CVersionNode string(entry.first, true);
    string.Text(entry.second);
    table.Add(string.Bytes());
  }
  CVersionNode stringInfo(L"StringFileInfo", true);
  stringInfo.Add(table.Bytes());
  // Puts language 0x0409 in the low word and code page 1200 (UTF-16) in the high word, matching
  // the "040904b0" table name.
  const DWORD translation = MAKELONG(0x0409, 1200);
  CVersionNode var(L"Translation", false);
  var.Value(&translation, sizeof(translation), sizeof(translation));
  CVersionNode varInfo(L"VarFileInfo", true);
  varInfo.Add(var.Bytes());
  CVersionNode root(L"VS_VERSION_INFO", false);
  root.Value(&fixed, sizeof(fixed), sizeof(fixed));
  root.Add(stringInfo.Bytes());
  root.Add(varInfo.Bytes());
  return root.Bytes();
}

#pragma pack(push, 2)
// With 2-byte packing this is the 14-byte icon group entry. The .ico directory entry shares its
// first 12 bytes, then has a 4-byte offset where this entry has the resource id.
struct CIconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The images of an .ico file as icon resources 1..n and their group. False for a file that is
// not one (the checker has already said so).
bool IconResources(const std::vector<unsigned char>& ico, std::vector<std::vector<uint8_t>>& images,
                   std::vector<uint8_t>& group) {
  // An icon file starts with a zero reserved word, type 1 and an image count, and a 16-byte
  // directory entry follows for each image.
  if (ico.size() < 6 || ico[0] || ico[1] || ico[2] != 1 || ico[3]) return false;
  const size_t count = ico[4] | (ico[5] << 8);
  if (count == 0 || ico.size() < 6 + 16 * count) return false;
  // The group reuses the file's 6-byte header, count included.
  group.assign(ico.begin(), ico.begin() + 6);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* entry = &ico[6 + 16 * i];
    DWORD bytes = 0, offset = 0;
    std::memcpy(&bytes, entry + 8, 4);
    std::memcpy(&offset, entry + 12, 4);
    // Ordered so that no sum can overflow: the offset is tested first, then the size against the
    // bytes left after it. An empty image is refused.
    if (offset > ico.size() || bytes > ico.size() - offset || bytes == 0) return false;
    images.emplace_back(ico.begin() + offset, ico.begin() + offset + bytes);
    CIconGroupEntry item{};
    std::memcpy(&item, entry, 12);
    // Image i becomes icon resource i+1, matching the ids BundlePackage writes.
    item.id = static_cast<WORD>(i + 1);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&item);
    group.insert(group.end(), raw, raw + sizeof(item));
  }
  return true;
}

// Reads a setting through theApp, falling back to its built-in default. A key that is not among
// KnownSettingKeys gives an empty string.
std::wstring Setting(const wchar_t* key) {
  for (const SettingKey& known : KnownSettingKeys())
    if (!lstrcmpW(known.key, key)) return theApp.ReadSetting(known.section, known.key, known.builtIn);
  return std::wstring();
}

// The image's checksum in its header, as the system computes it (and as a signing tool leaves
// it when the signature is taken off again): a signed release with its signature removed is
// then the bundle byte for byte.
bool WriteChecksum(const std::wstring& path) {
  // MapFileAndCheckSumW computes the checksum over the whole file without changing it, and only
  // the computed value is written back.
  DWORD stored = 0, computed = 0;
  if (::MapFileAndCheckSumW(path.c_str(), &stored, &computed) != CHECKSUM_SUCCESS) return false;
  // Share mode 0 opens the file exclusively while the header is patched.
  fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  LONG header = 0;
  DWORD done = 0;
  if (!file || ::SetFilePointer(file.Get(), 0x3C, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !::ReadFile(file.Get(), &header, sizeof(header), &done, nullptr) || done != sizeof(header))
    return false;
  // The signature, the file header (20 bytes), then the optional header's checksum at 64.
  return ::SetFilePointer(file.Get(), header + 4 + 20 + 64, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         ::WriteFile(file.Get(), &computed, sizeof(computed), &done, nullptr) && done == sizeof(computed);
}

std::wstring StarterPath() {
  wchar_t self[MAX_PATH * 2] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  std::wstring path(self, length);
  // The starter is looked for in this program's own folder. With no backslash in the path, npos +
  // 1 is 0 and the bare name is used.
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"BundleStarter.exe";
}

}  // namespace

bool BundlePackage(const std::wstring& folder, const std::wstring& output, CFindings& findings) {
  std::vector<std::wstring> paths;
  ListFiles(folder, L"", output, paths);
  // Sorting before anything is read fixes the order of the files in both the index and the stream.
  std::sort(paths.begin(), paths.end(), PathBefore);
  if (!FileExists(folder + BUNDLE_PROGRAM)) {
    findings.Error(BUNDLE_PROGRAM, 0, L"missing", L"no bundle is made: it would have no program to run");
    return false;
  }
  if (paths.size() > BUNDLE_MAX_FILES) {
    findings.Error(kBundle, 0, fw::Format(L"the package holds %u files, more than a bundle takes (%u)",
                                          static_cast<unsigned>(paths.size()), static_cast<unsigned>(BUNDLE_MAX_FILES)),
                   L"no bundle is made");
    return false;
  }
  // theApp is pointed at the package folder before any setting is read through it below.
  theApp.m_strExeDir = folder;
  CBundleIndex index;
  index.title = Setting(L"register_product");
  std::vector<unsigned char> stream;
  for (const std::wstring& path : paths) {
    CBundleFile file;
    file.path = path;
    std::vector<unsigned char> bytes;
    if (!IsSafeBundlePath(path)) {
      findings.Error(path, 0, L"a path a bundle cannot carry (too long, or a name Windows changes)", L"no bundle is made");
      return false;
    }
    // ReadWholeFile stops at about 64 MB, so a file that reaches that size may be cut short and is
    // refused.
    if (!ReadWholeFile(folder + path, bytes) || bytes.size() >= (64u << 20) || !Sha256(bytes, file.sha256)) {
      findings.Error(path, 0, L"cannot be read whole (a bundle takes files of up to 64 MB)", L"no bundle is made");
      return false;
    }
    // The limit is tested before the bytes are appended, so the stream never grows past
    // BUNDLE_MAX_TOTAL.
    if (stream.size() + bytes.size() > BUNDLE_MAX_TOTAL) {
      findings.Error(kBundle, 0, L"the package is larger than a bundle takes (1 GB)", L"no bundle is made");
      return false;
    }
    file.size = bytes.size();
    // Files follow one another in the stream in index order, each taking as many bytes as its
    // recorded size.
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    index.files.push_back(file);
  }
  std::vector<unsigned char> payload;
  if (!Deflate(stream, payload) || !Sha256(payload, index.payloadSha256)) {
    findings.Error(kBundle, 0, L"the package cannot be compressed (out of memory?)", L"no bundle is made");
    return false;
  }
  // WriteBundleIndex runs only at this point, because the index carries the payload's size and
  // hash.
  index.payloadSize = payload.size();
  const std::vector<uint8_t> list = WriteBundleIndex(index);

  std::vector<std::vector<uint8_t>> icons;
  std::vector<uint8_t> group;
  std::vector<unsigned char> ico;
  // A missing or malformed icon only means that no icon resources are written. It is not a
  // failure.
  const bool hasIcon = ReadWholeFile(folder + L"Skin\\main.ico", ico) && IconResources(ico, icons, group);
  // Takes the file name after the last slash or backslash. With neither present, npos + 1 is 0 and
  // the whole output path is used.
  const std::wstring name = output.substr(output.find_last_of(L"\\/") + 1);
  const std::vector<uint8_t> version =
      VersionRecord(ProgramVersion(folder + BUNDLE_PROGRAM), Setting(L"register_company"), Setting(L"register_product"), name);

  const std::wstring starter = StarterPath();
  // FALSE lets an existing output file be overwritten.
  if (!::CopyFileW(starter.c_str(), output.c_str(), FALSE)) {
    findings.Error(output, 0, fw::Format(L"cannot be written from %ls (error %lu)", starter.c_str(), ::GetLastError()),
                   L"no bundle is made");
    return false;
  }
  // The system's own resource writer: the package becomes part of the image, covered by a
  // signature made afterwards.
  const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  HANDLE update = ::BeginUpdateResourceW(output.c_str(), FALSE);
  // put fails at once when BeginUpdateResourceW returned null, so every later write is skipped.
  auto put = [&](int type, int id, const std::vector<uint8_t>& bytes) {
    return update && ::UpdateResourceW(update, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id), neutral,
                                       const_cast<uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  };
  // Short-circuiting stops at the first failed write. The icon images go in as ids 1..n before the
  // group that names them.
  bool written = put(BUNDLE_RESOURCE_TYPE, BUNDLE_INDEX_ID, list) && put(BUNDLE_RESOURCE_TYPE, BUNDLE_PAYLOAD_ID, payload) &&
                 put(16 /* RT_VERSION */, 1, version);
  for (size_t i = 0; written && hasIcon && i < icons.size(); ++i) written = put(3 /* RT_ICON */, static_cast<int>(i + 1), icons[i]);
  if (written && hasIcon) written = put(14 /* RT_GROUP_ICON */, 1, group);
  // The error is taken before EndUpdateResourceW runs, since that call can change the last error.
  const DWORD error = written ? ERROR_SUCCESS : ::GetLastError();
  // Passing !written discards every queued change after a failure, and the plain starter copy is
  // then deleted below.
  if (update && !::EndUpdateResourceW(update, !written)) written = false;
  // The checksum is rewritten only after the resources are committed, because writing them changes
  // the image.
  if (written && !WriteChecksum(output)) written = false;
  if (!written) {
    findings.Error(output, 0, fw::Format(L"the package cannot be put into its resources (error %lu)", error),
                   L"no bundle is made");
    ::DeleteFileW(output.c_str());
    return false;
  }
  return true;
}
