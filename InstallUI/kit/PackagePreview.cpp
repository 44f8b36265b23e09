/*
 * PreviewPackage sets up common controls, the rich edit library and an OLE scope, then runs one
 * CPreview for each language PackageLanguages lists. Run points the global theApp at the package
 * folder and that language before it creates any window. It then opens the real main window and
 * shows its pages one at a time, then the exit prompt, the notices and the licence dialog. Each
 * screen is settled, captured to a PNG and kept in m_shots, and its texts are measured against
 * their controls; an overflow becomes a warning that TextSource ties to a catalogue or settings
 * line. SaveContactSheet then tiles every kept shot into one more PNG.
 */
#include "kit/PackagePreview.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "Driving.h"
#include "PngWriter.h"
#include "app/ApplicationApp.h"
#include "driver/ApplicationDlg.h"
#include "framework/Com.h"
#include "framework/Format.h"
#include "framework/SystemLibrary.h"
#include "kit/PackageCheck.h"
#include "kit/PackageText.h"
#include "lang/CatalogueText.h"
#include "pages/ExitDlg.h"
#include "pages/NotifyDlg.h"
#include "pages/WarrantDlg.h"

namespace {

using drive::Pump;

// The bitmap may be empty when capture failed; Take keeps the shot anyway, and SaveContactSheet
// draws its label over a blank cell.
struct CShot {
  std::wstring screen;
  fw::CBitmap bitmap;
};

// A text control of a screen: its name for the report and how its text is drawn.
struct CTextControl {
  const wchar_t* name;
  // Exactly one of image and plain is set: Measure takes the font from whichever is non-null and
  // measures an image control as one line, a plain static as wrapped text.
  CTImageControl* image;  // a skinned button or label, or
  CTStatic* plain;        // a standard static in its own font
  // A null or hidden window is skipped by Measure.
  HWND hWnd;
};

// Folder, output folder and findings are held by reference and must outlive the preview; the
// language is copied.
class CPreview {
 public:
  CPreview(const std::wstring& folder, const std::wstring& out, const CPackageLanguage& language, CFindings& findings)
      : m_folder(folder), m_out(out), m_language(language), m_findings(findings) {}

  // When the main window cannot be created, only an error is recorded: no screen, no prompt, no
  // contact sheet.
  void Run() {
    UseLanguage();
    CApplicationDlg main;
    theApp.m_nRunMode = RUN_MODE_INSTALL;
    if (!main.Create(nullptr)) {
      m_findings.Error(L"Application.exe", 0, L"the preview cannot open the main window", L"no preview (it needs a display)");
      return;
    }
    main.ShowWindow(SW_SHOW);
    RenderPages(main);
    RenderPrompts(main.m_hWnd);
    // The main window goes before the sheet is built; each shot holds its own bitmap, so no window
    // is needed by then.
    main.DestroyWindow();
    SaveContactSheet();
  }

