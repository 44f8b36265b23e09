// The uninstall progress page; its Done button ends the program.
#pragma once

#include "pages/ProgressPage.h"
#include "res/resource.h"

class CUninstallProcessDlg : public CProgressPage {
 public:
  CUninstallProcessDlg();

  BEGIN_MSG_MAP(CUninstallProcessDlg)
    COMMAND_HANDLER(IDC_BTN_UNINSTALL_DONE, BN_CLICKED, OnDoneClicked)
    CHAIN_MSG_MAP(CProgressPage)
  END_MSG_MAP()

 protected:
  void ApplyLooks() override;

 private:
  LRESULT OnDoneClicked(WORD, WORD, HWND, BOOL&);
};
