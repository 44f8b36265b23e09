// The program's own log as a file: where it goes, what a line looks like, that each run
// replaces the last one's, and that a folder which takes no file only means no log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/RunLog.h"
#include "driver_support.h"

namespace {

class RunLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = drivertest::TempDir() + L"installui_runlog_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(m_dir.c_str(), nullptr);
  }
  void TearDown() override {
    RunLogClose();
    ::DeleteFileW((m_dir + L"Alpha_Beta_Setup.log").c_str());
    ::DeleteFileW((m_dir + L"blocker").c_str());
    ::RemoveDirectoryW(m_dir.c_str());
  }
  std::wstring m_dir;
};

TEST_F(RunLogFile, StampedUtf8LinesReplacedAtEachRun) {
  const std::wstring path = m_dir + L"Alpha_Beta_Setup.log";
  drivertest::WriteText(path, "an older run's log that must go\r\n");
  ASSERT_TRUE(RunLogOpen(m_dir, L"Alpha_Beta_Setup"));
  EXPECT_EQ(RunLogPath(), path);
  RunLog(L"language: %ls", L"\x4E2D\x6587");
  RunLogFailure(L"opening Z:\\nowhere", ERROR_FILE_NOT_FOUND);
  RunLogOutcome(L"installation finished");
  // Readable by a support tool while the run goes on.
  std::string during = drivertest::ReadText(path);
  EXPECT_NE(during.find("language: \xE4\xB8\xAD\xE6\x96\x87\r\n"), std::string::npos) << during;
  RunLogClose();
  EXPECT_EQ(RunLogPath(), L"");
  RunLog(L"after the end");  // goes nowhere

  std::string log = drivertest::ReadText(path);
  EXPECT_EQ(log.find("older run"), std::string::npos);
  ASSERT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0) << "UTF-8 byte order mark";
  EXPECT_NE(log.find("opening Z:\\nowhere failed: system error 2"), std::string::npos) << log;
  EXPECT_NE(log.find("run ended: installation finished\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("after the end"), std::string::npos);
  // Every line starts with its time stamp: "YYYY-MM-DD hh:mm:ss.mmm ".
  size_t lines = 0;
  for (size_t at = 3; at < log.size(); ++lines) {
    size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    std::string line = log.substr(at, end - at);
    ASSERT_GE(line.size(), 24u) << line;
    EXPECT_TRUE(line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[13] == ':' && line[16] == ':' &&
                line[19] == '.' && line[23] == ' ')
        << line;
    at = end + 2;
  }
  EXPECT_EQ(lines, 3u);
}

// A deployment tool reads the run's end in the last line, also after a run that filled the log.
TEST_F(RunLogFile, TheEndIsTheLastLineEvenOfAFullLog) {
  const std::wstring path = m_dir + L"Alpha_Beta_Setup.log";
  ASSERT_TRUE(RunLogOpenFile(path));
  const std::wstring filler(1000, L'f');
  for (int i = 0; i < 600; ++i) RunLog(L"%ls", filler.c_str());
  RunLogOutcome(L"installation finished (exit code 0)");
  RunLogClose();
  const std::string log = drivertest::ReadText(path);
  const std::string last = "run ended: installation finished (exit code 0)\r\n";
  ASSERT_GE(log.size(), last.size());
  // Where it stopped, a line says so, once.
  const std::string full = " log full: the rest of this run is left out\r\n";
  const size_t at = log.find(full);
  EXPECT_NE(at, std::string::npos) << "no line saying the log is full";
  EXPECT_EQ(log.find(full, at + 1), std::string::npos) << "said twice";
  EXPECT_GT(at, 511u * 1024u) << "stopped well before its bound";
  EXPECT_EQ(log.compare(log.size() - last.size(), last.size(), last), 0) << log.substr(log.size() - 300);
  EXPECT_LT(log.size(), 512u * 1024u + 200u) << "the bound holds but for that line";
}

TEST_F(RunLogFile, AFolderThatTakesNoFileMeansNoLog) {
  // A file where the folder should be stands for a folder the user may not write to.
  drivertest::WriteText(m_dir + L"blocker", "x");
  for (const std::wstring& folder : {m_dir + L"missing\\", std::wstring(), m_dir + L"blocker\\"}) {
    EXPECT_FALSE(RunLogOpen(folder, L"Alpha_Beta_Setup"));
    EXPECT_EQ(RunLogPath(), L"");
    RunLog(L"nothing %ls", L"happens");
    RunLogFailure(L"anything", 5);
    RunLogClose();
  }
}

}  // namespace
