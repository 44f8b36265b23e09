// The installation record in the real registry and the clean-up of real folders after a removal.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/ApplicationApp.h"
#include "driver/InstallRecord.h"
#include "driver/MsiPackage.h"

namespace {

// theApp's names for the record and the clean-up, restored afterwards.
class DriverRecord : public ::testing::Test {
 protected:
  // Saves the five theApp strings that TearDown puts back, and names the product key and m_root
  // after this process's id so two runs never share a key or a folder.
  void SetUp() override {
    m_saved = {theApp.m_strRegCompany, theApp.m_strRegProduct, theApp.m_strRegInstallDirValue, theApp.m_strInstallDir,
               theApp.m_strRecordedInstallDir};
    theApp.m_strRegCompany = L"InstallUiRecord";
    theApp.m_strRegProduct = L"Product" + std::to_wstring(::GetCurrentProcessId());
    theApp.m_strRegInstallDirValue = L"InstallDir";
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    m_root = std::wstring(temp) + L"installui_leftovers_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(m_root.c_str(), nullptr);
  }
  // Leaves m_root as the current directory first, since a folder that is a current directory
  // cannot be removed; the product key goes before the company key because RegDeleteKeyW fails on
  // a key that still has subkeys.
  void TearDown() override {
    ::SetCurrentDirectoryW(L"C:\\");
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, KeyPath().c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\InstallUiRecord");
    DeleteDirectoryTree(m_root);
    theApp.m_strRegCompany = m_saved[0];
    theApp.m_strRegProduct = m_saved[1];
    theApp.m_strRegInstallDirValue = m_saved[2];
    theApp.m_strInstallDir = m_saved[3];
    theApp.m_strRecordedInstallDir = m_saved[4];
  }
  // Built on each call, so it follows any change a test makes to the company or product name.
  std::wstring KeyPath() const { return L"SOFTWARE\\" + theApp.m_strRegCompany + L"\\" + theApp.m_strRegProduct; }
  bool KeyExists(const std::wstring& path) const {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
  }
  // Folders (ending in a backslash) and files, relative to the root.
  void Make(std::initializer_list<const wchar_t*> entries) const {
    // An entry ending in a backslash becomes a folder, anything else a one-byte file; parents must
    // come earlier in the list because CreateDirectoryW makes only the last level.
    for (const wchar_t* entry : entries) {
      std::wstring path = m_root + L"\\" + entry;
      if (path.back() == L'\\')
        ::CreateDirectoryW(path.c_str(), nullptr);
      else
        std::ofstream(path.c_str()) << "x";
    }
  }
  // Exists(L"") tests the root itself.
  bool Exists(const wchar_t* relative) const {
    return ::GetFileAttributesW((m_root + L"\\" + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::vector<std::wstring> m_saved;
  std::wstring m_root;
};

TEST_F(DriverRecord, WrittenRecordIsReadBackAndDeletingKeepsTheKeys) {
  theApp.m_strInstallDir = L"D:\\Apps\\Morva\\KorbiNet";
  ASSERT_TRUE(WriteInstallRecord());
  // Cleared so that IsInstalled must fill it again from the registry.
  theApp.m_strRecordedInstallDir.clear();
  EXPECT_TRUE(theApp.IsInstalled());
  EXPECT_EQ(theApp.m_strRecordedInstallDir, L"D:\\Apps\\Morva\\KorbiNet");

  // REG_SZ with its terminator.
  DWORD type = 0, bytes = 0;
  // Asking with no buffer gives only type and size; the size counts the terminating null, so the
  // 22-character path gives (22 + 1) * 2 = 46 bytes.
  ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, KeyPath().c_str(), L"InstallDir", RRF_RT_ANY | RRF_NOEXPAND, &type,
                           nullptr, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(bytes, (theApp.m_strInstallDir.size() + 1) * sizeof(wchar_t));

  // Deleting removes only the value and keeps both keys, so a second delete reports false, as does
  // a delete once the product key is gone.
  EXPECT_TRUE(DeleteInstallRecord(L"InstallDir"));
  EXPECT_FALSE(theApp.IsInstalled());
  EXPECT_TRUE(KeyExists(KeyPath()));
  EXPECT_TRUE(KeyExists(L"SOFTWARE\\InstallUiRecord"));
  EXPECT_FALSE(DeleteInstallRecord(L"InstallDir")) << "nothing left to delete";
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, KeyPath().c_str());
  EXPECT_FALSE(DeleteInstallRecord(L"InstallDir")) << "no key";
}

TEST_F(DriverRecord, LeftoversGoOnlyWhenNamedExactly) {
  struct Case {
    const char* what;
    std::initializer_list<const wchar_t*> before;
    const wchar_t* recorded;  // relative to the root
    std::initializer_list<const wchar_t*> gone;
    std::initializer_list<const wchar_t*> kept;
  };
  // Each case lists what is created, the recorded directory relative to m_root, and what must be
  // gone or kept; the product folder goes only when its name matches exactly with no trailing
  // backslash, and the company folder only when named after the company and holding nothing else.
  const Case cases[] = {
      {"default layout", {L"Morva\\", L"Morva\\KorbiNet\\", L"Morva\\KorbiNet\\sub\\", L"Morva\\KorbiNet\\sub\\a.sys"},
       L"Morva\\KorbiNet", {L"Morva"}, {}},
      {"sibling product keeps the company", {L"Morva\\", L"Morva\\KorbiNet\\", L"Morva\\Other\\"},
       L"Morva\\KorbiNet", {L"Morva\\KorbiNet"}, {L"Morva\\Other"}},
      {"chosen folder stays", {L"Apps\\", L"Apps\\Morva\\", L"Apps\\Morva\\KorbiNet\\"}, L"Apps\\Morva\\KorbiNet",
       {L"Apps\\Morva"}, {L"Apps"}},
      {"case differs", {L"Morva\\", L"Morva\\korbinet\\"}, L"Morva\\korbinet", {}, {L"Morva\\korbinet"}},
      {"trailing backslash", {L"Morva\\", L"Morva\\KorbiNet\\"}, L"Morva\\KorbiNet\\", {}, {L"Morva\\KorbiNet"}},
      {"other company folder", {L"Acme\\", L"Acme\\KorbiNet\\"}, L"Acme\\KorbiNet", {L"Acme\\KorbiNet"}, {L"Acme"}},
      {"a file of that name", {L"Morva\\", L"Morva\\KorbiNet"}, L"Morva\\KorbiNet", {}, {L"Morva\\KorbiNet"}},
      {"product folder gone already", {L"Morva\\"}, L"Morva\\KorbiNet", {L"Morva"}, {}},
  };
  theApp.m_strRegCompany = L"Morva";
  theApp.m_strRegProduct = L"KorbiNet";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.before);
    // The recorded directory is always absolute here, built from m_root.
    theApp.m_strRecordedInstallDir = m_root + L"\\" + c.recorded;
    RemoveLeftoverDirectories();
    for (const wchar_t* path : c.gone) EXPECT_FALSE(Exists(path)) << testing::PrintToString(std::wstring(path));
    for (const wchar_t* path : c.kept) EXPECT_TRUE(Exists(path)) << testing::PrintToString(std::wstring(path));
    // Each case's folders are removed before the next case, so no case sees another's leftovers.
    for (const wchar_t* top : {L"Morva", L"Apps", L"Acme"}) DeleteDirectoryTree(m_root + L"\\" + top);
  }
  EXPECT_TRUE(Exists(L"")) << "the root itself is never touched";
}

// A recorded directory the shell would resolve somewhere else is never deleted.
TEST_F(DriverRecord, LeftoversNeverLeaveTheRecordedFolder) {
  // One tree serves all three cases, and each must leave it whole.
  Make({L"Morva\\", L"Morva\\KorbiNet\\", L"Morva\\KorbiNet\\a.sys", L"Morva\\Other\\"});
  struct Case {
    const char* what;
    std::wstring recorded;
    const wchar_t* product;
  };
  const Case cases[] = {
      {"relative to the current folder", L"Morva\\KorbiNet", L"KorbiNet"},
      {"wildcard product name", m_root + L"\\Morva\\*", L"*"},
      {"parent reference", m_root + L"\\Morva\\KorbiNet\\..", L".."},
  };
  ::SetCurrentDirectoryW(m_root.c_str());
  theApp.m_strRegCompany = L"Morva";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    theApp.m_strRegProduct = c.product;
    theApp.m_strRecordedInstallDir = c.recorded;
    // Recorded paths that are relative, hold a wildcard or climb with ".." must delete nothing,
    // even though the company and product names fit them.
    RemoveLeftoverDirectories();
    EXPECT_TRUE(Exists(L"Morva\\KorbiNet\\a.sys"));
    EXPECT_TRUE(Exists(L"Morva\\Other"));
  }
  // DeleteDirectoryTree itself refuses a drive root and a relative name, returning false; the
  // relative one resolves inside m_root here and must still survive.
  EXPECT_FALSE(DeleteDirectoryTree(L"C:\\"));
  EXPECT_FALSE(DeleteDirectoryTree(L"Morva"));
  EXPECT_TRUE(Exists(L"Morva"));
}

