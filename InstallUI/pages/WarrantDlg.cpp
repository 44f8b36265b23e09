#include "pages/WarrantDlg.h"

#include <richedit.h>

#include <vector>

#include "app/ApplicationApp.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "pages/LicenseText.h"

std::wstring ReadLicenseText(const std::wstring& path) {
  // A path that would not fit a path buffer names some other file when cut: not found.
  if (path.empty() || path.size() >= fw::kPathCapacity) return std::wstring();
  const std::vector<unsigned char> bytes = fw::ReadFileBounded(path, kLicenseReadLimit);
  return LicenseTextFromBytes(bytes.data(), bytes.size());
}

CWarrantDlg::CWarrantDlg() : CTPageDialog(IDD_WARRANT_DIALOG, true) {}

void CWarrantDlg::DoDataExchange() {
  DDX_Control(IDC_BTN_CLOSE, m_btnClose);
  DDX_Control(IDC_LBL_LICENSE_TITLE, m_lblTitle);
  DDX_Control(IDC_BTN_LICENSE_CANCEL, m_btnCancel);
  DDX_Control(IDC_BTN_ACCEPT, m_btnAccept);
  DDX_Control(IDC_EDIT_LICENSE, m_editLicense);
}

std::wstring CWarrantDlg::BackgroundPath() const { return theApp.m_strSkinWarrantBack; }

void CWarrantDlg::ApplyLooks() {
  ApplyBlackLabelLook(m_lblTitle);
  LookBold(m_lblTitle);
  ApplyButtonLook(m_btnAccept);
  ApplyButtonLook(m_btnCancel);
  LookTextWhite(m_btnAccept);
  LookTextWhite(m_btnCancel);
  m_btnClose.SetImages(theApp.m_strSkinCloseNormal, theApp.m_strSkinCloseMove, L"");
  m_btnAccept.SetImages(theApp.m_strSkinOkButton, L"", L"");
  m_btnCancel.SetImages(theApp.m_strSkinCancelButton, L"", L"");
  LookTextBlack(m_btnCancel);
}

void CWarrantDlg::LoadLicenseText() {
  const std::wstring text = ReadLicenseText(theApp.m_strLicenseFile);
  // A rich edit may hold its text to 32767 characters unless told otherwise.
  m_editLicense.SendMessage(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kLicenseReadLimit / 2 + 1));
  m_editLicense.SetWindowText(text);
  m_editLicense.SendMessage(EM_SETREADONLY, TRUE);
  m_editLicense.SetBackgroundColor(theApp.m_clrWarrantEditBack);
  ApplyLicenseFormat();
}

void CWarrantDlg::ApplyLicenseFormat() {
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_WEIGHT;
  lstrcpynW(format.szFaceName, theApp.m_strFontName.c_str(), LF_FACESIZE);
  // The edit measures the height in points of the system's DPI; the dialog's own DPI may differ.
  format.yHeight = ::MulDiv(theApp.m_nStaticFontHeight * 10, WindowDpi(m_hWnd), SystemDpi());
  format.wWeight = static_cast<WORD>(theApp.m_nStaticFontWeight);
  format.crTextColor = theApp.m_clrBlack;
  m_editLicense.SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}
