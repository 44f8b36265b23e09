// The restart prompt: the exit prompt's look asking "Restart the computer now?" with Now (1) and
// Later or the close button (2).
#pragma once

#include "pages/ExitDlg.h"

class CRestartDlg : public CExitDlg {
 protected:
  void ApplyLooks() override;
};
