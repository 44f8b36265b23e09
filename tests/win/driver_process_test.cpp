// Stopping the product's program: real processes found in the system's snapshot.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/ProcessStop.h"
#include "driver_support.h"
#include "framework/Handles.h"

namespace {

// Copies of the stand-in product program under chosen names, each in a folder of its own.
class RunningPrograms : public ::testing::Test {
 protected:
  // Terminates every started copy and waits up to 5 s for each to end, so that its executable can
  // be deleted; the folder removal only succeeds once its one file is gone.
  void TearDown() override {
    for (auto& process : m_processes) {
      ::TerminateProcess(process.Get(), 1);
      ::WaitForSingleObject(process.Get(), 5000);
    }
    m_processes.clear();
    for (const std::wstring& file : m_files) {
      ::DeleteFileW(file.c_str());
      ::RemoveDirectoryW(file.substr(0, file.find_last_of(L'\\')).c_str());
    }
  }
  // Each call makes a new folder numbered by how many copies exist so far (0, 1, 2 …), so two
  // copies under the same name never collide; the returned handle stays owned by m_processes.
  HANDLE Run(const std::wstring& name) {
    std::wstring dir = drivertest::TempDir() + L"installui_proc_" + std::to_wstring(m_files.size());
    ::CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring exe = dir + L"\\" + name;
    ::CopyFileW(drivertest::FromUnix(PRODUCT_EXE).c_str(), exe.c_str(), FALSE);
    m_files.push_back(exe);
    m_processes.emplace_back(drivertest::Start(exe, L""));
    // Running once its window waits for input.
    ::WaitForInputIdle(m_processes.back().Get(), 5000);
    return m_processes.back().Get();
  }
  std::vector<fw::CHandle> m_processes;
  std::vector<std::wstring> m_files;
};

TEST_F(RunningPrograms, FirstMatchIsTerminatedWithExitCodeZero) {
  HANDLE first = Run(L"KORBINET.EXE");
  HANDLE second = Run(L"KorbiNet.exe");
  HANDLE longer = Run(L"MyKorbiNet.exe");
  ASSERT_TRUE(first && second && longer);
  // Both names that differ only in case match, so which copy the snapshot yields first is not
  // fixed; the test asks before stopping anything.
  DWORD firstPid = FindProcessByName(L"KorbiNet.exe");
  ASSERT_TRUE(firstPid == ::GetProcessId(first) || firstPid == ::GetProcessId(second));
  HANDLE matched = firstPid == ::GetProcessId(first) ? first : second;
  HANDLE other = matched == first ? second : first;

  // Only the matched process must end, with exit code 0, while the other copy of the same name and
  // the longer name that merely ends with it keep running.
  EXPECT_TRUE(TerminateProcessByName(L"KorbiNet.exe"));
  EXPECT_EQ(drivertest::ExitCodeAfter(matched, 5000), 0u);
  EXPECT_EQ(drivertest::ExitCodeAfter(other, 200), static_cast<DWORD>(STILL_ACTIVE)) << "only the first one";
  EXPECT_EQ(drivertest::ExitCodeAfter(longer, 0), static_cast<DWORD>(STILL_ACTIVE));
  // A name one letter short matches nothing: names are compared whole.
  EXPECT_FALSE(TerminateProcessByName(L"KorbiNet.ex"));
}

TEST_F(RunningPrograms, OwnProcessAndSparedIdsAreNeverStopped) {
  HANDLE engine = Run(L"setup.exe");
  ASSERT_TRUE(engine);
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring ownName = self;
  ownName = ownName.substr(ownName.find_last_of(L'\\') + 1);
  // The test's own executable name must be refused, or the run would end itself.
  EXPECT_FALSE(TerminateProcessByName(ownName)) << "would have stopped this very process";
  // The second argument lists process ids to spare; with the only copy spared nothing is stopped
  // and false comes back.
  EXPECT_FALSE(TerminateProcessByName(L"setup.exe", {::GetProcessId(engine)}));
  EXPECT_EQ(drivertest::ExitCodeAfter(engine, 200), static_cast<DWORD>(STILL_ACTIVE));
  // Upper case still finds the copy once it is no longer spared.
  EXPECT_TRUE(TerminateProcessByName(L"SETUP.EXE"));
  EXPECT_EQ(drivertest::ExitCodeAfter(engine, 5000), 0u);
}

}  // namespace
