// System classification and text splitting as the application object holds them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OperateCharacter.h"
#include "app/OperateSystemInfo.h"
#include "framework/Handles.h"

namespace {

TEST(OperateSystemInfo, SixtyFourBitHostFlag) {
  COperateSystemInfo info;
#ifdef _WIN64
  EXPECT_TRUE(info.m_bWow64);  // a 64-bit program runs on a 64-bit system by construction
#else
  // Only a 32-bit process on a 64-bit system has a WOW64 system folder.
  wchar_t folder[MAX_PATH] = {0};
  EXPECT_EQ(info.m_bWow64, GetSystemWow64DirectoryW(folder, MAX_PATH) != 0);
#endif
}

// Runs the version probe with `version` as the Windows version Wine reports to it (Wine's
// per-program setting, as winecfg writes it) and returns what it printed.
std::string RunProbeAs(const wchar_t* version) {
  const std::wstring key = L"Software\\Wine\\AppDefaults\\version_probe.exe";
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) !=
      ERROR_SUCCESS)
    return "no key";
  fw::CRegKey settings(raw);
  RegSetValueExW(settings.Get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                 static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));

  std::wstring exe = L"Z:";
  for (const char* p = VERSION_PROBE; *p; ++p) exe += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readRaw = nullptr, writeRaw = nullptr;
  if (!CreatePipe(&readRaw, &writeRaw, &inherit, 0)) return "no pipe";
  fw::CHandle read(readRaw), write(writeRaw);
  SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = write.Get();
  PROCESS_INFORMATION pi{};
  std::wstring commandLine = L"\"" + exe + L"\"";
  std::string output;
  if (CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                     &pi)) {
    fw::CHandle process(pi.hProcess), thread(pi.hThread);
    write.Reset();
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(read.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(process.Get(), 10000);
  } else {
    output = "not started";
  }
  RegDeleteValueW(settings.Get(), L"Version");
  settings.Reset();
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

// Each Windows version Wine can be set to, with what a system of that version reports and
// what the program must make of it. The version code is the same whether read at construction
// or asked again; on a 64-bit host the NT 5.1+ and NT 6.x codes are the 64-bit ones.
TEST(OperateSystemInfo, ClassifiesEveryVersionWineCanReport) {
#ifdef _WIN64
  const bool wow64 = true;
#else
  wchar_t folder[MAX_PATH] = {0};
  const bool wow64 = GetSystemWow64DirectoryW(folder, MAX_PATH) != 0;
#endif
  struct Case {
    const wchar_t* wine;  // the name winecfg -v takes
    const char* reported;
    bool nt5;
    int code32;  // on a 32-bit host
    int code64;  // as a 32-bit program on a 64-bit host
  };
  const Case cases[] = {
      {L"win2k", "platform=2 version=5.0", true, 2, 2},
      {L"winxp", "platform=2 version=5.1", true, 3, 4},
      {L"win2003", "platform=2 version=5.2", true, 3, 4},
      {L"vista", "platform=2 version=6.0", false, 5, 6},
      {L"win7", "platform=2 version=6.1", false, 7, 8},
      {L"win8", "platform=2 version=6.2", false, 9, 10},
      // The program's manifest names no supported systems, so the version query tells it 6.2
      // on these, as Windows does.
      {L"win81", "platform=2 version=6.2", false, 9, 10},
      {L"win10", "platform=2 version=6.2", false, 9, 10},
  };
  for (const Case& c : cases) {
    const std::string got = RunProbeAs(c.wine);
    const int code = wow64 ? c.code64 : c.code32;
    const std::string want = std::string(c.reported) + " nt5=" + (c.nt5 ? "1" : "0") + " topmost=" +
                             (c.nt5 ? "1" : "0") + " code=" + std::to_string(code) + " again=" + std::to_string(code);
    std::string wine;
    for (const wchar_t* p = c.wine; *p; ++p) wine += static_cast<char>(*p);
    EXPECT_EQ(got, want) << "Wine set to " << wine;
  }
}

TEST(OperateCharacter, SplitTextReplacesTheList) {
  COperateCharacter ops;
  std::vector<std::wstring> list = {L"stale"};
  ops.SplitText(L"51, 51,51", L",", false, L"", list);
  EXPECT_EQ(list, (std::vector<std::wstring>{L"51", L" 51", L"51"}));
  ops.SplitText(L"a;;b", L";x", true, L"", list);  // only the first character separates
  EXPECT_EQ(list, (std::vector<std::wstring>{L"a", L"b"}));
  ops.SplitText(L"a,b", L"", false, L"", list);
  EXPECT_EQ(list, (std::vector<std::wstring>{L"a,b"}));
}

}  // namespace
