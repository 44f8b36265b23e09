// The main window: hosts the wizard pages and follows the setup steps.
#pragma once

#include <windows.h>

#include <string>

#include "controls/TButtonPng.h"
#include "controls/TStaticPng.h"
#include "framework/Handles.h"
#include "pages/PagePattern.h"
#include "res/resource.h"

// Initialises like a pop-up of the page pattern (binding, translation, background, dragging
// and rounding, looks), with the system menu's About entry and the icons before and the title,
// the main window handle and the centring after.
class CApplicationDlg : public CTPageDialog {
 public:
  CApplicationDlg();
  ~CApplicationDlg() override;

  HICON m_hIcon = nullptr;
  CTButtonPng m_btnClose;
  CTStaticPng m_lblTitle;

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  std::wstring BackgroundPath() const override;
  void ApplyLooks() override;

  BEGIN_MSG_MAP(CApplicationDlg)
    MESSAGE_HANDLER(WM_SYSCOMMAND, OnSysCommand)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_QUERYDRAGICON, OnQueryDragIcon)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    COMMAND_ID_HANDLER(ID_TRAY_EXIT, OnExitCommand)
    COMMAND_ID_HANDLER(IDC_BTN_CLOSE, OnExitCommand)
    CHAIN_MSG_MAP(CTPageDialog)
  END_MSG_MAP()

  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnQueryDragIcon(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnExitCommand(WORD wNotifyCode, WORD wID, HWND hWndCtl, BOOL& bHandled);

  // Every way out of the program comes here.
  void OnExit();

 private:
  fw::CIcon m_icon;  // owns m_hIcon
};
