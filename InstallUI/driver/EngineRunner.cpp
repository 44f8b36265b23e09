// The shell launcher and the launches of the engine runs.
#include "driver/EngineRunner.h"

#include <shellapi.h>
#include <shlobj.h>

#include "app/ApplicationApp.h"
#include "app/RunLog.h"
#include "driver/ApplicationDlg.h"
#include "driver/EngineCommands.h"
#include "driver/EngineKinds.h"
#include "driver/InstallRecord.h"
#include "driver/MsiPackage.h"
#include "framework/System.h"

namespace {

// Well inside the main window's 2000 ms wait for a worker, leaving it time to settle the record.
constexpr DWORD kDyingEngineWaitMs = 1500;

std::wstring ProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
  return path;
}

// The job the engine's process goes into; processes it starts join it. A child may still leave
// it when it asks to (some setups run their own jobs).
fw::CHandle NewEngineJob(HANDLE process) {
  fw::CHandle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) {
    RunLogFailure(L"making a job for the engine", ::GetLastError());
    return job;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  ::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  if (!::AssignProcessToJobObject(job.Get(), process)) {
    RunLogFailure(L"putting the engine into a job", ::GetLastError());
    job.Reset();
  }
  return job;
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring SystemFolderFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return name;
  return WithoutTrailingBackslash(folder) + L"\\" + name;
}

// Where a launch of the package's kind goes, once its [Engine] values are expanded.
struct CLaunch {
  std::wstring file, directory, parameters;
};

// One [Engine] value with its placeholders filled in; false, logged, on an unknown one.
bool Expand(const wchar_t* key, const std::wstring& value, const engine::Placeholders& values, std::wstring& out) {
  std::wstring unknown;
  if (engine::ExpandPlaceholders(value, values, out, &unknown)) return true;
  RunLog(L"[Engine] %ls names the unknown placeholder %ls: the engine is not started", key, unknown.c_str());
  return false;
}

engine::Placeholders PlaceholderValues(const std::wstring& dir) {
  return {dir, WithoutTrailingBackslash(theApp.m_strExeDir), EngineLogFile()};
}

bool Exists(const std::wstring& file) {
  if (fw::FileExists(file)) return true;
  RunLog(L"%ls not found", file.c_str());
  return false;
}

// The removal uses the directory the record holds, the one the user chose at install.
std::wstring RemovalDir() {
  return theApp.m_strRecordedInstallDir.empty() ? theApp.m_strInstallDir : theApp.m_strRecordedInstallDir;
}

bool MsiLaunch(bool install, CLaunch& launch, CEngineRunDetails& details) {
  const EngineSettings& settings = theApp.m_engine;
  const std::wstring dir = install ? theApp.m_strInstallDir : RemovalDir();
  const engine::Placeholders values = PlaceholderValues(dir);
  std::wstring package, properties, dirProperty;
  if (!Expand(L"package", settings.package, values, package) || !Expand(L"dir_property", settings.dirProperty, values, dirProperty) ||
      !Expand(L"properties", settings.properties, values, properties))
    return false;
  package = engine::InPackage(theApp.m_strExeDir, package);
  std::wstring productCode = install ? std::wstring() : theApp.m_strRecordedProductCode;
  if (install || productCode.empty()) {
    // A record without the code (written by another version) asks the package, when it is there.
    if (!Exists(package)) return false;
    std::wstring problem;
    productCode = ReadMsiProductCode(package, problem);
    if (productCode.empty()) {
      RunLog(L"%ls %ls: the engine is not started", package.c_str(), problem.c_str());
      return false;
    }
    RunLog(L"product code of %ls: %ls", package.c_str(), productCode.c_str());
    if (install && !WriteRecordedProductCode(productCode)) details.recordFailed = true;
  }
  details.engineLog = values.log;
  launch.file = SystemFolderFile(L"msiexec.exe");
  // The removal must not depend on the package's folder, which may be gone by then.
  launch.directory = install ? engine::DirectoryOf(package) : engine::DirectoryOf(launch.file);
  launch.parameters = install ? engine::MsiInstallParameters(package, dirProperty, dir, properties, values.log)
                              : engine::MsiRemovalParameters(productCode, dirProperty, dir, values.log);
  return true;
}

bool ExeLaunch(bool install, CLaunch& launch, CEngineRunDetails& details) {
  const EngineSettings& settings = theApp.m_engine;
  const engine::Placeholders values = PlaceholderValues(install ? theApp.m_strInstallDir : RemovalDir());
  std::wstring file;
  if (!Expand(install ? L"install" : L"uninstall", install ? settings.install : settings.uninstall, values, file) ||
      !Expand(install ? L"install_args" : L"uninstall_args", install ? settings.installArgs : settings.uninstallArgs,
              values, launch.parameters))
    return false;
  if (file.empty()) {
    RunLog(L"[Engine] names no %ls program", install ? L"install" : L"uninstall");
    return false;
  }
  launch.file = engine::InPackage(theApp.m_strExeDir, file);
  if (!Exists(launch.file)) return false;
  launch.directory = engine::DirectoryOf(launch.file);
  // The engine's log is only where the setup was told to write one.
  const std::wstring& program = install ? settings.install : settings.uninstall;
  const std::wstring& arguments = install ? settings.installArgs : settings.uninstallArgs;
  if (arguments.find(L"{log}") != std::wstring::npos || program.find(L"{log}") != std::wstring::npos)
    details.engineLog = values.log;
  return true;
}

