// Renders the skinned controls in each of their states and every skin file to PNG files, so
// the look can be checked by eye: gallery <package folder> <output folder>.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ApplicationApp.h"
#include "Driving.h"
#include "PngWriter.h"
#include "controls/ImagePng.h"
#include "controls/TButtonPng.h"
#include "controls/TDialog.h"
#include "controls/TStaticPng.h"
#include "framework/Handles.h"
#include "framework/SystemLibrary.h"
#include "pages/PagePattern.h"

namespace {

// Open binds buttons to control ids 201 to 207 and labels to 211 to 216 of the dialog made from
// this id, so its template must carry those ids.
constexpr UINT IDD_GALLERY_SCENE = 200;

// ---- Drawing surfaces -----------------------------------------------------------------------
void FillChecker(HDC dc, int width, int height) {
  // Cells are 8 pixels square; their colour comes from the parity of (x + y) / 8, e.g. the cell at
  // 8,0 gives 1 (grey) and the one at 8,8 gives 2 (white).
  fw::CBrush light(::CreateSolidBrush(RGB(255, 255, 255)));
  fw::CBrush dark(::CreateSolidBrush(RGB(204, 204, 204)));
  for (int y = 0; y < height; y += 8)
    for (int x = 0; x < width; x += 8) {
      RECT cell{x, y, x + 8, y + 8};
      ::FillRect(dc, &cell, ((x + y) / 8) % 2 ? dark.Get() : light.Get());
    }
}

// The window as the user sees it: its own pixels, black outside its window region (the
// rounded corners).
bool SaveWindow(HWND hWnd, const std::wstring& path) { return drive::CPixels(hWnd, drive::Area::Window).Save(path); }

using drive::Pump;

// Counted by Report; main prints it and exits with 1 when it is not zero.
int g_nFailures = 0;

// "wrote " is padded to six characters like "FAILED" so the paths line up in the output.
void Report(bool ok, const std::wstring& path) {
  if (!ok) ++g_nFailures;
  std::printf("%s %ls\n", ok ? "wrote " : "FAILED", path.c_str());
}

// ---- The scenes -----------------------------------------------------------------------------
enum class State { Normal, Hover, Pressed };

// normal and hover point at skin paths held by theApp; a null hover passes an empty image. rect
// holds left, top, width and height, because Place hands right and bottom to MoveWindow as the
// size.
struct CButtonSetup {
  int id;
  const wchar_t* text;
  const std::wstring* normal;
  const std::wstring* hover;
  RECT rect;
  enum { Orange, White, Black } colour;
};

struct CLabelSetup {
  int id;
  const wchar_t* text;
  enum { Black, Grey, Picture, ClickableGrey, BlackBold, Question } look;
  RECT rect;
};

// A dialog with seven button and six label controls; the setups fill them in order from the first,
// and controls without a setup are hidden.
class CScene : public CTDialog {
 public:
  CScene(std::wstring background, std::vector<CButtonSetup> buttons, std::vector<CLabelSetup> labels, int radius)
      : CTDialog(IDD_GALLERY_SCENE),
        m_strBackground(std::move(background)),
        m_buttonSetups(std::move(buttons)),
        m_labelSetups(std::move(labels)),
        m_nRadius(radius) {}

  CTButtonPng m_buttons[7];
  CTStaticPng m_labels[6];

