// The install options page: the installation directory, the licence and its agreement box, and
// "Install Now", which checks for an adapter and the agreement before the installation begins.
#pragma once

#include "controls/TButtonPng.h"
#include "controls/TCheckBox.h"
#include "controls/TStaticPng.h"
#include "framework/Controls.h"
#include "pages/PagePattern.h"
#include "res/resource.h"

class CSelectDlg : public CTPageDialog {
 public:
  CSelectDlg();

  // The folder browser; a chosen folder with a file-system path gives m_strInstallDir
  // "<folder>\<company>\<product>".
  void ChooseInstallDir();
  // The adapter check, then the agreement box, then STEP_BEGIN to the main window.
  void InstallNow();
  // The licence dialog; Accept ticks the agreement box.
  void OpenLicense();

  CTStaticPng m_lblWifi;
  CTStaticPng m_lblWelcome;
  CTButtonPng m_btnInstall;
  CTStaticPng m_lblSelectDir;
  CTCheckBox m_chkAgree;
  CTStaticPng m_lblAgreement;

  BEGIN_MSG_MAP(CSelectDlg)
    COMMAND_HANDLER(IDC_LBL_SELECT_DIR, STN_CLICKED, OnSelectDirClicked)
    COMMAND_HANDLER(IDC_BTN_INSTALL, BN_CLICKED, OnInstallClicked)
    COMMAND_HANDLER(IDC_LBL_AGREEMENT, STN_CLICKED, OnAgreementClicked)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

 protected:
  void DoDataExchange() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;

 private:
  LRESULT OnSelectDirClicked(WORD, WORD, HWND, BOOL&) { ChooseInstallDir(); return 0; }
  LRESULT OnInstallClicked(WORD, WORD, HWND, BOOL&) { InstallNow(); return 0; }
  LRESULT OnAgreementClicked(WORD, WORD, HWND, BOOL&) { OpenLicense(); return 0; }
};