 private:
  // The main window with each page, the progress pages in both looks.
  void RenderPages(CApplicationDlg& main) {
    // Look picks which progress look to apply; animation is read only for WORKING and then must
    // not be null.
    struct CPageShot {
      const wchar_t* screen;
      CTPageDialog* page;
      enum { PLAIN, WORKING, FINISHED } look;
      const std::wstring* animation;
    };
    // Each progress page is listed twice, working then finished, so the finished look is applied
    // over the working one in that order.
    const CPageShot pages[] = {
        {L"install_options", main.m_pSelectDlg.get(), CPageShot::PLAIN, nullptr},
        {L"install_working", main.m_pProcessDlg.get(), CPageShot::WORKING, &theApp.m_strSkinInstallAnimation},
        {L"install_finished", main.m_pProcessDlg.get(), CPageShot::FINISHED, nullptr},
        {L"uninstall_confirmation", main.m_pUninstallSelectDlg.get(), CPageShot::PLAIN, nullptr},
        {L"uninstall_working", main.m_pUninstallProcessDlg.get(), CPageShot::WORKING, &theApp.m_strSkinUninstallAnimation},
        {L"uninstall_finished", main.m_pUninstallProcessDlg.get(), CPageShot::FINISHED, nullptr},
    };
    for (const CPageShot& shot : pages) {
      // A page the main window did not create is skipped.
      if (!shot.page) continue;
      // Every other page is hidden so the capture shows this page alone.
      for (CTPageDialog* page : {static_cast<CTPageDialog*>(main.m_pSelectDlg.get()),
                                 static_cast<CTPageDialog*>(main.m_pProcessDlg.get()),
                                 static_cast<CTPageDialog*>(main.m_pUninstallSelectDlg.get()),
                                 static_cast<CTPageDialog*>(main.m_pUninstallProcessDlg.get())})
        if (page && page != shot.page) page->ShowWindow(SW_HIDE);
      auto* progress = dynamic_cast<CProgressPage*>(shot.page);
      if (progress && shot.look == CPageShot::WORKING) progress->ApplyWorkingLook(*shot.animation);
      if (progress && shot.look == CPageShot::FINISHED) progress->ApplyFinishedLook();
      shot.page->ShowWindow(SW_SHOW);
      Settle(main.m_hWnd);
      Take(main.m_hWnd, shot.screen);
      // The title label is measured on every screen of the main window.
      std::vector<CTextControl> texts = {{L"title", &main.m_lblTitle, nullptr, main.m_lblTitle.m_hWnd}};
      if (shot.page == main.m_pSelectDlg.get()) {
        CSelectDlg& p = *main.m_pSelectDlg;
        texts.push_back({L"welcome", &p.m_lblWelcome, nullptr, p.m_lblWelcome.m_hWnd});
        texts.push_back({L"Install Now", &p.m_btnInstall, nullptr, p.m_btnInstall.m_hWnd});
        texts.push_back({L"installation directory", &p.m_lblSelectDir, nullptr, p.m_lblSelectDir.m_hWnd});
        texts.push_back({L"agreement", &p.m_lblAgreement, nullptr, p.m_lblAgreement.m_hWnd});
      } else if (shot.page == main.m_pUninstallSelectDlg.get()) {
        CUninstallSelectDlg& p = *main.m_pUninstallSelectDlg;
        texts.push_back({L"question", nullptr, &p.m_lblQuestion, p.m_lblQuestion.m_hWnd});
        texts.push_back({L"Uninstall Cancel", &p.m_btnUninstallCancel, nullptr, p.m_btnUninstallCancel.m_hWnd});
        texts.push_back({L"Uninstall", &p.m_btnUninstall, nullptr, p.m_btnUninstall.m_hWnd});
      } else if (progress) {
        texts.push_back({L"status", &progress->m_lblStatus, nullptr, progress->m_lblStatus.m_hWnd});
        texts.push_back({L"Done", &progress->m_btnDone, nullptr, progress->m_btnDone.m_hWnd});
      }
      Measure(shot.screen, texts);
    }
  }