  // Returns false only when the dialog cannot be created; the window is shown topmost at 100,100
  // with the given size and then settled, so its first capture shows finished painting.
  bool Open(int width, int height) {
    if (!Create(nullptr)) return false;
    for (size_t i = 0; i < 7; ++i) {
      DDX_Control(201 + static_cast<int>(i), m_buttons[i]);
      ::ShowWindow(m_buttons[i].m_hWnd, i < m_buttonSetups.size() ? SW_SHOW : SW_HIDE);
    }
    for (size_t i = 0; i < 6; ++i) {
      DDX_Control(211 + static_cast<int>(i), m_labels[i]);
      ::ShowWindow(m_labels[i].m_hWnd, i < m_labelSetups.size() ? SW_SHOW : SW_HIDE);
    }
    for (size_t i = 0; i < m_buttonSetups.size(); ++i) {
      const CButtonSetup& item = m_buttonSetups[i];
      CTButtonPng& button = m_buttons[i];
      Place(button.m_hWnd, item.rect);
      button.SetWindowText(item.text);
      button.SetImages(*item.normal, item.hover ? *item.hover : std::wstring(), L"");
      ApplyButtonLook(button);
      if (item.colour == CButtonSetup::White) LookTextWhite(button);
      if (item.colour == CButtonSetup::Black) LookTextBlack(button);
    }
    for (size_t i = 0; i < m_labelSetups.size(); ++i) {
      const CLabelSetup& item = m_labelSetups[i];
      CTStaticPng& label = m_labels[i];
      Place(label.m_hWnd, item.rect);
      label.SetWindowText(item.text);
      switch (item.look) {
        case CLabelSetup::Black: ApplyBlackLabelLook(label); break;
        case CLabelSetup::BlackBold: ApplyBlackLabelLook(label); LookBold(label); break;
        case CLabelSetup::Grey: ApplyGreyLabelLook(label); break;
        case CLabelSetup::Question:
          ApplyBlackLabelLook(label);
          LookButtonHeight(label);
          LookCentred(label);
          break;
        // The wifi skin image stands for the picture; its text is set but is empty in the scenes
        // built here.
        case CLabelSetup::Picture: label.SetImages(theApp.m_strSkinWifi, L"", L""); break;
        case CLabelSetup::ClickableGrey:
          ApplyGreyLabelLook(label);
          LookClickable(label);
          // Grey in the first slot and orange in the other two, so the label changes colour when
          // the mouse is over it or presses it.
          label.SetTextColors(theApp.m_clrGray, theApp.m_clrOrange, theApp.m_clrOrange);
          break;
      }
    }
    LoadBackground(m_strBackground);
    // Dragging and rounded corners come only with a positive radius: the page scene passes 0, the
    // prompt the radius from the settings.
    m_bDrag = m_nRadius > 0;
    m_nFilletRadius = m_nRadius;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 100, 100, width, height, SWP_SHOWWINDOW);
    Settle();
    return true;
  }

  // Runs over only the controls that have setups, since the others are hidden and never captured.
  void SetState(State state) {
    // Back to normal first, then as if the mouse came over every control (and pressed).
    for (size_t i = 0; i < m_buttonSetups.size(); ++i) Drive(m_buttons[i].m_hWnd, state);
    for (size_t i = 0; i < m_labelSetups.size(); ++i) Drive(m_labels[i].m_hWnd, state);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
  }

  // Drawing now, pumping 150 ms so posted paint and timer messages land, then drawing again;
  // GdiFlush makes batched GDI work reach the window before it is captured.
  void Settle() {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(150);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
  }

 private:
  static void Place(HWND hWnd, const RECT& r) { ::MoveWindow(hWnd, r.left, r.top, r.right, r.bottom, FALSE); }
  // The button release and the mouse leave come first to undo whatever the previous state left, so
  // each state starts from normal. The point 3,3 lies inside every control here; the messages are
  // sent straight to the control, not through real mouse input.
  void Drive(HWND hWnd, State state) {
    const LPARAM at = MAKELPARAM(3, 3);
    ::SendMessageW(hWnd, WM_LBUTTONUP, 0, at);
    ::SendMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
    if (state == State::Normal) return;
    ::SendMessageW(hWnd, WM_MOUSEMOVE, 0, at);
    if (state == State::Pressed) ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  }

  std::wstring m_strBackground;
  std::vector<CButtonSetup> m_buttonSetups;
  std::vector<CLabelSetup> m_labelSetups;
  int m_nRadius;
};

