#include "driver/UnattendedRun.h"

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include <shellapi.h>

#include "driver/ApplicationDlg.h"
#include "driver/MsiPackage.h"
#include "framework/Format.h"
#include "pages/AdapterCheck.h"
#include "pages/InstallPath.h"
#include "pages/SetupMessages.h"

namespace {

// How long /passive shows the finished look before it ends.
constexpr UINT kFinishedMomentMs = 2000;
constexpr UINT_PTR kFinishedTimer = 0x20AD;

// /dir= names the folder the company and product folders go under, as the folder browser's
// choice does, and is refused for the same reason: a directory too long for the program's paths.
bool ApplyInstallDir() {
  const UnattendedOptions& options = theApp.m_unattended;
  if (!options.hasDir) return true;
  if (theApp.m_nRunMode != RUN_MODE_INSTALL) {
    RunLog(L"/dir= ignored: a removal uses the recorded directory");
    return true;
  }
  const std::wstring chosen = options.dir.empty() ? std::wstring() : FullPathName(options.dir);
  std::wstring dir;
  if (chosen.empty() ||
      !ComposeInstallDir(chosen, theApp.m_strRegCompany, theApp.m_strRegProduct, fw::kPathCapacity, dir)) {
    RunLog(L"/dir=%ls refused: the installation directory would be empty or longer than %u characters",
           options.dir.c_str(), static_cast<unsigned>(fw::kPathCapacity - 1));
    SetRunResult(exitcode::kDirectoryRefused, L"the directory of /dir= was refused");
    return false;
  }
  theApp.m_strInstallDir = dir;
  RunLog(L"installation directory from /dir=: %ls", dir.c_str());
  return true;
}

// What "Install Now" checks. The agreement is the administrator's: /quiet and /passive on an
// install mean the licence is accepted.
bool AdapterPresent() {
  CAdapterCheck check;
  check.ScanDevices();
  if (check.m_bFound) {
    RunLog(L"adapter check: %ls matched device %ls", check.m_strMatchedId.c_str(), check.m_strMatchedDevice.c_str());
    RunLog(L"licence accepted by the switch that started the run");
    return true;
  }
  RunLog(L"adapter check: no supported adapter among %d devices (%u hardware IDs from %ls)", check.m_nDevicesScanned,
         static_cast<unsigned>(check.m_hardwareIds.size()),
         check.m_strListFile.empty() ? L"no list file" : check.m_strListFile.c_str());
  RunLog(L"not shown: Please insert the network adapter!");
  SetRunResult(exitcode::kNoAdapter, L"no supported adapter is plugged in");
  return false;
}

void CALLBACK EndAfterTheMoment(HWND window, UINT, UINT_PTR id, DWORD) {
  // The user has the exit prompt open: the answer comes first, the end at a later tick.
  if (!::IsWindowEnabled(window)) return;
  ::KillTimer(window, id);
  ::SendMessageW(window, WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_CLOSE);
}

WPARAM Operation() { return theApp.m_nRunMode == RUN_MODE_INSTALL ? SETUP_OP_INSTALL : SETUP_OP_UNINSTALL; }

// The first argument, when it is the run mode's "-u".
bool RemovalForced() {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (!argv) return false;
  const bool forced = argc > 1 && std::wstring(argv[1]) == L"-u";
  ::LocalFree(argv);
  return forced;
}

// The record and the system's own list agree: an MSI product that the installer service no
// longer knows was removed another way (from the list of programs), and there is nothing left
// to remove. The run offers the install instead.
void FollowTheInstallerService() {
  if (theApp.m_engine.kind != EngineKind::MSI || theApp.m_nRunMode != RUN_MODE_UNINSTALL) return;
  const std::wstring& code = theApp.m_strRecordedProductCode;
  if (code.empty() || RemovalForced()) return;
  if (QueryMsiProduct(code) != MsiProductState::UNKNOWN_TO_SERVICE) return;
  RunLog(L"run mode: install (the recorded product %ls is not known to the installer service any more: it was "
         L"removed another way)",
         code.c_str());
  theApp.m_nRunMode = RUN_MODE_INSTALL;
}

}  // namespace

void RunSetup() {
  const UnattendedOptions& options = theApp.m_unattended;
  FollowTheInstallerService();
  if (!ApplyInstallDir()) return;
  if (options.Unattended() && theApp.m_nRunMode == RUN_MODE_INSTALL && !AdapterPresent()) return;
  const INT_PTR result = RunMainWindow([&](CApplicationDlg& dlg) { dlg.SetHiddenRun(options.quiet); });
  if (result == -1) SetRunResult(exitcode::kFailed, L"the main window could not be made");
}

void BeginUnattendedOperation(CApplicationDlg& dlg) {
  if (!theApp.m_unattended.Unattended()) return;
  RunLog(L"%ls run: the %ls begins", theApp.m_unattended.quiet ? L"quiet" : L"passive",
         theApp.m_nRunMode == RUN_MODE_INSTALL ? L"installation" : L"removal");
  // Posted: the window finishes its initialisation first, as before a user's click.
  dlg.PostMessage(WM_SETUP_STEP, Operation(), STEP_BEGIN);
}

void EndUnattendedOperation(CApplicationDlg& dlg) {
  const UnattendedOptions& options = theApp.m_unattended;
  if (options.quiet)
    dlg.PostMessage(WM_SETUP_STEP, Operation(), STEP_CLOSE);
  else if (options.passive)
    ::SetTimer(dlg.m_hWnd, kFinishedTimer, kFinishedMomentMs, &EndAfterTheMoment);
}
