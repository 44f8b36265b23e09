// The engine kinds' platform-free rules: placeholders, exit codes, command lines, log name.
#include <gtest/gtest.h>

#include "app/EngineSettings.h"
#include "driver/EngineKinds.h"

namespace {

TEST(EngineKinds, KindsAndWhatEndsTheirRuns) {
  EXPECT_EQ(ParseEngineKind(L"msi"), EngineKind::MSI);
  EXPECT_EQ(ParseEngineKind(L"MSI"), EngineKind::MSI);
  EXPECT_EQ(ParseEngineKind(L"Exe"), EngineKind::EXE);
  // Any text but msi or exe in any case, including empty, a prefix, a longer name or a leading
  // space, falls back to DESCRIBED.
  for (const wchar_t* other : {L"", L"ms", L"msix", L"nsis", L" exe"})
    EXPECT_EQ(ParseEngineKind(other), EngineKind::DESCRIBED) << other;
  // A DESCRIBED run ends on a notice and ignores the exit code; MSI and EXE runs are the reverse.
  EXPECT_TRUE(engine::TraitsOf(EngineKind::DESCRIBED).expectsNotice);
  EXPECT_FALSE(engine::TraitsOf(EngineKind::DESCRIBED).exitCodeDecides);
  for (EngineKind kind : {EngineKind::MSI, EngineKind::EXE}) {
    EXPECT_FALSE(engine::TraitsOf(kind).expectsNotice);
    EXPECT_TRUE(engine::TraitsOf(kind).exitCodeDecides);
  }
}

TEST(EngineKinds, Placeholders) {
  // The three values are taken in order as {dir}, {package} and {log}, as the second case below
  // shows.
  const engine::Placeholders values{L"C:\\P\\Co\\Prod", L"D:\\pkg", L"C:\\T\\x_engine.log"};
  const struct {
    const wchar_t* value;
    // unknown holds the first unrecognised placeholder with its braces, or empty when there is
    // none.
    const wchar_t* expanded;  // null: refused
    const wchar_t* unknown;
  } cases[] = {
      {L"{dir}\\uninstall.exe", L"C:\\P\\Co\\Prod\\uninstall.exe", L""},
      {L"/S /D={dir} /LOG={log} {package}", L"/S /D=C:\\P\\Co\\Prod /LOG=C:\\T\\x_engine.log D:\\pkg", L""},
      {L"{dir}{dir}", L"C:\\P\\Co\\ProdC:\\P\\Co\\Prod", L""},
      // Braces that are no placeholder stay as written: a GUID, a lone brace, an empty pair.
      {L"UPGRADE={6F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384}", L"UPGRADE={6F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384}", L""},
      {L"{ {} }{", L"{ {} }{", L""},
      {L"a{di r}", L"a{di r}", L""},
      // Names are matched exactly.
      {L"{DIR}", nullptr, L"{DIR}"},
      {L"x {dir} {logs} {nope}", nullptr, L"{logs}"},
      {L"{tmp_1}", nullptr, L"{tmp_1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.value, c.value + wcslen(c.value)).c_str());
    // out starts as "kept" so a refused expansion can be seen to leave it untouched.
    std::wstring out = L"kept", unknown;
    const bool expanded = engine::ExpandPlaceholders(c.value, values, out, &unknown);
    EXPECT_EQ(expanded, c.expanded != nullptr);
    EXPECT_EQ(out, c.expanded ? std::wstring(c.expanded) : std::wstring(L"kept"));
    // Only the first unknown name is reported: in "x {dir} {logs} {nope}" that is {logs}, even
    // though {nope} is unknown too.
    EXPECT_EQ(engine::UnknownPlaceholder(c.value), c.unknown);
  }
}

TEST(EngineKinds, ExitCodesMapToOutcomesAndTheProgramsCodes) {
  using engine::Outcome;
  const struct {
    unsigned long code;
    Outcome msi;
  } msi[] = {{0, Outcome::SUCCESS}, {3010, Outcome::RESTART}, {1641, Outcome::RESTART}, {1602, Outcome::CANCELLED},
             {1618, Outcome::BUSY},  {1603, Outcome::FAILED},  {1, Outcome::FAILED},     {0xC0000005, Outcome::FAILED}};
  for (const auto& c : msi) EXPECT_EQ(engine::MsiOutcome(c.code), c.msi) << c.code;

  EngineSettings exe;  // defaults: success 0, restart 3010 and 1641
  EXPECT_EQ(engine::ExeOutcome(0, exe), Outcome::SUCCESS);
  EXPECT_EQ(engine::ExeOutcome(1641, exe), Outcome::RESTART);
  EXPECT_EQ(engine::ExeOutcome(1602, exe), Outcome::FAILED) << "an exe has no cancelled code of its own";
  // Spaces around the numbers are allowed, and setting a list replaces its defaults, so 3010 no
  // longer restarts below.
  exe.successCodes = L" 0 , 2";
  exe.restartCodes = L"5";
  EXPECT_EQ(engine::ExeOutcome(2, exe), Outcome::SUCCESS);
  EXPECT_EQ(engine::ExeOutcome(5, exe), Outcome::RESTART);
  EXPECT_EQ(engine::ExeOutcome(3010, exe), Outcome::FAILED);
  exe.successCodes = L"0,x";  // unreadable: nothing succeeds
  EXPECT_EQ(engine::ExeOutcome(0, exe), Outcome::FAILED);

  std::vector<unsigned long> codes;
  EXPECT_TRUE(engine::ParseCodeList(L"0,3010, 4294967295", codes));
  EXPECT_EQ(codes, (std::vector<unsigned long>{0, 3010, 4294967295ul}));
  // Refused lists: empty, an empty element, a trailing comma, a sign, one past the 32-bit maximum,
  // space-separated numbers and hex.
  for (const wchar_t* bad : {L"", L",", L"1,", L"-1", L"4294967296", L"1 2", L"0x10"})
    EXPECT_FALSE(engine::ParseCodeList(bad, codes)) << bad;

  // Outcomes map back to the same codes the MSI table reads, so a run reports 1602 for a cancel
  // and 1618 when busy.
  EXPECT_EQ(engine::OutcomeExitCode(Outcome::SUCCESS), 0);
  EXPECT_EQ(engine::OutcomeExitCode(Outcome::RESTART), 3010);
  EXPECT_EQ(engine::OutcomeExitCode(Outcome::CANCELLED), 1602);
  EXPECT_EQ(engine::OutcomeExitCode(Outcome::BUSY), 1618);
  EXPECT_EQ(engine::OutcomeExitCode(Outcome::FAILED), 1603);
}

TEST(EngineKinds, CommandLinesPathsAndTheEngineLog) {
  EXPECT_EQ(engine::MsiInstallParameters(L"D:\\pkg\\Setup\\driver.msi", L"INSTALLDIR", L"C:\\P\\Co\\Prod", L"",
                                         L"C:\\T\\a_engine.log"),
            L"/i \"D:\\pkg\\Setup\\driver.msi\" /qn /norestart INSTALLDIR=\"C:\\P\\Co\\Prod\" /l*v \"C:\\T\\a_engine.log\"");
  // Extra properties go verbatim between the directory property and the log switch; an empty
  // extra, as in the case above, leaves no doubled space.
  EXPECT_EQ(engine::MsiInstallParameters(L"d.msi", L"TARGETDIR", L"C:\\x", L"A=1 B=\"two\"", L"l.log"),
            L"/i \"d.msi\" /qn /norestart TARGETDIR=\"C:\\x\" A=1 B=\"two\" /l*v \"l.log\"");
  // Removal names the product code unquoted after /x, where install quotes the package path.
  EXPECT_EQ(engine::MsiRemovalParameters(L"{6F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384}", L"INSTALLDIR", L"C:\\x", L"l.log"),
            L"/x {6F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384} /qn /norestart INSTALLDIR=\"C:\\x\" /l*v \"l.log\"");

  EXPECT_EQ(engine::InPackage(L"D:\\pkg\\", L"Setup\\setup.exe"), L"D:\\pkg\\Setup\\setup.exe");
  // A drive-absolute or UNC path is kept as is; only a relative path is joined to the package
  // folder.
  EXPECT_EQ(engine::InPackage(L"D:\\pkg\\", L"C:\\P\\uninstall.exe"), L"C:\\P\\uninstall.exe");
  EXPECT_EQ(engine::InPackage(L"D:\\pkg\\", L"\\\\server\\share\\u.exe"), L"\\\\server\\share\\u.exe");

  // The log's extension is replaced by _engine.log, while a path with no extension just gets the
  // suffix, since a dot in a folder name is no extension.
  EXPECT_EQ(engine::EngineLogPath(L"C:\\T\\Morva_KorbiNet_Setup.log"), L"C:\\T\\Morva_KorbiNet_Setup_engine.log");
  EXPECT_EQ(engine::EngineLogPath(L"C:\\logs.d\\run"), L"C:\\logs.d\\run_engine.log") << "a dot of a folder stays";
}

}  // namespace