// Writes <name>_normal.png, <name>_hover.png and <name>_pressed.png; if Open fails, one failure is
// reported under out + name and nothing is written. The scene ends normal and destroyed.
void RenderScene(CScene& scene, int width, int height, const std::wstring& out,
                 const wchar_t* name) {
  if (!scene.Open(width, height)) {
    Report(false, out + name);
    return;
  }
  const struct {
    State state;
    const wchar_t* suffix;
  } states[] = {{State::Normal, L"normal"}, {State::Hover, L"hover"}, {State::Pressed, L"pressed"}};
  for (const auto& s : states) {
    scene.SetState(s.state);
    std::wstring path = out + name + L"_" + s.suffix + L".png";
    Report(SaveWindow(scene.m_hWnd, path), path);
    Pump(30);  // the leave notices the tracking posts, before the next state
  }
  scene.SetState(State::Normal);
  scene.DestroyWindow();
}

// skin must end with a backslash, since the pattern and each source path are built by appending.
// Files only, folders skipped; "close.bmp" becomes out + "skin_close.png".
void RenderSkinFiles(const std::wstring& skin, const std::wstring& out) {
  WIN32_FIND_DATAW found{};
  HANDLE find = ::FindFirstFileW((skin + L"*").c_str(), &found);
  // An unreadable or empty folder counts as one failure, reported against the folder.
  if (find == INVALID_HANDLE_VALUE) {
    Report(false, skin);
    return;
  }
  // The names are gathered first, so the find handle is closed before any conversion runs.
  std::vector<std::wstring> names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);

  fw::CWindowDC screen(nullptr);
  for (const std::wstring& name : names) {
    const std::wstring source = skin + name;
    // A name of four characters or fewer gets no extension and falls through to the skip below.
    const std::wstring ext = name.size() > 4 ? name.substr(name.size() - 4) : L"";
    const std::wstring path = out + L"skin_" + name.substr(0, name.size() - ext.size()) + L".png";
    bool ok = false;
    if (lstrcmpiW(ext.c_str(), L".bmp") == 0) {
      // A file that does not load gives a null bitmap, so ok stays false.
      fw::CBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(nullptr, source.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
      ok = bitmap && SaveBitmapAsPng(bitmap.Get(), path);
    } else if (lstrcmpiW(ext.c_str(), L".png") == 0) {
      // Through the controls' own loader and alpha drawing, over a checker board.
      CImagePng image;
      if (image.Load(source)) {
        // The canvas is twice the image size and the image sits at half its size from the corner,
        // so it is centred with a checker border: a 40 x 20 image on an 80 x 40 canvas at 20,10.
        PremultiplyAlpha(image);
        fw::CMemoryCanvas canvas;
        if (canvas.Create(screen.Get(), image.GetWidth() * 2, image.GetHeight() * 2)) {
          FillChecker(canvas.Get(), image.GetWidth() * 2, image.GetHeight() * 2);
          ok = image.Draw(canvas.Get(), image.GetWidth() / 2, image.GetHeight() / 2) &&
               drive::SaveAsPng(canvas, path);
        }
      }
    } else if (lstrcmpiW(ext.c_str(), L".gif") == 0) {
      ok = ConvertImageToPng(source, path);
    } else if (lstrcmpiW(ext.c_str(), L".ico") == 0) {
      fw::CMemoryCanvas canvas;
      // The three sizes stand side by side 5 pixels from the left and top with 10 between: x = 5,
      // 31 and 73, the last ending at 121 of the 136; the height 58 is 48 plus 5 above and below.
      const int sizes[] = {16, 32, 48};
      if (canvas.Create(screen.Get(), 16 + 32 + 48 + 40, 58)) {
        FillChecker(canvas.Get(), 16 + 32 + 48 + 40, 58);
        ok = true;
        int x = 5;
        for (int size : sizes) {
          fw::CIcon icon(static_cast<HICON>(::LoadImageW(nullptr, source.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)));
          // After the first size that fails to load or draw, ok short-circuits and the later sizes
          // are loaded but not drawn.
          ok = ok && icon && ::DrawIconEx(canvas.Get(), x, 5, icon.Get(), size, size, 0, nullptr, DI_NORMAL);
          x += size + 10;
        }
        ok = ok && drive::SaveAsPng(canvas, path);
      }
    } else {
      // Other extensions are skipped without a report, so they never count as failures.
      continue;
    }
    Report(ok, path);
  }
}

}  // namespace