// An MSI package's product code is kept beside the directory, read back with it at the start,
// and goes with it.
TEST_F(DriverRecord, ProductCodeKeptBesideTheDirectory) {
  theApp.m_strInstallDir = L"D:\\Apps\\Morva\\KorbiNet";
  const std::wstring code = L"{6F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384}";
  ASSERT_TRUE(WriteInstallRecord());
  // The product code is written as a second value beside the install directory, and IsInstalled
  // reads both back.
  ASSERT_TRUE(WriteRecordedProductCode(code));
  EXPECT_TRUE(theApp.IsInstalled());
  EXPECT_EQ(theApp.m_strRecordedProductCode, code);
  wchar_t data[64] = {};
  DWORD bytes = sizeof(data), type = 0;
  EXPECT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, KeyPath().c_str(), L"ProductCode", RRF_RT_ANY, &type, data, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Deleting by the directory's value name also takes the product code value and clears theApp's
  // copy of it.
  EXPECT_TRUE(DeleteInstallRecord(theApp.m_strRegInstallDirValue));
  EXPECT_FALSE(theApp.IsInstalled());
  EXPECT_TRUE(theApp.m_strRecordedProductCode.empty());
  bytes = sizeof(data);
  // The value is gone even though the product key stays, as the first test shows keys are kept.
  EXPECT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, KeyPath().c_str(), L"ProductCode", RRF_RT_ANY, &type, data, &bytes),
            ERROR_FILE_NOT_FOUND);
}