  // The exit prompt, every notice the program gives, the licence dialog.
  void RenderPrompts(HWND owner) {
    {
      // Each prompt is created through Open and destroyed here instead of being run as a modal
      // dialog, so it can be captured and measured in between.
      CExitDlg prompt;
      if (Open(prompt, owner, L"exit_prompt"))
        Measure(L"exit_prompt", {{L"title", &prompt.m_lblTitle, nullptr, prompt.m_lblTitle.m_hWnd},
                                 {L"question", &prompt.m_lblQuestion, nullptr, prompt.m_lblQuestion.m_hWnd},
                                 {L"OK", &prompt.m_btnOK, nullptr, prompt.m_btnOK.m_hWnd},
                                 {L"Cancel", &prompt.m_btnCancel, nullptr, prompt.m_btnCancel.m_hWnd}});
      // Checked on m_hWnd so a prompt whose creation failed part way is still destroyed, and one
      // never made is left alone.
      if (prompt.m_hWnd) prompt.DestroyWindow();
    }
    // Each English text goes through TranslateText before its dialog opens, so the notice is
    // measured in this language's form.
    const struct {
      const wchar_t* screen;
      const wchar_t* english;
    } notices[] = {
        {L"notice_no_adapter", L"Please insert the network adapter!"},
        {L"notice_agreement", L"Please read and agree to the agreement!"},
        {L"notice_install_launch", L"Cann't launch the installation program!"},
        {L"notice_uninstall_launch", L"Cann't launch the uninstallation program!"},
    };
    for (const auto& notice : notices) {
      CNotifyDlg dialog;
      dialog.SetNotifyText(TranslateText(notice.english));
      if (Open(dialog, owner, notice.screen))
        Measure(notice.screen, {{L"title", &dialog.m_lblTitle, nullptr, dialog.m_lblTitle.m_hWnd},
                                {L"notice", &dialog.m_lblNotice, nullptr, dialog.m_lblNotice.m_hWnd},
                                {L"OK", &dialog.m_btnOK, nullptr, dialog.m_btnOK.m_hWnd}});
      if (dialog.m_hWnd) dialog.DestroyWindow();
    }
    {
      CWarrantDlg licence;
      if (Open(licence, owner, L"licence"))
        Measure(L"licence", {{L"title", &licence.m_lblTitle, nullptr, licence.m_lblTitle.m_hWnd},
                             {L"Accept", &licence.m_btnAccept, nullptr, licence.m_btnAccept.m_hWnd},
                             {L"Cancel", &licence.m_btnCancel, nullptr, licence.m_btnCancel.m_hWnd}});
      if (licence.m_hWnd) licence.DestroyWindow();
    }
  }

  // The program's start-up for this language: its catalogue, its fonts, its licence.
  void UseLanguage() {
    theApp.m_strExeDir = m_folder;
    theApp.m_strInstallDir = L"C:\\Program Files";
    theApp.m_language.m_strBaseDir = m_folder;
    // The id is set before LoadSettings, which picks fonts by it, and again after SetLanguage, so
    // it is the package's own id whatever SetLanguage leaves there.
    theApp.m_language.m_wLanguageId = m_language.id;
    theApp.LoadSettings();  // the fonts of that language's id
    theApp.m_language.SetLanguage(m_language.name);
    theApp.m_language.m_wLanguageId = m_language.id;
    // The folder must end in a backslash; the licence is looked for at
    // Languages\License_<name>.txt inside it.
    theApp.m_strLicenseFile = m_folder + L"Languages\\License_" + m_language.name + L".txt";
    theApp.InitSkinPaths();
  }

  // On failure an error names the screen and false makes the caller skip Measure; the caller still
  // destroys whatever window exists.
  bool Open(CTPageDialog& dialog, HWND owner, const wchar_t* screen) {
    if (!dialog.Create(owner)) {
      m_findings.Error(L"Application.exe", 0, fw::Format(L"the preview cannot open %ls", screen), L"no preview of it");
      return false;
    }
    dialog.ShowWindow(SW_SHOW);
    Settle(dialog.m_hWnd);
    Take(dialog.m_hWnd, screen);
    return true;
  }

  // Paints the window and all its children at once, pumps messages for half a second, paints
  // again, and flushes GDI so batched drawing reaches the window before its pixels are read.
  static void Settle(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The rounded corners' second paint and the animation's first frames.
    Pump(500);
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
  }

  // For out "C:\prev\", screen "licence" and language "English" the file is
  // C:\prev\licence_English.png.
  void Take(HWND window, const std::wstring& screen) {
    CShot shot{screen, drive::CPixels(window, drive::Area::Window).Bitmap()};
    const std::wstring path = m_out + screen + L"_" + m_language.name + L".png";
    if (!shot.bitmap || !SaveBitmapAsPng(shot.bitmap.Get(), path))
      m_findings.Error(L"Application.exe", 0, L"the preview cannot write " + path, L"that screen is not shown");
    m_shots.push_back(std::move(shot));
  }

