// The application object: start-up, run mode and the settings every window reads.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "app/EngineSettings.h"
#include "app/OperateCharacter.h"
#include "app/OperateSystemInfo.h"
#include "app/RunMode.h"
#include "app/UnattendedOptions.h"
#include "framework/App.h"
#include "lang/OperateLanguage.h"

// The single-instance mutex and the framework's per-user key share this name.
#define APPLICATION_INSTANCE_NAME L"Application_Install_Halvex"

class CApplicationApp : public fw::CWinApp {
 public:
  // The main window's modal run, the last step of the start-up, with the thread's COM. The
  // program's entry supplies it (the main window sits above this object); without one the
  // start-up ends after its own steps.
  using MainWindowRun = void (*)();
  explicit CApplicationApp(MainWindowRun runMainWindow = nullptr);
  ~CApplicationApp() override;

  BOOL InitInstance() override;
  // The run's exit code (app/RunResult.h).
  int ExitInstance() override;

  // FALSE when the executable's folder is not known as an absolute path.
  BOOL InitDirectories();
  BOOL IsInstalled();
  void LoadSettings();
  std::wstring ReadSetting(const std::wstring& section, const std::wstring& key, const std::wstring& defaultText);
  // The same without the 63-character cut: however long the value is.
  std::wstring ReadLongSetting(const std::wstring& section, const std::wstring& key, const std::wstring& defaultText);
  BOOL ParseColor(COLORREF& colour, const std::wstring& text);
  void InitSkinPaths();
  // The run log's first lines: version, system, settings and language used.
  void LogStart();
  // The run log: the file of /log= when given and possible, else the temporary folder's.
  void OpenRunLog();

  COperateLanguage m_language;
  COperateSystemInfo m_systemInfo;
  COperateCharacter m_textOps;
  // The main window while it exists (null before and after); workers read it from their threads.
  std::atomic<HWND> m_hMainWnd{nullptr};
  int m_nRunMode = RUN_MODE_INSTALL;
  std::wstring m_strExeDir;
  std::wstring m_strRegCompany;
  std::wstring m_strRegProduct;
  std::wstring m_strRegInstallDirValue;
  std::wstring m_strRegGuid;
  std::wstring m_strProgramName;
  std::wstring m_strInstallDir;
  std::wstring m_strLicenseFile;
  std::wstring m_strTempDir;
  std::wstring m_strRecordedInstallDir;
  // The product code kept in the record beside the directory (an MSI package's); empty without.
  std::wstring m_strRecordedProductCode;
  std::wstring m_strSetupTitle;

  std::wstring m_strSkinMainBack;
  std::wstring m_strSkinChildBack;
  std::wstring m_strSkinExitBack;
  std::wstring m_strSkinWarrantBack;
  std::wstring m_strSkinIcon;
  std::wstring m_strSkinCloseNormal;
  std::wstring m_strSkinCloseMove;
  std::wstring m_strSkinWifi;
  std::wstring m_strSkinInstallButton;
  std::wstring m_strSkinUninstallCancelButton;
  std::wstring m_strSkinUninstallButton;
  std::wstring m_strSkinOkButton;
  std::wstring m_strSkinCancelButton;
  std::wstring m_strSkinInstallAnimation;
  std::wstring m_strSkinUninstallAnimation;
  std::wstring m_strSkinFinishAnimation;

  std::wstring m_strFontName;
  int m_nButtonFontWeight = 0;
  int m_nButtonFontHeight = 0;
  int m_nStaticFontWeight = 0;
  int m_nStaticFontHeight = 0;
  int m_nWelcomeFontHeight = 0;
  COLORREF m_clrWhite = 0;
  COLORREF m_clrBlack = 0;
  COLORREF m_clrGray = 0;
  COLORREF m_clrOrange = 0;
  COLORREF m_clrWarrantEditBack = 0;
  int m_nFilletRadian = 0;
  HANDLE m_hEngineEvent = nullptr;
  // Written by the exit path and read by the workers, also when the abort lock was not obtained.
  std::atomic<BOOL> m_bEngineAborted{FALSE};
  static_assert(sizeof(std::atomic<BOOL>) == 4 && std::atomic<BOOL>::is_always_lock_free, "a 32-bit interlocked flag");
  // The setting unattended_switches, and the switches read when it is on (all off otherwise).
  bool m_bUnattendedSwitches = false;
  UnattendedOptions m_unattended;
  // The [Engine] section: the described engine unless it names another kind.
  EngineSettings m_engine;

 private:
  MainWindowRun m_pfnRunMainWindow;
};

extern CApplicationApp theApp;

// `name` made absolute against the current folder; empty when the system cannot.
std::wstring FullPathName(const std::wstring& name);

// The full path of the running executable, however long; empty when the system cannot say.
std::wstring OwnModulePath();
