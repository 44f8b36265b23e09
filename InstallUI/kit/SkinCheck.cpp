// The skin files: there, readable by the program's loaders, of the kind each loader takes and of
// the size of the control that shows it (and each scaled variant at its scale).
#include <windows.h>
#include <shellapi.h>

#include "app/ApplicationApp.h"
#include "controls/DisplayScale.h"
#include "controls/GifFrames.h"
#include "controls/ImagePng.h"
#include "controls/TPicture.h"
#include "framework/Format.h"
#include "framework/Handles.h"
#include "kit/PackageCheck.h"

namespace {

// The size each file is drawn at at 100 % (96 DPI): the control's or window's size in dialog
// units at 2 pixels each. Backgrounds are stretched to their window; the rest is drawn at its
// natural size.
struct CSkinFile {
  const wchar_t* name;
  // Pixel size at 100 %; a zero width skips the size comparison at the end of Check, as for
  // main.ico.
  int width;
  int height;
  // Names the place in each finding, so a report says where the missing image would have been.
  const wchar_t* shownIn;
};
// Each entry is checked once at 100 % as required, then again in every scale folder as optional.
const CSkinFile kSkinFiles[] = {
    {L"main_back.bmp", 430, 300, L"the main window"},
    {L"child_back.bmp", 428, 260, L"the pages"},
    {L"exit_back.bmp", 300, 200, L"the exit prompt and the notices"},
    {L"warrant_back.bmp", 600, 440, L"the licence dialog"},
    {L"main.ico", 0, 0, L"the window and the notification area"},
    {L"btn_close_normal.png", 20, 20, L"the close buttons"},
    {L"btn_close_move.png", 20, 20, L"the close buttons under the mouse"},
    {L"wifi.png", 60, 60, L"the install options page"},
    {L"btn_install.png", 140, 36, L"Install Now"},
    {L"btn_uninstall_cancel.png", 140, 36, L"Uninstall Cancel"},
    {L"btn_uninstall.png", 140, 36, L"Uninstall and the Done buttons"},
    {L"btn_ok.png", 60, 26, L"OK and Accept"},
    {L"btn_cancel.png", 60, 26, L"Cancel"},
    {L"install_process.gif", 140, 140, L"the install progress page"},
    {L"uninstall_process.gif", 140, 140, L"the uninstall progress page"},
    {L"finish.gif", 140, 140, L"the finished look"},
};

// The lower-cased text after the last dot, or empty without one: "Skin\\Main_Back.BMP" gives
// "bmp".
std::wstring Extension(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot + 1);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(towlower(c));
  return ext;
}