// A launch of the msi or exe kind: built from [Engine], run, waited for.
EngineRun LaunchOfKind(CApplicationDlg* dlg, bool install, CEngineRunDetails& details) {
  CLaunch launch;
  const bool built = theApp.m_engine.kind == EngineKind::MSI ? MsiLaunch(install, launch, details)
                                                             : ExeLaunch(install, launch, details);
  if (!built) return EngineRun::NotLaunched;
  RunLog(L"engine: %ls", engine::TraitsOf(theApp.m_engine.kind).name);
  return RunEngine(dlg, launch.file, launch.directory, launch.parameters, true, SW_HIDE, &details);
}

// The described engine: its notice is due once it has ended, and a run without a user watches
// the processes it starts, to wait for them rather than for good.
CEngineRunDetails& DescribedRun(CEngineRunDetails& details) {
  details.expectsNotice = true;
  details.job = theApp.m_unattended.Unattended();
  return details;
}

}  // namespace

std::wstring EngineLogFile() {
  std::wstring own = RunLogPath();
  if (own.empty()) own = theApp.m_strTempDir + theApp.m_strSetupTitle + L".log";
  return engine::EngineLogPath(own);
}

// `show`: how the started program shows its first window. The engine runs hidden; the product's
// program is started for the user to see.
EngineRun RunEngine(CApplicationDlg* dlg, const std::wstring& file, const std::wstring& directory,
                    const std::wstring& parameters, bool wait, int show, CEngineRunDetails* details) {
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
  if (process && wait && details && details->job) dlg->m_engineJob = NewEngineJob(process);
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
    else if (::GetExitCodeProcess(process, &code)) {
      RunLog(L"process ended with exit code %lu (0x%08lX)", static_cast<unsigned long>(code),
             static_cast<unsigned long>(code));
      if (details) {
        details->exitCode = code;
        details->exitCodeKnown = true;
      }
    } else
      RunLogFailure(L"reading the exit code", ::GetLastError());
  }
  // Still at work until the notice has come: set before the process is withdrawn, so that the
  // session's end never finds the run idle in between.
  if (wait && result == EngineRun::Ended && details && details->expectsNotice) dlg->m_bAwaitingNotice = true;
  dlg->m_hEngineProcess.Close();
  return result;
}

namespace {

EngineRun LaunchDescribedInstall(CApplicationDlg* dlg, CEngineRunDetails& details) {
  const std::wstring file = theApp.m_strExeDir + L"Setup\\setup.exe";
  if (!Exists(file)) return EngineRun::NotLaunched;
  return RunEngine(dlg, file, engine::DirectoryOf(file), engine::InstallParameters(theApp.m_strTempDir), true, SW_HIDE,
                   &DescribedRun(details));
}

EngineRun LaunchDescribedRemoval(CApplicationDlg* dlg, CEngineRunDetails& details) {
  std::wstring file = theApp.m_strExeDir + L"Setup\\setup.exe";
  if (!fw::FileExists(file)) file = engine::ParentSetupPath(theApp.m_strExeDir);
  std::wstring directory;
  if (fw::FileExists(file)) {
    directory = engine::DirectoryOf(file);
  } else {
    directory = engine::InstallShieldDir(ProgramFilesFolder(), theApp.m_strRegGuid);
    file = directory + L"setup.exe";
  }
  return RunEngine(dlg, file, directory, engine::RemovalParameters(directory, theApp.m_strTempDir), true, SW_HIDE,
                   &DescribedRun(details));
}

// Either engine run of any kind; a launch that fails is reported here, once.
EngineRun LaunchEngine(CApplicationDlg* dlg, bool install, CEngineRunDetails* details) {
  CEngineRunDetails scratch;
  CEngineRunDetails& run = details ? *details : scratch;
  EngineRun result;
  if (theApp.m_engine.kind != EngineKind::DESCRIBED)
    result = LaunchOfKind(dlg, install, run);
  else
    result = install ? LaunchDescribedInstall(dlg, run) : LaunchDescribedRemoval(dlg, run);
  if (result == EngineRun::NotLaunched) {
    if (install)
      ReportLaunchFailure(dlg, L"Cann't launch the installation program!", SETUP_OP_INSTALL);
    else
      ReportLaunchFailure(dlg, L"Cann't launch the uninstallation program!", SETUP_OP_UNINSTALL);
  }
  return result;
}

}  // namespace

EngineRun LaunchInstallEngine(CApplicationDlg* dlg, CEngineRunDetails* details) {
  return LaunchEngine(dlg, true, details);
}

EngineRun LaunchUninstallEngine(CApplicationDlg* dlg, CEngineRunDetails* details) {
  return LaunchEngine(dlg, false, details);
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