  // The file a text's fault belongs to: the catalogue line that translates it, else the
  // settings line of the font height it is drawn at (the key the program took that height from).
  std::wstring TextSource(const std::wstring& text, int height, int& line) const {
    // Line stays 0 when no line is found, meaning the whole file.
    line = 0;
    std::vector<unsigned char> bytes;
    const std::wstring catalogue = L"Languages\\" + m_language.name + L".lng";
    if (ReadWholeFile(m_folder + catalogue, bytes)) {
      for (const CIniEntry& entry : ScanIni(bytes).entries)
        if (ExpandCatalogueText(entry.value) == text) line = entry.line;
      if (line) return catalogue;
    }
    const std::wstring settings = L"Setting\\Setting.ini";
    // Language id 0x0804 takes the _chinese keys, every other id the _other ones.
    const wchar_t* suffix = m_language.id == 0x0804 ? L"_chinese" : L"_other";
    // The height is matched against the static height first, then the button height; any other
    // height is put down to the welcome key, so a height of both static and button goes to
    // static_font_height.
    const std::wstring key = std::wstring(height == theApp.m_nStaticFontHeight ? L"static_font_height"
                                          : height == theApp.m_nButtonFontHeight ? L"btn_font_height"
                                                                                  : L"static_font_welcome_height") +
                             suffix;
    if (ReadWholeFile(m_folder + settings, bytes))
      for (const CIniEntry& entry : ScanIni(bytes).entries)
        if (SameIniName(entry.key, key)) line = entry.line;
    return settings;
  }