// Big-endian read of four bytes; the caller keeps at + 3 inside the vector. Bytes 00 00 01 E0 give
// 480.
uint32_t Be32(const std::vector<unsigned char>& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Holds references to the folder and the findings, so both must outlive the checker; CheckSkin's
// locals do.
class CSkinChecker {
 public:
  CSkinChecker(const std::wstring& folder, CFindings& findings) : m_folder(folder), m_findings(findings) {}

  // `relative` below the package folder; `scale` in percent.
  void Check(const std::wstring& relative, const CSkinFile& expected, int scale, bool required) {
    const std::wstring path = m_folder + relative;
    const std::wstring ext = Extension(relative);
    const std::wstring blank = fw::Format(L"nothing is drawn in its place (%ls)", expected.shownIn);
    // An absent optional file (a scaled variant) is no finding: the program falls back to the 100
    // % file.
    if (!FileExists(path)) {
      if (required) m_findings.Error(relative, 0, L"missing", blank);
      return;
    }
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
      m_findings.Error(relative, 0, L"cannot be read", blank);
      return;
    }
    // Integer division truncates: 430 at 175 % is 75250 / 100 = 752, not 753.
    const int wantW = expected.width * scale / 100, wantH = expected.height * scale / 100;
    int width = 0, height = 0;
    if (ext == L"bmp") {
      // 30 bytes reach the bit count, which is little-endian at offsets 28 and 29 (14-byte file
      // header, then the info header's field at 14).
      if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') {
        m_findings.Error(relative, 0, L"not a BMP file", blank);
        return;
      }
      const int bits = bytes[28] | (bytes[29] << 8);
      // No return here: a wrong depth is reported, and the load and size are still checked.
      if (bits != 24) {
        m_findings.Error(relative, 0, fw::Format(L"a %d-bit bitmap; backgrounds must be 24-bit", bits),
                         L"Windows may draw it with wrong or lost colours");
      }
      // The background loader's own call.
      fw::CBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
      BITMAP info{};
      if (!bitmap || !::GetObjectW(bitmap.Get(), sizeof(info), &info)) {
        m_findings.Error(relative, 0, L"Windows cannot load this bitmap", blank);
        return;
      }
      width = info.bmWidth;
      height = info.bmHeight;
    } else if (ext == L"png") {
      // Width and height are read from the IHDR chunk before decoding, so a refused image can
      // still be reported with its size; other layouts leave 0x0.
      if (bytes.size() >= 24 && Be32(bytes, 12) == 0x49484452 /* IHDR */) {
        width = static_cast<int>(Be32(bytes, 16));
        height = static_cast<int>(Be32(bytes, 20));
      }
      CImagePng image;  // the controls' own loader
      if (!image.Load(path)) {
        // Multiplied in 64 bits so large dimensions cannot wrap; 5000x4000 is 20000000 pixels,
        // over 16777216.
        if (static_cast<unsigned long long>(width) * static_cast<unsigned>(height) > 16ull * 1024 * 1024)
          m_findings.Error(relative, 0,
                           fw::Format(L"%dx%d is over the loader's budget of 16777216 pixels", width, height), blank);
        else
          m_findings.Error(relative, 0, L"the image loader cannot decode it as PNG", blank);
        return;
      }
      // The decoder's size replaces the header's for the comparison below.
      width = image.GetWidth();
      height = image.GetHeight();
      if (!image.HasAlpha())
        m_findings.Warning(relative, 0, L"a PNG without alpha",
                           L"it is drawn as an opaque rectangle over the background");
    } else if (ext == L"gif") {
      CGifFrameSplitter gif;
      if (!gif.Open(bytes.data(), bytes.size())) {
        m_findings.Error(relative, 0, L"not a GIF file", L"the animation shows nothing");
        return;
      }
      width = gif.ScreenWidth();
      height = gif.ScreenHeight();
      // A GIF whose frame count is zero or over MAX_GIF_FRAMES shows nothing, so either is an
      // error and ends the check.
      const uint32_t frames = gif.CountGraphicBlocks();
      if (frames == 0) {
        m_findings.Error(relative, 0, L"holds no frame the program can cut out", L"the animation shows nothing");
        return;
      }
      if (frames > CTPicture::MAX_GIF_FRAMES) {
        m_findings.Error(relative, 0,
                         fw::Format(L"%u frames, over the animation's budget of %u", frames, CTPicture::MAX_GIF_FRAMES),
                         L"the animation shows nothing");
        return;
      }
    } else if (ext == L"ico") {
      // ExtractIconW returns 1 for a file that is not an executable, DLL or icon file, and null
      // when it holds no icon. An icon gets no size check.
      HICON icon = ::ExtractIconW(::GetModuleHandleW(nullptr), path.c_str(), 0);
      if (!icon || icon == reinterpret_cast<HICON>(1)) {
        m_findings.Error(relative, 0, L"holds no icon Windows can read", L"the window and its tray icon have none");
        return;
      }
      ::DestroyIcon(icon);
      return;
    }
    // A mismatch is a warning: btn_ok.png at 150 % should be 90x39.
    if (wantW > 0 && (width != wantW || height != wantH))
      m_findings.Warning(relative, 0,
                         fw::Format(L"%dx%d, but its place at %d %% is %dx%d", width, height, scale, wantW, wantH),
                         ext == L"bmp" ? L"it is stretched to fit" : L"it is drawn at its own size, cut or short of its place");
  }

 private:
  const std::wstring& m_folder;
  CFindings& m_findings;
};

}  // namespace

// Points theApp at the package before its skin paths are set up, so the application's path state
// matches the checked package.
void CheckSkin(const std::wstring& folder, CFindings& findings) {
  theApp.m_strExeDir = folder;
  theApp.InitSkinPaths();
  CSkinChecker checker(folder, findings);
  const std::wstring skin = folder + L"Skin\\";
  // Every base file is required at 100 %.
  for (const CSkinFile& file : kSkinFiles) checker.Check(std::wstring(L"Skin\\") + file.name, file, 100, true);

  // Scaled variants: Skin\<percent>\ with any of the same files, each at that scale.
  WIN32_FIND_DATAW found{};
  // Without a Skin folder there are no variants; the base files have already been reported
  // missing.
  HANDLE find = ::FindFirstFileW((skin + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
    // The program's own reading of the folder's name.
    const int scale = ScaleFolderPercent(name);
    // Zero means the name is no scale the program reads, so the folder's files are not checked.
    if (!scale) {
      findings.Warning(L"Skin\\" + name, 0, L"not a scale folder (a percentage such as 150, without leading zeros)",
                       L"the program never looks in it");
      continue;
    }
    // Variants are optional: only files present in the folder are checked, at the folder's scale.
    for (const CSkinFile& file : kSkinFiles)
      checker.Check(L"Skin\\" + name + L"\\" + file.name, file, scale, false);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}
