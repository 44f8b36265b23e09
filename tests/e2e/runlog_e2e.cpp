// The program's own log from a real start: its name follows the settings' setup title, its
// first lines say what the run is working from, and a temporary folder that takes no file
// changes nothing for the user.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "E2eSupport.h"

namespace {

constexpr DWORD kStartTimeout = 15000;

std::string ReadText(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

using e2e::CScopedEnvironment;

TEST(RunLog, NamedAfterTheSetupTitleWithTheRunsStart) {
  e2e::CScratchPackage package;
  ASSERT_TRUE(package.WriteFile(L"Setting\\Setting.ini",
                                "[Setting]\r\nregister_company=Alpha\r\nregister_product=Beta\r\n"));
  const std::wstring path = drive::TempFolder() + L"Alpha_Beta_Setup.log";
  std::ofstream(path.c_str(), std::ios::binary) << "the last run's log\r\n";
  e2e::CRun run(package.Exe(), L"-u");
  ASSERT_TRUE(run.Up());
  // The run ends as the user ends it: Uninstall Cancel.
  e2e::ClickOn(::GetDlgItem(e2e::Page(run.Main(), IDC_BTN_UNINSTALL_CANCEL), IDC_BTN_UNINSTALL_CANCEL));
  DWORD code = 99;
  EXPECT_TRUE(run.App().WaitForExit(e2e::kStepTimeout, &code));
  EXPECT_EQ(code, 1602u);
  std::string log = ReadText(path);
  EXPECT_EQ(log.find("the last run's log"), std::string::npos) << "replaced at each run";
  for (const std::string& line : {
           std::string("Application.exe 1.0.0.14, "),
           "settings: " + Narrow(package.Dir()) + "Setting\\Setting.ini\r\n",
           std::string("language: English (language id 0x"),
           std::string("run mode: uninstall (command line -u, no installation record)\r\n"),
       })
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // Its last line says how the run ended.
  const size_t last = log.rfind('\n', log.size() >= 2 ? log.size() - 2 : 0);
  EXPECT_NE(log.find("run ended: ", last == std::string::npos ? 0 : last), std::string::npos) << log;
  EXPECT_NE(log.find("(exit code 1602)\r\n", last == std::string::npos ? 0 : last), std::string::npos) << log;
  ::DeleteFileW(path.c_str());
}

TEST(RunLog, ATemporaryFolderThatTakesNoFileChangesNothing) {
  e2e::CScratchPackage package;
  ASSERT_TRUE(e2e::DeleteTree(package.Dir() + L"Setting"));
  // A file where the temporary folder should be: nothing can be made in it.
  ASSERT_TRUE(package.WriteFile(L"blocked", "x"));
  const std::wstring blocked = package.Dir() + L"blocked";
  CScopedEnvironment tmp(L"TMP", blocked);
  CScopedEnvironment temp(L"TEMP", blocked);
  e2e::CAppProcess app;
  ASSERT_TRUE(app.Start(package.Exe()));
  HWND window = app.WaitForWindow(L"_Setup", kStartTimeout);
  ASSERT_TRUE(window) << "the run goes on without its log";
  EXPECT_EQ(e2e::WindowText(window), L"Morva_KorbiNet_Setup");
  EXPECT_TRUE(drive::WaitForPaint(window));
  EXPECT_FALSE(app.WaitForExit(0));
  app.Kill();
}

}  // namespace