// What the installer service is asked: a file that is no installer database has no product
// code, and a product it has never seen is unknown to it.
TEST_F(DriverRecord, InstallerServiceQuestions) {
  // A one-byte text file with an .msi name, which the installer service cannot open as a database.
  Make({L"notes.msi"});
  std::wstring problem;
  EXPECT_EQ(ReadMsiProductCode(m_root + L"\\notes.msi", problem), L"");
  EXPECT_NE(problem.find(L"does not open as an installer database"), std::wstring::npos);
  problem.clear();
  // A missing file also yields an empty code, with some problem text.
  EXPECT_EQ(ReadMsiProductCode(m_root + L"\\missing.msi", problem), L"");
  EXPECT_FALSE(problem.empty());
  // A well-formed code the service has never seen is reported unknown, while an empty or malformed
  // code is never put to the service.
  EXPECT_EQ(QueryMsiProduct(L"{0C9B5A3E-1D2F-4A6B-8C7D-9E0F1A2B3C4D}"), MsiProductState::UNKNOWN_TO_SERVICE);
  EXPECT_EQ(QueryMsiProduct(L""), MsiProductState::NOT_ASKED);
  EXPECT_EQ(QueryMsiProduct(L"not a product code"), MsiProductState::NOT_ASKED);
}

}  // namespace
