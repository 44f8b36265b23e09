// The shell launcher and the launches of the engine runs.
#include "driver/EngineRunner.h"

#include <shellapi.h>
#include <shlobj.h>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineCommands.h"
#include "framework/System.h"

namespace {

// Well inside the main window's 2000 ms wait for a worker, leaving it time to settle the record.
constexpr DWORD kDyingEngineWaitMs = 1500;

std::wstring ProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
  return path;
}

}  // namespace

// `show`: how the started program shows its first window. The engine runs hidden; the product's
// program is started for the user to see.
EngineRun RunEngine(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
                    const std::wstring& parameters, bool wait, int show) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = engine::NeedsElevation(theApp.m_systemInfo.m_nOsVersion) ? L"runas" : nullptr;
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = directory.c_str();
  info.nShow = show;
  RunLog(L"starting %ls, verb %ls, working folder %ls, parameters: %ls", file.c_str(),
         info.lpVerb ? info.lpVerb : L"(default)", directory.c_str(), parameters.c_str());
  BOOL executed = ::ShellExecuteExW(&info);
  if (!executed) RunLogFailure(L"starting " + file, ::GetLastError());
  HANDLE process = executed ? info.hProcess : nullptr;
  if (executed && !process) RunLog(L"%ls started without a process to wait for", file.c_str());
  if (process) RunLog(L"started: process %lu", static_cast<unsigned long>(::GetProcessId(process)));
  // Published at once, so that the exit path can terminate the engine while we wait.
  dlg->m_hEngineProcess.Publish(process);
  if (!process) return EngineRun::NotLaunched;
  EngineRun result = EngineRun::Ended;
  if (wait) {
    HANDLE handles[] = {process, dlg->m_workerStop.Get()};
    DWORD woke = ::WaitForMultipleObjects(handles[1] ? 2 : 1, handles, FALSE, INFINITE);
    // An engine the exit path has terminated may still be dying when the stop request comes: it
    // gets the rest of the bounded wait, so that the aborted run is settled as aborted.
    const DWORD dying = theApp.m_bEngineAborted ? kDyingEngineWaitMs : 0;
    if (woke != WAIT_OBJECT_0 && ::WaitForSingleObject(process, dying) != WAIT_OBJECT_0) result = EngineRun::Abandoned;
    DWORD code = 0;
    // Only logged: the flow takes every ended run alike.
    if (result == EngineRun::Abandoned)
      RunLog(L"the program is ending while %ls still runs: left as it is", file.c_str());
    else if (::GetExitCodeProcess(process, &code))
      RunLog(L"process ended with exit code %lu (0x%08lX)", static_cast<unsigned long>(code),
             static_cast<unsigned long>(code));
    else
      RunLogFailure(L"reading the exit code", ::GetLastError());
  }
  dlg->m_hEngineProcess.Close();
  return result;
}

EngineRun LaunchInstallEngine(CApplicationDlg* dlg) {
  const std::wstring file = theApp.m_strExeDir + L"Setup\\setup.exe";
  EngineRun run = EngineRun::NotLaunched;
  if (fw::FileExists(file))
    run = RunEngine(dlg, file, engine::DirectoryOf(file), engine::InstallParameters(theApp.m_strTempDir), true);
  else
    RunLog(L"%ls not found", file.c_str());
  if (run == EngineRun::NotLaunched)
    ReportLaunchFailure(dlg, L"Cann't launch the installation program!", SETUP_OP_INSTALL);
  return run;
}

EngineRun LaunchUninstallEngine(CApplicationDlg* dlg) {
  std::wstring file = theApp.m_strExeDir + L"Setup\\setup.exe";
  if (!fw::FileExists(file)) file = engine::ParentSetupPath(theApp.m_strExeDir);
  std::wstring directory;
  if (fw::FileExists(file)) {
    directory = engine::DirectoryOf(file);
  } else {
    directory = engine::InstallShieldDir(ProgramFilesFolder(), theApp.m_strRegGuid);
    file = directory + L"setup.exe";
  }
  EngineRun run =
      RunEngine(dlg, file, directory, engine::RemovalParameters(directory, theApp.m_strTempDir), true);
  if (run == EngineRun::NotLaunched)
    ReportLaunchFailure(dlg, L"Cann't launch the uninstallation program!", SETUP_OP_UNINSTALL);
  return run;
}

void LaunchInstalledProgram(CApplicationDlg* dlg) {
  const std::wstring file = engine::InstalledProgramPath(theApp.m_strInstallDir, theApp.m_strProgramName);
  // Not hidden as the engine is: a program started hidden keeps its first window hidden, and
  // the user who pressed Done would see nothing start.
  if (fw::FileExists(file))
    RunEngine(dlg, file, theApp.m_strInstallDir, L"", false, SW_SHOWNORMAL);
  else
    RunLog(L"%ls not found: nothing started", file.c_str());
}
