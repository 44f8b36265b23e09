#include "driver/EngineRunner.h"

#include <shellapi.h>
#include <shlobj.h>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "app/RunResult.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineCommands.h"
#include "driver/InstallRecord.h"
#include "driver/ProcessStop.h"
#include "framework/Com.h"
#include "pages/NotifyDlg.h"
#include "pages/SetupMessages.h"

namespace {

// How an engine run ended, as the workers need to know it.
enum class EngineRun {
  NotLaunched,  // not started (the failure has been reported)
  Ended,        // started and, when waited for, its process has ended
  Abandoned,    // the program is ending while the engine still runs: leave everything as it is
};

bool FileExists(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

// `show`: how the started program shows its first window. The engine runs hidden; the product's
// program is started for the user to see.
EngineRun RunEngineProcess(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
                           const std::wstring& parameters, bool wait, int show = SW_HIDE) {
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
    if (woke != WAIT_OBJECT_0 && ::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) result = EngineRun::Abandoned;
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

// The notice of a failed launch, on this worker thread, then the main window closes. Skipped
// when the program is ending anyway; a stop request ends an open notice (see StopWorker).
void ReportLaunchFailure(CApplicationDlg* dlg, const wchar_t* text, WPARAM operation) {
  RunLog(L"launch failed: %ls", text);
  SetRunResult(exitcode::kFailed, operation == SETUP_OP_INSTALL ? L"the installation program could not be started"
                                                                 : L"the uninstallation program could not be started");
  if (dlg->IsStopping()) return;
  // No notice in a run without a user: the log has it.
  if (!theApp.m_unattended.Unattended()) {
    CNotifyDlg notice;
    notice.SetNotifyText(TranslateText(text));
    notice.DoModal();
  }
  if (!dlg->IsStopping()) ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, operation, STEP_CLOSE);
}

EngineRun LaunchInstall(CApplicationDlg* dlg) {
  const std::wstring file = theApp.m_strExeDir + L"Setup\\setup.exe";
  EngineRun run = EngineRun::NotLaunched;
  if (FileExists(file))
    run = RunEngineProcess(dlg, file, engine::DirectoryOf(file), engine::InstallParameters(theApp.m_strTempDir), true);
  else
    RunLog(L"%ls not found", file.c_str());
  if (run == EngineRun::NotLaunched)
    ReportLaunchFailure(dlg, L"Cann't launch the installation program!", SETUP_OP_INSTALL);
  return run;
}

std::wstring ProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
  return path;
}

EngineRun LaunchUninstall(CApplicationDlg* dlg) {
  std::wstring file = theApp.m_strExeDir + L"Setup\\setup.exe";
  if (!FileExists(file)) file = engine::ParentSetupPath(theApp.m_strExeDir);
  std::wstring directory;
  if (FileExists(file)) {
    directory = engine::DirectoryOf(file);
  } else {
    directory = engine::InstallShieldDir(ProgramFilesFolder(), theApp.m_strRegGuid);
    file = directory + L"setup.exe";
  }
  EngineRun run =
      RunEngineProcess(dlg, file, directory, engine::RemovalParameters(directory, theApp.m_strTempDir), true);
  if (run == EngineRun::NotLaunched)
    ReportLaunchFailure(dlg, L"Cann't launch the uninstallation program!", SETUP_OP_UNINSTALL);
  return run;
}

// The engine has ended; its notice may still be due. Returns whether the run was aborted from
// the exit prompt. The abort lock is held only to read the flag, never across a send to the
// main window, whose exit path takes the same lock on the user-interface thread.
bool WaitForEngineFinished(CApplicationDlg* dlg) {
  dlg->m_engineFinished.Wait(INFINITE);
  bool locked = ::WaitForSingleObject(theApp.m_hEngineEvent, 2000) == WAIT_OBJECT_0;
  bool aborted = theApp.m_bEngineAborted != FALSE;
  if (locked) ::SetEvent(theApp.m_hEngineEvent);
  // Woken by the program's end, not by the engine: whatever the run did is not known.
  if (!aborted && !dlg->m_bEngineNoticed)
    SetRunResult(exitcode::kFailed, L"the setup engine ended without its finished notice");
  return aborted;
}

// The worker's thread: COM for the shell, and a message queue from the start, so that a stop
// request posted to it before its notice opens is kept for the notice's modal loop.
class CWorkerThread {
 public:
  CWorkerThread() : m_com(fw::CComScope::APARTMENT) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  }

