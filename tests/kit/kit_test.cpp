// The vendor's checker: a table of broken packages, each the demo package with one change, and
// the finding (file, error or warning) each must give; the demo itself gives no error.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Driving.h"
#include "PngWriter.h"
#include "framework/Handles.h"
#include "kit/PackageCheck.h"
#include "kit/PackagePreview.h"

namespace {

// Each byte becomes one wide character and each '/' becomes '\\', so a build path such as
// "a/b/demo" turns into "a\\b\\demo". No encoding is applied, so only ASCII paths come through as
// written.
std::wstring Widen(const char* text) {
  std::wstring wide;
  for (const char* p = text; *p; ++p) wide += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
  return wide;
}

// A path rooted without a drive letter, as a Unix build directory gives, is put on drive Z:. The
// trailing backslash lets callers append file names directly and lets CopyTree append its "*"
// pattern.
std::wstring DemoFolder() {
  std::wstring path = Widen(DEMO_PACKAGE_DIR);
  if (path[0] == L'\\') path = L"Z:" + path;
  return path + L"\\";
}

// Copies every file and subfolder of `from` into `to`, and both must end in a backslash. A `to`
// that already exists is reused and its files are overwritten. A `from` that cannot be listed
// leaves `to` empty and reports nothing.
void CopyTree(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((from + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    // The "." and ".." entries name the folder itself and its parent, and recursing into them
    // would never end.
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyTree(from + name + L"\\", to + name + L"\\");
    else
      ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

// The file's bytes come back unchanged in a std::string, so zero bytes and binary content survive
// Replace and substr.
std::string ReadBytes(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  ReadWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// CREATE_ALWAYS replaces any existing file, so the file ends up holding exactly `bytes`. As in any
// void helper, the ASSERT_TRUE records a fatal failure but returns only from this function, not
// from the calling test.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  fw::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  ASSERT_TRUE(file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

// Encodes little-endian UTF-16 with no byte-order mark, two bytes per wchar_t, so L"A=" becomes
// the four bytes 'A',0,'=',0. Edits can then be found as byte runs inside the UTF-16 package
// files.
std::string Utf16(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Only the first occurrence is replaced. When `from` is absent, a non-fatal failure naming it is
// recorded and the text comes back unchanged. A row whose anchor text is not in the demo therefore
// fails instead of quietly checking the demo as it is.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The changes a vendor's slip makes, in the package at `root`.
using Change = std::function<void(const std::wstring& root)>;

// The lambda captures the file name and both strings by value, so the Change can sit in a table
// and run later. It reads the whole file, replaces the first match and writes everything back.
Change EditBytes(const wchar_t* file, std::string from, std::string to) {
  return [=](const std::wstring& root) { WriteBytes(root + file, Replace(ReadBytes(root + file), from, to)); };
}
// The same in a UTF-16 file, keeping its encoding.
Change EditUtf16(const wchar_t* file, std::wstring from, std::wstring to) {
  // Both strings are encoded with Utf16 and matched as bytes, and the file's own byte-order mark
  // at its start is left as it was.
  return [=](const std::wstring& root) { WriteBytes(root + file, Replace(ReadBytes(root + file), Utf16(from), Utf16(to))); };
}
// The bytes are added raw, so for a UTF-16 file the caller passes Utf16 output or explicit byte
// pairs.
Change Append(const wchar_t* file, std::string more) {
  return [=](const std::wstring& root) { WriteBytes(root + file, ReadBytes(root + file) + more); };
}
// The file is created if absent and otherwise replaced whole, so Write(file, "") leaves an empty
// file rather than no file.
Change Write(const wchar_t* file, std::string bytes) {
  return [=](const std::wstring& root) { WriteBytes(root + file, bytes); };
}
// A file that is already gone counts as no failure here. The row's expected finding is what shows
// the removal took effect.
Change Remove(const wchar_t* file) {
  return [=](const std::wstring& root) { ::DeleteFileW((root + file).c_str()); };
}
Change CopyOver(const wchar_t* from, const wchar_t* to) {
  return [=](const std::wstring& root) {
    // Only the target's immediate folder is created, such as Skin\\150 for Skin\\150\\wifi.png, so
    // the folder above it must already exist.
    const std::wstring target = root + to;
    ::CreateDirectoryW(target.substr(0, target.find_last_of(L'\\')).c_str(), nullptr);
    ::CopyFileW((root + from).c_str(), target.c_str(), FALSE);
  };
}

// Writes the low byte first, as the BMP header needs: Le16(54) gives 0x36,0x00, and Le32 writes
// its low half before its high half.
std::string Le16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A bottom-up BMP of the given depth, all white.
std::string Bitmap(int width, int height, int bits) {
  // Each row is padded to a multiple of four bytes. At 24 bits, 430 pixels take 1290 bytes, which
  // round up to 1292, so 300 rows hold 387600 bytes. The 54-byte offset is the 14-byte file header
  // plus the 40-byte info header. A positive height means bottom-up rows, compression 0 means
  // none, and every pixel byte is 0xFF.
  const unsigned row = ((width * bits / 8) + 3) & ~3u, size = row * height;
  return "BM" + Le32(54 + size) + Le32(0) + Le32(54) + Le32(40) + Le32(width) + Le32(height) + Le16(1) +
         Le16(bits) + Le32(0) + Le32(size) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0) + std::string(size, '\xFF');
}

// A PNG without alpha: a 32-bit GDI bitmap has none to give the encoder.
Change OpaquePng(const wchar_t* file, int width, int height) {
  // The row asks for 60x60, the size the checker expects of wifi.png (the 150 % row expects
  // 90x90), so the missing alpha is the only thing wrong. On failure, the ASSERT_TRUE returns only
  // from this lambda.
  return [=](const std::wstring& root) {
    fw::CWindowDC screen(nullptr);
    fw::CBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), width, height));
    ASSERT_TRUE(SaveBitmapAsPng(bitmap.Get(), root + file));
  };
}

// A writable copy of the demo package under the temp folder, removed again when the object goes
// out of scope. The folder name is fixed, so any leftover from an earlier run is deleted before
// copying, and only one instance may exist at a time.
class CScratchPackage {
 public:
  CScratchPackage() {
    // GetTempPathW gives a path ending in a backslash, so the folder name is appended directly.
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    m_root = std::wstring(temp) + L"kit_test_package\\";
    // DeleteTree is given the folder path without its trailing backslash.
    drive::DeleteTree(m_root.substr(0, m_root.size() - 1));
    CopyTree(DemoFolder(), m_root);
  }
  ~CScratchPackage() { drive::DeleteTree(m_root.substr(0, m_root.size() - 1)); }
  const std::wstring& Root() const { return m_root; }

 private:
  // This always ends in a backslash, so relative paths such as kSettings append to it directly.
  std::wstring m_root;
};

// Gives one formatted finding per line. Failure messages stream it, so a failing expectation shows
// everything the checker reported.
std::wstring Listing(const CFindings& findings) {
  std::wstring text;
  for (const CFinding& finding : findings.All()) text += FormatFinding(finding) + L"\n";
  return text;
}

// Every character at or above 0x80 becomes '?', so a Chinese translation quoted in a finding
// prints as question marks in the narrow failure messages.
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// True when one single finding matches all three at once: the exact relative file path, the
// severity, and `words` anywhere in its formatted text. The path comparison is case-sensitive, so
// `file` must be spelled as the checker reports it.
bool Has(const CFindings& findings, const std::wstring& file, bool error, const std::wstring& words) {
  for (const CFinding& finding : findings.All())
    if (finding.file == file && finding.error == error && FormatFinding(finding).find(words) != std::wstring::npos)
      return true;
  return false;
}

// The demo folder is checked where it lies, without a scratch copy. Each broken row below departs
// from this clean result by exactly one change.
TEST(PackageCheck, DemoPackageIsClean) {
  CFindings findings;
  CheckPackage(DemoFolder(), findings);
  EXPECT_EQ(findings.Errors(), 0) << Narrow(Listing(findings));
  EXPECT_EQ(findings.Warnings(), 0) << Narrow(Listing(findings));
  // Exit code 0 goes with no errors and no warnings.
  EXPECT_EQ(findings.ExitCode(), 0);
}

// One row of a slip table. slip names the row in failure traces, change is applied to a fresh
// copy, and file, error and words describe the finding that must appear.
struct CBrokenPackage {
  const char* slip;
  Change change;
  const wchar_t* file;
  bool error;
  const wchar_t* words;  // part of the finding's text
};

// Each slip made in a fresh copy of the demo gives its finding, and the checker's exit code says
// whether it is an error.
template <size_t N>
void ExpectEachFinding(const CBrokenPackage (&table)[N]) {
  // The package is built inside the loop body and deleted at the end of each row. The next row's
  // change therefore starts from an untouched copy of the demo.
  for (const CBrokenPackage& broken : table) {
    SCOPED_TRACE(broken.slip);
    CScratchPackage package;
    broken.change(package.Root());
    CFindings findings;
    CheckPackage(package.Root(), findings);
    // Other findings may appear alongside it, and only one matching finding is required.
    EXPECT_TRUE(Has(findings, broken.file, broken.error, broken.words)) << Narrow(Listing(findings));
    // The code is 2 when any error is found and 1 for warnings only. A warning row therefore also
    // proves that its slip raises no error anywhere in the package.
    EXPECT_EQ(findings.ExitCode(), broken.error ? 2 : 1) << Narrow(Listing(findings));
  }
}

// These are the values for a row's error field.
const bool ERROR_ = true, WARNING = false;
// Paths are relative to the package root, in the form that findings report them.
const wchar_t kSettings[] = L"Setting\\Setting.ini";
const wchar_t kHwid[] = L"Setting\\HWID.ini";
const wchar_t kChinese[] = L"Languages\\Chinese.lng";

TEST(PackageCheck, EachSlipGivesItsFinding) {
  // The UTF-16 little-endian byte-order mark, for text that must be read as UTF-16.
  const std::string bom = "\xFF\xFE";
  const CBrokenPackage table[] = {
      // Setting.ini
      {"misspelled key", EditUtf16(kSettings, L"register_company=", L"register_compnay="), kSettings, WARNING,
       L"did you mean register_company"},
      {"font height not a number", EditUtf16(kSettings, L"static_font_height_other=18", L"static_font_height_other=big"),
       kSettings, ERROR_, L"'big' is not a number"},
      {"font height with a unit", EditUtf16(kSettings, L"static_font_height_other=18", L"static_font_height_other=18px"),
       kSettings, WARNING, L"reads it as 18"},
      {"font weight out of range", EditUtf16(kSettings, L"btn_font_weight_other=0", L"btn_font_weight_other=2000"),
       kSettings, WARNING, L"outside 0 to 1000"},
      {"colour of two numbers", EditUtf16(kSettings, L"=51,51,51", L"=51,51"), kSettings, ERROR_, L"r,g,b"},
      {"colour component above 255", EditUtf16(kSettings, L"=51,51,51", L"=51,51,300"), kSettings, WARNING,
       L"0 to 255"},
      {"radius negative", EditUtf16(kSettings, L"fillet_radian=10", L"fillet_radian=-4"), kSettings, WARNING,
       L"outside 0 to 100"},
      {"company no folder can hold", EditUtf16(kSettings, L"register_company=Morva", L"register_company=Mor:va"),
       kSettings, ERROR_, L"cannot be a folder name"},
      {"program named after a device", EditUtf16(kSettings, L"program_name=KorbiNet", L"program_name=con"),
       kSettings, ERROR_, L"reserves"},
      {"company longer than 63 characters",
       EditUtf16(kSettings, L"register_company=Morva", L"register_company=" + std::wstring(70, L'M')), kSettings,
       WARNING, L"first 63"},
      {"unknown section", EditUtf16(kSettings, L"[Color]", L"[Colour]"), kSettings, WARNING, L"unknown section"},
      {"settings missing", Remove(kSettings), kSettings, WARNING, L"built-in"},
      // HWID.ini
      {"list missing", Remove(kHwid), kHwid, ERROR_, L"Please insert the network adapter!"},
      {"list empty", Write(kHwid, ""), kHwid, ERROR_, L"no hardware ID"},
      {"list saved as UTF-16", Write(kHwid, bom + Utf16(L"ROOT\\WINE\\WINEBUS\r\n")), kHwid, ERROR_, L"UTF-16"},
      {"NUL byte in an ID", Append(kHwid, std::string("USB\\VID_0BDA\0&PID_8179\r\n", 24)), kHwid, ERROR_,
       L"NUL byte"},
      {"blank in an ID", Append(kHwid, "USB\\VID_0BDA &PID_8179\r\n"), kHwid, WARNING, L"blank"},
      {"ID in small letters", Append(kHwid, "usb\\vid_0bda&pid_8179\r\n"), kHwid, WARNING, L"small letters"},
      {"carriage return ending the last line", Append(kHwid, "USB\\VID_0BDA&PID_8179\r"), kHwid, WARNING,
       L"carriage return"},
      // Language.ini, catalogues, licences
      {"language without catalogue", Append(L"Languages\\Language.ini", "1031=German\r\n"),
       L"Languages\\German.lng", ERROR_, L"missing"},
      {"language without licence", Append(L"Languages\\Language.ini", "1031=German\r\n"),
       L"Languages\\License_German.txt", ERROR_, L"missing"},
      {"language id with a leading zero", EditBytes(L"Languages\\Language.ini", "2052=", "02052="),
       L"Languages\\Language.ini", ERROR_, L"leading zeros"},
      {"catalogue without byte-order mark",
       [](const std::wstring& root) { WriteBytes(root + kChinese, ReadBytes(root + kChinese).substr(2)); }, kChinese,
       ERROR_, L"not UTF-16"},
      {"text left out", EditUtf16(kChinese, L"Sure to exit?=", L"; Sure to exit?="), kChinese, WARNING,
       L"no translation of 'Sure to exit?'"},
      {"placeholder the English text lacks", EditUtf16(kChinese, L"=\x5B8C\x6210", L"=\x5B8C\x6210 %s"), kChinese,
       ERROR_, L"placeholders"},
      {"key spelled other than the program's text",
       EditUtf16(kChinese, L"Cann't launch the installation", L"Can't launch the installation"), kChinese, WARNING,
       L"no text of the program"},
      {"catalogue cut in a character", Append(kChinese, std::string(1, '\0')), kChinese, ERROR_, L"odd number"},
      {"empty translation", EditUtf16(kChinese, L"=\x5B8C\x6210", L"="), kChinese, WARNING, L"empty translation"},
      {"same key twice in another case", Append(kChinese, Utf16(L"done=\x5B8C\x6BD5\r\n")), kChinese, WARNING,
       L"given again"},
      {"lone percent sign", EditUtf16(kChinese, L"=\x5B8C\x6210", L"=\x5B8C\x6210 100%"), kChinese, ERROR_,
       L"stands alone"},
      {"licence with a zero character",
       [](const std::wstring& root) {
         const std::wstring file = root + L"Languages\\License_Chinese.txt";
         const std::string bytes = ReadBytes(file);
         // The two zero bytes go in at byte 100, an even offset after the two-byte mark. They form
         // one whole zero UTF-16 character instead of splitting a character.
         WriteBytes(file, bytes.substr(0, 100) + std::string(2, '\0') + bytes.substr(100));
       },
       L"Languages\\License_Chinese.txt", WARNING, L"zero character"},
      {"no [ProgramOutStr] section", EditUtf16(kChinese, L"[ProgramOutStr]", L"[Strings]"), kChinese, ERROR_,
       L"no [ProgramOutStr]"},
      {"licence without byte-order mark",
       [](const std::wstring& root) {
         const std::wstring file = root + L"Languages\\License_English.txt";
         // Dropping the first two bytes removes only the byte-order mark, leaving the text itself
         // in UTF-16.
         WriteBytes(file, ReadBytes(file).substr(2));
       },
       L"Languages\\License_English.txt", ERROR_, L"not UTF-16"},
      {"licence empty", Write(L"Languages\\License_Chinese.txt", bom), L"Languages\\License_Chinese.txt", ERROR_,
       L"no text"},
      {"licence missing", Remove(L"Languages\\License_Chinese.txt"), L"Languages\\License_Chinese.txt", ERROR_,
       L"missing"},
      // Skin
      {"background missing", Remove(L"Skin\\main_back.bmp"), L"Skin\\main_back.bmp", ERROR_, L"missing"},
      {"background of 32 bits", Write(L"Skin\\main_back.bmp", Bitmap(430, 300, 32)), L"Skin\\main_back.bmp", ERROR_,
       L"32-bit"},
      {"background of another size", Write(L"Skin\\exit_back.bmp", Bitmap(320, 200, 24)), L"Skin\\exit_back.bmp",
       WARNING, L"320x200"},
      {"PNG without alpha", OpaquePng(L"Skin\\wifi.png", 60, 60), L"Skin\\wifi.png", WARNING, L"without alpha"},
      {"PNG of another control's size", CopyOver(L"Skin\\btn_ok.png", L"Skin\\wifi.png"), L"Skin\\wifi.png", WARNING,
       L"60x26"},
      {"PNG over the loader's budget",
       Write(L"Skin\\btn_ok.png", "\x89PNG\r\n\x1A\n" + std::string("\0\0\0\x0DIHDR\0\0\x13\x88\0\0\x13\x88", 16) +
                                      std::string("\x08\x06\0\0\0", 5)),
       L"Skin\\btn_ok.png", ERROR_, L"budget"},
      {"animation that is no GIF", Write(L"Skin\\finish.gif", "GIF8"), L"Skin\\finish.gif", ERROR_, L"not a GIF"},
      {"icon that is no icon", Write(L"Skin\\main.ico", "not an icon"), L"Skin\\main.ico", ERROR_, L"no icon"},
      {"scaled variant at 100 % size", CopyOver(L"Skin\\wifi.png", L"Skin\\150\\wifi.png"), L"Skin\\150\\wifi.png",
       WARNING, L"at 150 % is 90x90"},
      {"folder in the skin that is no scale", CopyOver(L"Skin\\wifi.png", L"Skin\\large\\wifi.png"), L"Skin\\large",
       WARNING, L"not a scale folder"},
      // The program's own reading of scale folders: it never looks in "0150" (its name for 150 %
      // is "150"), and it draws from "600" at 600 %.
      {"scale folder with a leading zero", CopyOver(L"Skin\\wifi.png", L"Skin\\0150\\wifi.png"), L"Skin\\0150",
       WARNING, L"not a scale folder"},
      {"scale folder of 600 %", CopyOver(L"Skin\\wifi.png", L"Skin\\600\\wifi.png"), L"Skin\\600\\wifi.png", WARNING,
       L"at 600 % is 360x360"},
      // Setup
      {"setup engine missing", Remove(L"Setup\\setup.exe"), L"Setup\\setup.exe", ERROR_, L"Cann't launch"},
  };
  // The row count N is deduced from the array, so rows can be added without touching this call.
  ExpectEachFinding(table);
}

// A key given again is found in one pass over the file: 200000 repeated lines in Setting.ini
// and in a catalogue are checked well within the entry's time limit (each line compared with
// every earlier one took hours).
TEST(PackageCheck, RepeatedKeysInLongFilesAreFoundInOnePass) {
  // Each appended line repeats a key the demo already holds in another case, as the "same key
  // twice" row shows. So every one of the kLines lines is reported as given again, not kLines - 1.
  constexpr int kLines = 200000;
  CScratchPackage package;
  std::wstring settings, catalogue;
  for (int i = 0; i < kLines; ++i) {
    settings += L"Register_Company=Morva\r\n";
    catalogue += L"DONE=\x5B8C\x6BD5\r\n";
  }
  // Append builds a Change, which is applied at once to this package.
  Append(kSettings, Utf16(settings))(package.Root());
  Append(kChinese, Utf16(catalogue))(package.Root());
  CFindings findings;
  CheckPackage(package.Root(), findings);
  int settingsAgain = 0, catalogueAgain = 0;
  for (const CFinding& finding : findings.All()) {
    if (FormatFinding(finding).find(L"given again") == std::wstring::npos) continue;
    // A bool adds 1 when true, so each counter counts only the repeats reported against its own
    // file.
    settingsAgain += finding.file == kSettings;
    catalogueAgain += finding.file == kChinese;
  }
  EXPECT_EQ(settingsAgain, kLines);
  EXPECT_EQ(catalogueAgain, kLines);
  // Repeats are warnings, so 400000 of them still leave no error.
  EXPECT_EQ(findings.Errors(), 0);
}

// Only the case of a section name, a catalogue key and a settings key changes. Exit code 0 means
// none of them draws even a warning.
TEST(PackageCheck, NamesMatchWithoutRegardToCase) {
  CScratchPackage package;
  EditUtf16(kChinese, L"[ProgramOutStr]", L"[programoutstr]")(package.Root());
  EditUtf16(kChinese, L"Install Now=", L"INSTALL NOW=")(package.Root());
  EditUtf16(kSettings, L"register_company=", L"Register_Company=")(package.Root());
  CFindings findings;
  CheckPackage(package.Root(), findings);
  EXPECT_EQ(findings.ExitCode(), 0) << Narrow(Listing(findings));
}

// The checker as a vendor runs it: its exit code says clean (0), warnings only (1) or errors (2),
// and a folder that is not there is an error.
TEST(PackageCheck, ExitCodeOfTheProgram) {
  const struct {
    const char* name;
    Change change;  // null: the package as it is
    bool missing;   // the folder is not there at all
    // The exit code the checker process must return.
    DWORD code;
  } cases[] = {
      {"clean", nullptr, false, 0},
      {"warnings only", EditUtf16(kSettings, L"register_company=", L"register_compnay="), false, 1},
      {"errors", Remove(kHwid), false, 2},
      {"a folder that is not there", nullptr, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScratchPackage package;
    // A null Change is skipped, leaving the demo copy as it is.
    if (c.change) c.change(package.Root());
    // Without its last backslash, which would escape the closing quote.
    const std::wstring root = package.Root().substr(0, package.Root().size() - 1);
    // The missing case names a subfolder that the copy never has, inside a real package folder.
    const std::wstring folder = c.missing ? root + L"\\nowhere" : root;
    drive::CProcess checker;
    // The folder is quoted so that a temp path with spaces reaches the checker as one argument.
    ASSERT_TRUE(checker.Start(drive::FromUnixPath(PACKAGE_CHECK_EXE), L"\"" + folder + L"\""));
    // 99 is none of the expected codes, so a code that WaitForExit did not set cannot pass by
    // chance.
    DWORD code = 99;
    // Waits up to 60000 ms for the checker to end.
    ASSERT_TRUE(checker.WaitForExit(60000, &code)) << "the checker did not end";
    EXPECT_EQ(code, c.code);
  }
}

// The preview measures each text in its control's own font: a larger label font makes the
// English labels of the install options page too wide, and each screen lands in a file.
TEST(PackagePreview, TextsWiderThanTheirControlsAreReported) {
  CScratchPackage package;
  // Raising the label font height from 18 to 30 is the one change that makes the labels too wide.
  EditUtf16(kSettings, L"static_font_height_other=18", L"static_font_height_other=30")(package.Root());
  // Removes the Chinese entry from the language list, and the images checked below are the English
  // ones.
  EditBytes(L"Languages\\Language.ini", "2052=Chinese", "")(package.Root());
  // The output folder lies inside the scratch package, so it is removed along with it.
  const std::wstring out = package.Root() + L"preview\\";
  CFindings findings;
  PreviewPackage(package.Root(), out, findings);
  // Texts too wide are warnings, so the preview must still report no error.
  EXPECT_EQ(findings.Errors(), 0) << Narrow(Listing(findings));
  // The demo's English catalogue words that label: the warning names its line.
  EXPECT_TRUE(Has(findings, L"Languages\\English.lng", WARNING,
                  L"\"Select the install folder\" does not fit its control"))
      << Narrow(Listing(findings));
  // The same problem is also reported against Setting.ini, naming the screen, control and
  // language.
  EXPECT_TRUE(Has(findings, kSettings, WARNING, L"screen install_options, control agreement, language English"))
      << Narrow(Listing(findings));
  for (const wchar_t* screen : {L"install_options", L"install_working", L"install_finished", L"uninstall_confirmation",
                                L"uninstall_working", L"uninstall_finished", L"exit_prompt", L"notice_no_adapter",
                                L"licence", L"contact_sheet"}) {
    // Each screen's image is the screen name plus "_English.png" in out, such as
    // install_options_English.png.
    const std::wstring name = out + (std::wstring(screen) == L"contact_sheet" ? L"contact_sheet_English.png"
                                                                               : std::wstring(screen) + L"_English.png");
    // Only existence is checked: INVALID_FILE_ATTRIBUTES means the file is not there.
    EXPECT_NE(::GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES) << Narrow(name);
  }
}

// ---- The setup engine a package names in [Engine] ---------------------------------------------

// A key of [Engine] set (or, with a null value, removed).
Change SetEngine(const wchar_t* key, const wchar_t* value) {
  // WritePrivateProfileStringW creates the [Engine] section when needed and deletes the key when
  // given a null value. A failed write ends only this lambda, with a fatal failure.
  return [=](const std::wstring& root) {
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Engine", key, value, (root + kSettings).c_str()));
  };
}
// The changes are copied into a vector because an initializer_list's elements do not outlive the
// call. The returned Change runs them in the order given.
Change Then(std::initializer_list<Change> changes) {
  std::vector<Change> all(changes);
  return [=](const std::wstring& root) {
    for (const Change& change : all) change(root);
  };
}
// One of the engines the build makes, copied into the package's Setup folder.
Change BringEngine(const wchar_t* file) {
  // The engine file comes from the build's engines folder, converted from a Unix-style path. The
  // package's Setup folder must already exist.
  return [=](const std::wstring& root) {
    ASSERT_TRUE(::CopyFileW((drive::FromUnixPath(ENGINES_DIR) + L"\\" + file).c_str(),
                            (root + L"Setup\\" + file).c_str(), FALSE));
  };
}
// Copies driver.msi into Setup and points [Engine] at it with kind=msi.
const Change kMsiEngine = Then({BringEngine(L"driver.msi"), SetEngine(L"kind", L"msi"),
                                SetEngine(L"package", L"Setup\\driver.msi")});
// The uninstall program names a file inside {dir}, which only the install creates.
// EnginesOfEachKindPass expects a note about it.
const Change kExeEngine = Then({BringEngine(L"KorbiNetSetup.exe"), SetEngine(L"kind", L"exe"),
                                SetEngine(L"install", L"Setup\\KorbiNetSetup.exe"),
                                SetEngine(L"install_args", L"/S /LOG=\"{log}\" /D={dir}"),
                                SetEngine(L"uninstall", L"{dir}\\uninstall.exe"),
                                SetEngine(L"uninstall_args", L"/S _?={dir}")});

// The installer database without its ProductCode property.
Change DropProductCode(const wchar_t* file) {
  // The database opens in transacted mode, so the delete takes effect only at MsiDatabaseCommit.
  // The 0u expected from each call is ERROR_SUCCESS.
  return [=](const std::wstring& root) {
    MSIHANDLE database = 0, view = 0;
    // If the file does not open, the ASSERT ends the lambda before any view is made.
    ASSERT_EQ(::MsiOpenDatabaseW((root + file).c_str(), MSIDBOPEN_TRANSACT, &database), 0u);
    EXPECT_EQ(::MsiDatabaseOpenViewW(database, L"DELETE FROM `Property` WHERE `Property`='ProductCode'", &view), 0u);
    EXPECT_EQ(::MsiViewExecute(view, 0), 0u);
    ::MsiCloseHandle(view);
    // Without the commit, closing the handle discards the delete and ProductCode stays.
    EXPECT_EQ(::MsiDatabaseCommit(database), 0u);
    ::MsiCloseHandle(database);
  };
}

TEST(PackageCheck, EnginesOfEachKindPass) {
  // Each pair holds the kind's name for the trace and the Change that sets up that engine.
  for (const auto& engine : {std::make_pair("msi", kMsiEngine), std::make_pair("exe", kExeEngine)}) {
    SCOPED_TRACE(engine.first);
    CScratchPackage package;
    engine.second(package.Root());
    // setup.exe must exist and be deleted, so the clean result below shows that these kinds do
    // without it.
    ASSERT_TRUE(::DeleteFileW((package.Root() + L"Setup\\setup.exe").c_str())) << "not needed by these kinds";
    CFindings findings;
    CheckPackage(package.Root(), findings);
    EXPECT_EQ(findings.ExitCode(), 0) << Narrow(Listing(findings));
    // The removal program of a silent setup is one its install writes: said, not counted.
    const bool exe = std::string(engine.first) == "exe";
    // The msi kind gives no finding at all, and the exe kind gives exactly one, the note on its
    // removal program.
    EXPECT_EQ(findings.All().size(), exe ? 1u : 0u) << Narrow(Listing(findings));
    if (exe) {
      // A note leaves the exit code at 0, as checked above. It is reported against Setting.ini,
      // where the uninstall key is.
      EXPECT_TRUE(findings.All()[0].note && findings.All()[0].file == kSettings) << Narrow(Listing(findings));
      EXPECT_NE(FormatFinding(findings.All()[0]).find(L": note: uninstall '{dir}\\uninstall.exe'"), std::wstring::npos)
          << Narrow(Listing(findings));
    }
  }
}

TEST(PackageCheck, EachEngineSlipGivesItsFinding) {
  // The relative path where kMsiEngine puts the MSI.
  const wchar_t kMsi[] = L"Setup\\driver.msi";
  const CBrokenPackage table[] = {
      {"msi: the package missing", Then({kMsiEngine, Remove(kMsi)}), kMsi, ERROR_, L"missing (named by package"},
      {"msi: no installer database", Then({kMsiEngine, Write(kMsi, "not a database")}), kMsi, ERROR_,
       L"does not open as an installer database"},
      {"msi: no ProductCode", Then({kMsiEngine, DropProductCode(kMsi)}), kMsi, ERROR_, L"ProductCode"},
      {"msi: no package named", Then({kMsiEngine, SetEngine(L"package", nullptr)}), kSettings, ERROR_,
       L"names no package"},
      {"msi: dir_property the package does not have", Then({kMsiEngine, SetEngine(L"dir_property", L"TARGETFOLDER")}),
       kMsi, WARNING, L"has no directory or property TARGETFOLDER (dir_property); the folder the user chooses does not take effect"},
      {"msi: an unknown placeholder", Then({kMsiEngine, SetEngine(L"properties", L"LOGFOLDER=\"{logs}\"")}), kSettings,
       ERROR_, L"properties names the unknown placeholder {logs}"},
      {"msi: a misspelled key", Then({kMsiEngine, SetEngine(L"dir_propety", L"INSTALLDIR")}), kSettings, WARNING,
       L"did you mean dir_property in [Engine]"},
      {"msi: a key of the other kind", Then({kMsiEngine, SetEngine(L"install", L"Setup\\setup.exe")}), kSettings,
       WARNING, L"install is not read for kind=msi"},
      {"a kind the program does not know", SetEngine(L"kind", L"msix"), kSettings, WARNING, L"neither msi nor exe"},
      {"exe: the setup missing", Then({kExeEngine, Remove(L"Setup\\KorbiNetSetup.exe")}), L"Setup\\KorbiNetSetup.exe",
       ERROR_, L"missing (named by install"},
      {"exe: a removal program in the package that is not there",
       Then({kExeEngine, SetEngine(L"uninstall", L"{package}\\Setup\\remove.exe")}), L"Setup\\remove.exe", ERROR_,
       L"Cann't launch the uninstallation program!"},
      {"exe: an unknown placeholder", Then({kExeEngine, SetEngine(L"install_args", L"/S /D={folder}")}), kSettings,
       ERROR_, L"install_args names the unknown placeholder {folder}"},
      {"exe: success codes that are no list", Then({kExeEngine, SetEngine(L"success_codes", L"0;3010")}), kSettings,
       ERROR_, L"every run of the setup counts as failed"},
      {"exe: restart codes that are no list", Then({kExeEngine, SetEngine(L"restart_codes", L"reboot")}), kSettings,
       WARNING, L"no exit code asks for a restart"},
  };
  // Each row starts from a fresh demo copy, sets up its engine and then makes its slip.
  ExpectEachFinding(table);
}

}  // namespace
