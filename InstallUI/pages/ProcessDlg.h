// The install progress page; its Done button starts the installed program and ends the run.
#pragma once

#include <functional>

#include "pages/ProgressPage.h"
#include "res/resource.h"

class CProcessDlg : public CProgressPage {
 public:
  CProcessDlg();

  // Done: the installed program is started through m_startInstalledProgram (set by the main
  // window, which owns the engine runner), then the main window closes.
  void InstallDone();

  std::function<void()> m_startInstalledProgram;

  BEGIN_MSG_MAP(CProcessDlg)
    COMMAND_HANDLER(IDC_BTN_DONE, BN_CLICKED, OnDoneClicked)
    CHAIN_MSG_MAP(CProgressPage)
  END_MSG_MAP()

 protected:
  void ApplyLooks() override;

 private:
  LRESULT OnDoneClicked(WORD, WORD, HWND, BOOL&) { InstallDone(); return 0; }
};