// Exits with 2 on too few arguments, 1 when any image failed and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: gallery <package folder> <output folder>\n");
    return 2;
  }
  const std::wstring package = drive::AsFolder(drive::FromUnixPath(argv[1]));
  const std::wstring out = drive::AsFolder(drive::FromUnixPath(argv[2]));
  ::CreateDirectoryW(out.c_str(), nullptr);

  // The package folder is set before the settings and skin paths are loaded, and both scenes below
  // read theApp's skin paths and colours, so they are built only after this.
  theApp.m_strExeDir = package;
  theApp.LoadSettings();
  theApp.InitSkinPaths();
  RenderSkinFiles(package + L"Skin\\", out);

  // A wizard page: Windows gives 2 pixels per dialog unit, so a 214 x 130 page is 428 x 260.
  {
    // Rects are left, top, width, height: Install Now spans 144..284 by 200..236, inside the 428 x
    // 260 window; the radius 0 keeps the page square and not draggable.
    CScene page(theApp.m_strSkinChildBack,
                {{1, L"Install Now", &theApp.m_strSkinInstallButton, nullptr, {144, 200, 140, 36}, CButtonSetup::Orange},
                 {2, L"Uninstall", &theApp.m_strSkinUninstallButton, nullptr, {284, 150, 140, 36}, CButtonSetup::Orange},
                 {3, L"Uninstall Cancel", &theApp.m_strSkinUninstallCancelButton, nullptr, {4, 150, 140, 36}, CButtonSetup::Orange},
                 {4, L"", &theApp.m_strSkinCloseNormal, &theApp.m_strSkinCloseMove, {400, 6, 20, 20}, CButtonSetup::Orange}},
                {{11, L"", CLabelSetup::Picture, {20, 20, 60, 60}},
                 {12, L"Welcome to the setup", CLabelSetup::BlackBold, {90, 20, 320, 26}},
                 {13, L"Install to C:\\Program Files", CLabelSetup::Grey, {90, 50, 320, 22}},
                 {14, L"Read the licence agreement", CLabelSetup::ClickableGrey, {90, 76, 320, 22}},
                 {15, L"Please plug in the adapter", CLabelSetup::Black, {90, 102, 320, 22}}},
                0);
    RenderScene(page, 428, 260, out, L"page");
  }
  // A prompt: 150 x 100 dialog units, draggable, rounded.
  {
    // 300 x 200 pixels for its 150 x 100 dialog units; the close button at 270,10 ends 10 pixels
    // from the right edge.
    CScene prompt(theApp.m_strSkinExitBack,
                  {{1, L"OK", &theApp.m_strSkinOkButton, nullptr, {78, 140, 60, 26}, CButtonSetup::White},
                   {2, L"Cancel", &theApp.m_strSkinCancelButton, nullptr, {158, 140, 60, 26}, CButtonSetup::Black},
                   {3, L"", &theApp.m_strSkinCloseNormal, &theApp.m_strSkinCloseMove, {270, 10, 20, 20},
                    CButtonSetup::Orange}},
                  {{11, L"Network Adapter", CLabelSetup::BlackBold, {42, 12, 196, 18}},
                   {12, L"Sure to exit?", CLabelSetup::Question, {14, 80, 272, 18}}},
                  theApp.m_nFilletRadian);
    RenderScene(prompt, 300, 200, out, L"prompt");
  }
  std::printf("%d failure(s)\n", g_nFailures);
  return g_nFailures ? 1 : 0;
}
