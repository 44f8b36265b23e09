/*
 * Install options page: clickable labels open the folder browser and the licence dialog, and
 * Install Now runs the adapter check and then the agreement check before sending the install begin
 * step to the main window. A chosen folder goes into theApp's install directory; a failed check
 * shows a translated notice and leaves the page as it is.
 */
#include "pages/SelectDlg.h"

#include <shlobj.h>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "framework/Format.h"
#include "pages/AdapterCheck.h"
#include "pages/InstallPath.h"
#include "pages/NotifyDlg.h"
#include "pages/SetupMessages.h"
#include "pages/WarrantDlg.h"

CSelectDlg::CSelectDlg() : CTPageDialog(IDD_SELECT_DIALOG, false) {}

void CSelectDlg::DoDataExchange() {
  DDX_Control(IDC_LBL_WIFI, m_lblWifi);
  DDX_Control(IDC_LBL_WELCOME, m_lblWelcome);
  DDX_Control(IDC_BTN_INSTALL, m_btnInstall);
  DDX_Control(IDC_LBL_SELECT_DIR, m_lblSelectDir);
  DDX_Control(IDC_CHK_AGREE, m_chkAgree);
  DDX_Control(IDC_LBL_AGREEMENT, m_lblAgreement);
}

std::wstring CSelectDlg::BackgroundPath() const { return theApp.m_strSkinChildBack; }

void CSelectDlg::ApplyLooks() {
  m_lblWifi.SetImages(theApp.m_strSkinWifi, L"", L"");
  ApplyBlackLabelLook(m_lblWelcome);
  ApplyBlackLabelLook(m_lblAgreement);
  ApplyGreyLabelLook(m_lblSelectDir);
  LookBold(m_lblWelcome);
  LookLarge(m_lblWelcome);
  // Their clicks arrive as STN_CLICKED commands, which the message map handles.
  m_lblSelectDir.MakeClickable();
  m_lblAgreement.MakeClickable();
  m_lblSelectDir.m_hCursor = HandCursor();
  m_lblAgreement.m_hCursor = HandCursor();
  ApplyButtonLook(m_btnInstall);
  m_btnInstall.SetImages(theApp.m_strSkinInstallButton, L"", L"");
  // The agreement starts ticked, so Install Now passes that check unless the user unticks it.
  m_chkAgree.SetCheck(BST_CHECKED);
}

void CSelectDlg::ChooseInstallDir() {
  // The title's buffer holds 259 characters; a surrogate pair is kept whole or left out.
  std::wstring title = TranslateText(L"please choose the installation path");
  // Example with a capacity of 260: a 300-character title keeps 259 characters, or 258 when the
  // 259th is a high surrogate.
  if (title.size() >= fw::kPathCapacity) {
    size_t keep = fw::kPathCapacity - 1;
    if (title[keep - 1] >= 0xD800 && title[keep - 1] <= 0xDBFF) --keep;
    title.resize(keep);
  }
  wchar_t displayName[fw::kPathCapacity] = {};
  BROWSEINFOW browse{};
  browse.hwndOwner = m_hWnd;
  browse.pidlRoot = nullptr;
  browse.pszDisplayName = displayName;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
  // Null when the user cancels: the install directory stays unchanged.
  if (!chosen) return;
  wchar_t path[fw::kPathCapacity] = {};
  if (::SHGetPathFromIDListW(chosen, path)) {
    std::wstring dir;
    // When composing fails, the earlier directory is kept.
    if (ComposeInstallDir(path, theApp.m_strRegCompany, theApp.m_strRegProduct, fw::kPathCapacity, dir))
      theApp.m_strInstallDir = dir;
  }
  ::CoTaskMemFree(chosen);
}

void CSelectDlg::InstallNow() {
  {
    // Read and scanned anew on every press: an adapter plugged in since the last one counts.
    CAdapterCheck check;
    // The adapter is checked before the agreement, so a missing adapter is reported even when the
    // box is unticked.
    check.ScanDevices();
    if (check.m_bFound)
      RunLog(L"adapter check: %ls matched device %ls", check.m_strMatchedId.c_str(), check.m_strMatchedDevice.c_str());
    else
      RunLog(L"adapter check: no supported adapter among %d devices (%u hardware IDs from %ls)",
             check.m_nDevicesScanned, static_cast<unsigned>(check.m_hardwareIds.size()),
             check.m_strListFile.empty() ? L"no list file" : check.m_strListFile.c_str());
    if (!check.m_bFound) {
      ShowNotice(L"Please insert the network adapter!");
      return;
    }
  }
  if (m_chkAgree.GetCheck() != BST_CHECKED) {
    RunLog(L"the agreement is not ticked");
    ShowNotice(L"Please read and agree to the agreement!");
    return;
  }
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_BEGIN);
}

void CSelectDlg::OpenLicense() {
  CWarrantDlg licence;
  // Any other result leaves the box as it was; cancelling never unticks it.
  if (licence.DoModal() == IDOK) m_chkAgree.SetCheck(BST_CHECKED);
}
