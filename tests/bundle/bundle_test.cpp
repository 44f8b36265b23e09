// The demo package as one signed setup program (made by make_bundles.sh), run like a user and
// like a deployment tool: the wizard installs and removes through it, /quiet hands back the
// program's exit code, and every run leaves the temporary folder as it found it. A bundle that
// is changed, cut or carries another bundle's package is refused with 1620 and runs nothing; a
// temporary folder that takes no files gives 1603 and keeps nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driving.h"
#include "Walk.h"
#include "bundle/BundleResources.h"

namespace {

constexpr DWORD kRunTimeout = 60000;
constexpr DWORD kDamaged = 1620, kFailed = 1603;

std::wstring Work() { return drive::AsFolder(drive::FromUnixPath(BUNDLE_WORK_DIR)); }
std::wstring Package() { return Work() + L"package\\"; }
std::wstring SignedBundle() { return Work() + L"Setup.exe"; }
std::wstring UnsignedBundle() { return Work() + L"Setup-unsigned.exe"; }

// The folders bundles unpack into, in `temp`.
std::vector<std::wstring> Unpacked(const std::wstring& temp) {
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW((temp + L"Setup-*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do found.push_back(entry.cFileName);
  while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return found;
}

// The program's own log: written by every run of Application.exe, so its absence says that
// none ran.
std::wstring ProgramLog(const std::wstring& temp) { return temp + L"Morva_KorbiNet_Setup.log"; }

// Runs `exe` with `arguments` to its end; the exit code, or ~0 when it did not start or end.
DWORD RunToEnd(const std::wstring& exe, const std::wstring& arguments) {
  drive::CProcess run;
  DWORD code = ~0u;
  if (!run.Start(exe, arguments, Work())) return code;
  if (!run.WaitForExit(kRunTimeout, &code)) run.Kill();
  return code;
}

// Sets TEMP and TMP for the programs a test starts, and puts them back.
class CScopedTemp {
 public:
  explicit CScopedTemp(const std::wstring& folder) {
    for (int i = 0; i < 2; ++i) {
      wchar_t old[MAX_PATH * 2] = {};
      m_had[i] = ::GetEnvironmentVariableW(kNames[i], old, MAX_PATH * 2) > 0;
      m_old[i] = old;
      ::SetEnvironmentVariableW(kNames[i], folder.c_str());
    }
  }
  ~CScopedTemp() {
    for (int i = 0; i < 2; ++i) ::SetEnvironmentVariableW(kNames[i], m_had[i] ? m_old[i].c_str() : nullptr);
  }
  CScopedTemp(const CScopedTemp&) = delete;
  CScopedTemp& operator=(const CScopedTemp&) = delete;

 private:
  static constexpr const wchar_t* kNames[2] = {L"TMP", L"TEMP"};
  bool m_had[2] = {};
  std::wstring m_old[2];
};

// A resource of a bundle as bytes, and where it lies in the file.
bool FindResourceBytes(const std::wstring& exe, int id, std::string* bytes, size_t* offset) {
  HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(BUNDLE_RESOURCE_TYPE));
  const auto* data = found ? static_cast<const char*>(::LockResource(::LoadResource(module, found))) : nullptr;
  if (data) {
    if (bytes) bytes->assign(data, ::SizeofResource(module, found));
    const auto* base = reinterpret_cast<const char*>(reinterpret_cast<ULONG_PTR>(module) & ~static_cast<ULONG_PTR>(3));
    if (offset) *offset = static_cast<size_t>(data - base);
  }
  ::FreeLibrary(module);
  return data != nullptr;
}

// Leaves the machine without the demo product whatever a test did.
class CProductCleanup {
 public:
  CProductCleanup() : m_product(drive::CProduct::OfPackage(Package())) { drive::RemoveInstalled(m_product); }
  ~CProductCleanup() { drive::RemoveInstalled(m_product); }
  const drive::CProduct& Product() const { return m_product; }

 private:
  drive::CProduct m_product;
};

TEST(Bundle, TheWizardInstallsAndRemovesThroughTheSignedBundle) {
  CProductCleanup cleanup;
  const std::vector<std::wstring> before = Unpacked(drive::TempFolder());
  drive::CInstallWalk walk(Package(), [&](const drive::CInstallWalk::CAt& at) {
    // While the wizard shows, its folder is there; Done starts the installed program.
    if (at.scene == drive::Scene::InstallOptions) {
      EXPECT_EQ(before.size() + 1, Unpacked(drive::TempFolder()).size());
    }
    if (at.scene == drive::Scene::ProductStarted) drive::StopProcessesNamed(cleanup.Product().ProgramFile());
  });
  walk.start = SignedBundle();
  EXPECT_TRUE(walk.Run()) << walk.Failure();
  EXPECT_FALSE(walk.InstallDir().empty());
  EXPECT_FALSE(drive::RecordKeyExists(cleanup.Product()) && !drive::RecordedDir(cleanup.Product()).empty());
  EXPECT_EQ(before, Unpacked(drive::TempFolder()));
}

TEST(Bundle, QuietRunsHandBackTheProgramsExitCode) {
  CProductCleanup cleanup;
  const std::vector<std::wstring> before = Unpacked(drive::TempFolder());
  // The program refuses an installation folder that is too long (206): a failed run.
  EXPECT_EQ(206u, RunToEnd(SignedBundle(), L"/quiet /dir=\"C:\\" + std::wstring(250, L'd') + L"\""));
  EXPECT_EQ(before, Unpacked(drive::TempFolder()));
  // The command line reaches the program unchanged: an install, then a removal.
  EXPECT_EQ(0u, RunToEnd(SignedBundle(), L"/quiet /norestart"));
  EXPECT_FALSE(drive::RecordedDir(cleanup.Product()).empty());
  EXPECT_EQ(0u, RunToEnd(SignedBundle(), L"-u /quiet"));
  EXPECT_TRUE(drive::RecordedDir(cleanup.Product()).empty());
  EXPECT_EQ(before, Unpacked(drive::TempFolder()));
}

// Writes a changed copy of a bundle; false when the change cannot be made.
using Damage = bool (*)(std::string& bytes);

bool FlipPayloadByte(std::string& bytes) {
  size_t offset = 0;
  std::string payload;
  if (!FindResourceBytes(UnsignedBundle(), BUNDLE_PAYLOAD_ID, &payload, &offset)) return false;
  bytes[offset + payload.size() / 2] ^= 1;
  return true;
}
bool CutTheEnd(std::string& bytes) {
  bytes.resize(bytes.size() - 16);
  return true;
}

TEST(Bundle, DamagedOrForeignBundlesAreRefusedAndRunNothing) {
  CProductCleanup cleanup;
  std::string unsigned_ = drive::ReadFile(UnsignedBundle());
  std::string signed_ = drive::ReadFile(SignedBundle());
  ASSERT_FALSE(unsigned_.empty());
  ASSERT_FALSE(signed_.empty());
  struct Case {
    const wchar_t* name;
    const std::string* from;
    Damage damage;
  } const cases[] = {
      {L"changed.exe", &unsigned_, FlipPayloadByte},
      {L"changed-signed.exe", &signed_, FlipPayloadByte},
      {L"cut-signature.exe", &signed_, CutTheEnd},
      {L"cut-last-section.exe", &unsigned_, CutTheEnd},
  };
  const std::wstring folder = Work() + L"damaged\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::vector<std::wstring> files;
  for (const Case& c : cases) {
    std::string bytes = *c.from;
    ASSERT_TRUE(c.damage(bytes)) << drive::Utf8(c.name);
    ASSERT_TRUE(drive::WriteFile(folder + c.name, bytes));
    files.push_back(folder + c.name);
  }
  // The demo's bundle with the package of another bundle in place of its own.
  std::string foreign;
  ASSERT_TRUE(FindResourceBytes(Work() + L"Other.exe", BUNDLE_PAYLOAD_ID, &foreign, nullptr));
  const std::wstring swapped = folder + L"foreign.exe";
  ASSERT_TRUE(::CopyFileW(UnsignedBundle().c_str(), swapped.c_str(), FALSE));
  HANDLE update = ::BeginUpdateResourceW(swapped.c_str(), FALSE);
  ASSERT_TRUE(update != nullptr);
  ASSERT_TRUE(::UpdateResourceW(update, MAKEINTRESOURCEW(BUNDLE_RESOURCE_TYPE), MAKEINTRESOURCEW(BUNDLE_PAYLOAD_ID),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), &foreign[0], static_cast<DWORD>(foreign.size())));
  ASSERT_TRUE(::EndUpdateResourceW(update, FALSE));
  files.push_back(swapped);

  const std::wstring temp = drive::TempFolder();
  const std::vector<std::wstring> before = Unpacked(temp);
  for (const std::wstring& file : files) {
    ::DeleteFileW(ProgramLog(temp).c_str());
    EXPECT_EQ(kDamaged, RunToEnd(file, L"/quiet")) << drive::Utf8(file);
    EXPECT_FALSE(drive::Exists(ProgramLog(temp))) << drive::Utf8(file) << ": the program ran";
    EXPECT_EQ(before, Unpacked(temp)) << drive::Utf8(file);
  }
  EXPECT_TRUE(drive::RecordedDir(cleanup.Product()).empty());

  // Without /quiet the user is told why, and the run ends when the message is closed.
  drive::CProcess run;
  ASSERT_TRUE(run.Start(files[0], L"", Work()));
  const HWND message = run.WaitForWindow(L"KorbiNet Setup", 10000);
  ASSERT_TRUE(message != nullptr);
  EXPECT_NE(std::wstring::npos, drive::ShownTexts(message).find(L"damaged")) << drive::Utf8(drive::ShownTexts(message));
  ::PostMessageW(message, WM_COMMAND, IDOK, 0);
  DWORD code = 0;
  EXPECT_TRUE(run.WaitForExit(10000, &code));
  EXPECT_EQ(kDamaged, code);
}

TEST(Bundle, ATemporaryFolderThatTakesNoFilesGives1603AndKeepsNothing) {
  const std::wstring file = Work() + L"not-a-folder";
  ASSERT_TRUE(drive::WriteFile(file, "x"));
  struct Case {
    const char* what;
    std::wstring temp;
  } const cases[] = {
      {"a folder that does not exist", Work() + L"no-such-folder\\"},
      {"a file", file + L"\\"},
      {"a full disk", Work() + L"full-temp\\"},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "a full disk" && !drive::Exists(c.temp)) {
      std::printf("[   NOTE   ] no small file system was mounted: the full disk is not tried\n");
      continue;
    }
    const std::vector<std::wstring> before = Unpacked(c.temp);
    {
      CScopedTemp temp(c.temp);
      EXPECT_EQ(kFailed, RunToEnd(SignedBundle(), L"/quiet")) << c.what;
    }
    EXPECT_EQ(before, Unpacked(c.temp)) << c.what;
    EXPECT_FALSE(drive::Exists(ProgramLog(c.temp))) << c.what;
  }
}

}  // namespace
