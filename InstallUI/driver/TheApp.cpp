// The one application object, and the program's last start-up step: the main window's modal
// run. It lives in a file of its own that the program (and the tests that need it) compile
// directly: nothing references it by name, so from a static library the linker would leave it
// out.
#include "app/ApplicationApp.h"
#include "driver/UnattendedRun.h"

namespace {

// The program ends when the main window's modal run does.
void RunTheMainWindow() { RunSetup(); }

}  // namespace

CApplicationApp theApp(&RunTheMainWindow);
