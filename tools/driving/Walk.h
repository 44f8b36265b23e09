// The install and the removal a user takes with the mouse, from a package folder: the scenes
// the run walkthrough narrates and the end-to-end tests check and shoot.
#pragma once

#include <functional>
#include <string>

#include "Driving.h"

namespace drive {

// The visible page of the main window and what it shows.
struct CPageView {
  HWND page = nullptr;
  std::string name;       // empty: no page the walk knows
  bool finished = false;  // progress pages: Done shown and status hidden
  std::wstring texts;     // the texts of its visible controls, in their order
};

CPageView VisiblePage(HWND main);
// "page "install progress", working look (...): "Installing..." | ..."
std::string Describe(const CPageView& view);

// The scenes of the walk, in their order.
enum class Scene {
  InstallOptions,         // first start, no record
  InstallWorking,         // after Install Now
  InstallFinished,        // the engine done
  ProductStarted,         // after Done: the installed program's window
  UninstallConfirmation,  // second start, the record there
  UninstallWorking,       // after Uninstall
  UninstallFinished,      // the engine done
};

// Start, Install Now, the engine, Done (the product starts, the setup ends), a second start,
// Uninstall, the engine, Uninstall Done. Every step is waited for and checked; at each scene
// the observer is called with the window shown (the main window; the product's for
// ProductStarted) and the page, once it is painted.
class CInstallWalk {
 public:
  struct CAt {
    const CInstallWalk& walk;
    Scene scene;
    const char* name;  // "install_working"
    HWND window;
    const CPageView& view;
  };
  CInstallWalk(std::wstring package, std::function<void(const CAt&)> observer, DWORD engineTimeout = 60000);

  // What each start runs: the package's Application.exe unless set, e.g. to a bundle of the
  // package, whose windows then belong to the Application.exe it starts.
  std::wstring start;

  // Narration of each step and what followed it ("walk: 2. Click Install Now: ...").
  std::function<void(const std::string&)> say = [](const std::string&) {};

  // True when every step happened; otherwise Failure() says which did not.
  bool Run();
  const std::string& Failure() const { return m_failure; }
  const CProduct& Product() const { return m_product; }
  // The folder the install recorded.
  const std::wstring& InstallDir() const { return m_installDir; }

 private:
  bool Fail(const std::string& what);
  void Step(const char* what);
  bool At(Scene scene, const char* name, HWND window, const CPageView& view);
  bool StartProgram(CProcess& program);
  bool WaitForPage(const CProcess& program, const char* name, bool finished, DWORD timeout, CPageView* view);
  bool WaitForEnd(const CProcess& program);
  struct CHalf;
  bool Half(CProcess& program, const CHalf& half, CPageView* view);
  bool Install();
  bool Remove();

  std::wstring m_package;
  std::function<void(const CAt&)> m_observer;
  DWORD m_engineTimeout;
  CProduct m_product;
  HWND m_main = nullptr;
  std::wstring m_installDir;
  int m_step = 0;
  std::string m_failure;
};

}  // namespace drive