 private:
  fw::CComScope m_com;
};

void StopRunningProgram(CApplicationDlg* dlg) {
  // Never an engine we started ourselves, whatever the program's name says.
  std::vector<DWORD> spared;
  if (DWORD engine = dlg->m_hEngineProcess.ProcessId()) spared.push_back(engine);
  const std::wstring name = theApp.m_strProgramName + L".exe";
  if (TerminateProcessByName(name, spared)) RunLog(L"a running %ls was stopped", name.c_str());
}

}  // namespace

BOOL RunEngine(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
               const std::wstring& parameters, BOOL wait) {
  return RunEngineProcess(dlg, file, directory, parameters, wait != FALSE) == EngineRun::Ended;
}

BOOL LaunchInstallEngine(CApplicationDlg* dlg) { return LaunchInstall(dlg) == EngineRun::Ended; }
BOOL LaunchUninstallEngine(CApplicationDlg* dlg) { return LaunchUninstall(dlg) == EngineRun::Ended; }

void LaunchInstalledProgram(CApplicationDlg* dlg) {
  const std::wstring file = engine::InstalledProgramPath(theApp.m_strInstallDir, theApp.m_strProgramName);
  // Not hidden as the engine is: a program started hidden keeps its first window hidden, and
  // the user who pressed Done would see nothing start.
  if (FileExists(file))
    RunEngineProcess(dlg, file, theApp.m_strInstallDir, L"", false, SW_SHOWNORMAL);
  else
    RunLog(L"%ls not found: nothing started", file.c_str());
}

unsigned __stdcall InstallWorker(void* mainWindow) {
  auto* dlg = static_cast<CApplicationDlg*>(mainWindow);
  CWorkerThread thread;
  StopRunningProgram(dlg);
  WriteInstallRecord();  // recorded before the engine runs
  EngineRun run = LaunchInstall(dlg);
  if (run == EngineRun::NotLaunched) {
    DeleteInstallRecord(theApp.m_strRegInstallDirValue);
    return 0;
  }
  if (run == EngineRun::Abandoned) return 0;
  if (WaitForEngineFinished(dlg)) {
    SetRunResult(exitcode::kUserLeft, L"installation aborted from the exit prompt");
    DeleteInstallRecord(theApp.m_strRegInstallDirValue);
  } else if (dlg->m_bEngineNoticed) {
    SetRunResult(exitcode::kDone, L"installation finished");
  }
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_INSTALL, STEP_FINISHED);
  return 0;
}

unsigned __stdcall UninstallWorker(void* mainWindow) {
  auto* dlg = static_cast<CApplicationDlg*>(mainWindow);
  CWorkerThread thread;
  StopRunningProgram(dlg);
  if (LaunchUninstall(dlg) != EngineRun::Ended) return 0;  // the record stays
  if (WaitForEngineFinished(dlg)) {  // aborted: record and files stay
    SetRunResult(exitcode::kUserLeft, L"removal aborted from the exit prompt");
    return 0;
  }
  if (dlg->m_bEngineNoticed) SetRunResult(exitcode::kDone, L"removal finished");
  DeleteInstallRecord(theApp.m_strRegInstallDirValue);
  RemoveLeftoverDirectories();
  ::SendMessageW(theApp.m_hMainWnd, WM_SETUP_STEP, SETUP_OP_UNINSTALL, STEP_FINISHED);
  return 0;
}
