// The uninstall confirmation page: "Uninstall" begins the removal, "Uninstall Cancel" closes
// the program without the exit prompt.
#pragma once

#include "controls/TButtonPng.h"
#include "controls/TStatic.h"
#include "pages/PagePattern.h"
#include "res/resource.h"

class CUninstallSelectDlg : public CTPageDialog {
 public:
  CUninstallSelectDlg();

  CTStatic m_lblQuestion;
  CTButtonPng m_btnUninstallCancel;
  CTButtonPng m_btnUninstall;

  BEGIN_MSG_MAP(CUninstallSelectDlg)
    COMMAND_HANDLER(IDC_BTN_UNINSTALL, BN_CLICKED, OnUninstallClicked)
    COMMAND_HANDLER(IDC_BTN_UNINSTALL_CANCEL, BN_CLICKED, OnUninstallCancelClicked)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

 protected:
  void DoDataExchange() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;

 private:
  LRESULT OnUninstallClicked(WORD, WORD, HWND, BOOL&);
  LRESULT OnUninstallCancelClicked(WORD, WORD, HWND, BOOL&);
};