  void Measure(const wchar_t* screen, const std::vector<CTextControl>& controls) {
    for (const CTextControl& control : controls) {
      if (!control.hWnd || !::IsWindowVisible(control.hWnd)) continue;
      RECT client{};
      ::GetClientRect(control.hWnd, &client);
      // A skinned control's own text comes first; its window text is read only when that is empty.
      std::wstring text = control.image ? control.image->m_strText : std::wstring();
      if (text.empty()) {
        const int length = ::GetWindowTextLengthW(control.hWnd);
        // The buffer takes one more character for the terminator, then shrinks to the count
        // actually copied.
        text.resize(static_cast<size_t>(length) + 1);
        text.resize(static_cast<size_t>(::GetWindowTextW(control.hWnd, &text[0], length + 1)));
      }
      if (text.empty()) continue;
      HFONT font = control.image ? control.image->m_pFont.Get() : control.plain->m_pFont.Get();
      const std::wstring face = control.image ? control.image->m_strFontFace : control.plain->m_strFontFace;
      const int height = control.image ? control.image->m_nFontHeight : control.plain->m_nFontHeight;
      HDC dc = ::GetDC(control.hWnd);
      HGDIOBJ old = ::SelectObject(dc, font);
      int missingX = 0, missingY = 0;
      if (control.image) {
        // One line, as the control draws it.
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        const int mode = control.image->m_nTextPlacement;
        // The margin counts only for text placements 0, 1, 5 and 6; for any other placement it is
        // ignored.
        const int margin = (mode == 0 || mode == 1 || mode == 5 || mode == 6) ? control.image->m_nTextMargin : 0;
        // With an extent of 130, a margin of 8 and a client width of 120 this gives 18 pixels too
        // wide.
        missingX = extent.cx + margin - client.right;
        missingY = extent.cy - client.bottom;
      } else {
        // The standard static wraps at word breaks.
        RECT needed{0, 0, client.right, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        missingX = needed.right - client.right;
        missingY = needed.bottom - client.bottom;
      }
      ::SelectObject(dc, old);
      ::ReleaseDC(control.hWnd, dc);
      if (missingX <= 0 && missingY <= 0) continue;
      std::wstring missing;
      if (missingX > 0) missing = fw::Format(L"%d pixels too wide", missingX);
      // Both overflows read as "3 pixels too wide and 4 pixels too tall".
      if (missingY > 0) missing += fw::Format(L"%ls%d pixels too tall", missing.empty() ? L"" : L" and ", missingY);
      int line = 0;
      const std::wstring file = TextSource(text, height, line);
      m_findings.Warning(file, line,
                         fw::Format(L"\"%ls\" does not fit its control: %ls (screen %ls, control %ls, language %ls, "
                                    L"font %ls %d px, control %dx%d)",
                                    text.c_str(), missing.c_str(), screen, control.name, m_language.name.c_str(),
                                    face.c_str(), height, static_cast<int>(client.right), static_cast<int>(client.bottom)),
                         L"the text runs past its control and is cut or overlaps its neighbour");
    }
  }

  // Each cell takes the largest shot's width and height, so smaller shots sit at the top left of
  // their cells.
  void SaveContactSheet() {
    if (m_shots.empty()) return;
    int cellW = 0, cellH = 0;
    for (const CShot& shot : m_shots) {
      BITMAP info{};
      if (shot.bitmap && ::GetObjectW(shot.bitmap.Get(), sizeof(info), &info)) {
        cellW = info.bmWidth > cellW ? info.bmWidth : cellW;
        cellH = info.bmHeight > cellH ? info.bmHeight : cellH;
      }
    }
    const int columns = 3, gap = 12, label = 22;
    // Rows round up: 10 shots in 3 columns take 4 rows.
    const int rows = static_cast<int>((m_shots.size() + columns - 1) / columns);
    // For cells of 400 by 300 and 10 shots the sheet is 3*412+12 = 1248 wide and 4*334+12 = 1348
    // tall.
    const int width = columns * (cellW + gap) + gap, height = rows * (cellH + label + gap) + gap;
    fw::CMemoryCanvas sheet;
    // When the canvas cannot be made the sheet is dropped without a finding.
    if (!sheet.CreateDib(width, height)) return;
    RECT all{0, 0, width, height};
    fw::CBrush grey(::CreateSolidBrush(RGB(224, 224, 224)));
    ::FillRect(sheet.Get(), &all, grey.Get());
    ::SetBkMode(sheet.Get(), TRANSPARENT);
    // The label sits at the top of the cell and the image label pixels below it.
    for (size_t i = 0; i < m_shots.size(); ++i) {
      const int x = gap + static_cast<int>(i % columns) * (cellW + gap);
      const int y = gap + static_cast<int>(i / columns) * (cellH + label + gap);
      ::TextOutW(sheet.Get(), x, y, m_shots[i].screen.c_str(), static_cast<int>(m_shots[i].screen.size()));
      if (!m_shots[i].bitmap) continue;
      BITMAP info{};
      ::GetObjectW(m_shots[i].bitmap.Get(), sizeof(info), &info);
      fw::CMemoryDC source(::CreateCompatibleDC(sheet.Get()));
      fw::CSelectObject select(source.Get(), m_shots[i].bitmap.Get());
      ::BitBlt(sheet.Get(), x, y + label, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    fw::CBitmap copy(static_cast<HBITMAP>(::CopyImage(sheet.Bitmap(), IMAGE_BITMAP, 0, 0, 0)));
    const std::wstring path = m_out + L"contact_sheet_" + m_language.name + L".png";
    if (!copy || !SaveBitmapAsPng(copy.Get(), path))
      m_findings.Error(L"Application.exe", 0, L"the preview cannot write " + path, L"no contact sheet");
  }

  const std::wstring& m_folder;
  const std::wstring& m_out;
  CPackageLanguage m_language;
  CFindings& m_findings;
  std::vector<CShot> m_shots;
};

}  // namespace

// The result of CreateDirectoryW is not checked; an existing folder is fine, and a folder that
// cannot be made shows up as write errors from each capture.
void PreviewPackage(const std::wstring& folder, const std::wstring& out, CFindings& findings) {
  ::CreateDirectoryW(out.c_str(), nullptr);
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);
  // As at the program's start: the licence dialog's text box, the picture loader's apartment.
  fw::LoadSystemLibrary(L"riched20.dll");
  // The COM scope lasts for every language's preview.
  fw::CComScope com(fw::CComScope::OLE);
  for (const CPackageLanguage& language : PackageLanguages(folder)) CPreview(folder, out, language, findings).Run();
}
