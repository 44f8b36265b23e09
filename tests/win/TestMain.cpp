// Entry point of the Wine test programs: GoogleTest, and a time limit for each case. The program
// takes COM only where it needs it (fw::CComScope), so a test of a piece that needs COM takes it
// the same way; initialising it here for every test would hide a piece that forgot.
//
//   --case_time_limit=<seconds>   a case still running after that long ends the whole program,
//                                 naming the case, so a hang costs that long and says where
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class CCaseTimeLimit : public ::testing::EmptyTestEventListener {
 public:
  explicit CCaseTimeLimit(DWORD seconds) : m_seconds(seconds) {}

  void OnTestStart(const ::testing::TestInfo& info) override {
    m_name = std::string(info.test_suite_name()) + "." + info.name();
    ::CreateTimerQueueTimer(&m_timer, nullptr, &CCaseTimeLimit::Expired, this, m_seconds * 1000, 0,
                            WT_EXECUTEONLYONCE);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    // Waits for a callback already running: it ends the process anyway.
    if (m_timer) ::DeleteTimerQueueTimer(nullptr, m_timer, INVALID_HANDLE_VALUE);
    m_timer = nullptr;
  }

 private:
  static void CALLBACK Expired(void* self, BOOLEAN) {
    auto* limit = static_cast<CCaseTimeLimit*>(self);
    std::fprintf(stdout, "\n[  TIMEOUT ] %s did not end within its limit of %lu s\n", limit->m_name.c_str(),
                 static_cast<unsigned long>(limit->m_seconds));
    std::fflush(stdout);
    // Not ExitProcess: the hung case may hold a lock that the exit would wait for.
    ::TerminateProcess(::GetCurrentProcess(), 3);
  }

  DWORD m_seconds;
  std::string m_name;
  HANDLE m_timer = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* const flag = "--case_time_limit=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
      if (const unsigned long seconds = std::strtoul(argv[i] + std::strlen(flag), nullptr, 10))
        ::testing::UnitTest::GetInstance()->listeners().Append(new CCaseTimeLimit(seconds));
  return RUN_ALL_TESTS();
}
