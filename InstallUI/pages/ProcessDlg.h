// The install progress page; its Done button ends the program.
#pragma once

#include "pages/ProgressPage.h"
#include "res/resource.h"

class CProcessDlg : public CProgressPage {
 public:
  CProcessDlg();

  // Done: the main window closes.
  void InstallDone();

  BEGIN_MSG_MAP(CProcessDlg)
    COMMAND_HANDLER(IDC_BTN_DONE, BN_CLICKED, OnDoneClicked)
    CHAIN_MSG_MAP(CProgressPage)
  END_MSG_MAP()

 protected:
  void ApplyLooks() override;

 private:
  LRESULT OnDoneClicked(WORD, WORD, HWND, BOOL&) { InstallDone(); return 0; }
};
