#include "pages/PagePattern.h"

#include "app/ApplicationApp.h"
#include "lang/TranslateWindow.h"

BOOL CTPageDialog::OnInitDialog() {
  CTDialog::OnInitDialog();
  TranslateWindow(m_hWnd);
  LoadBackground(BackgroundPath());
  if (m_bPopup) {
    m_bDrag = 1;
    m_nFilletRadius = theApp.m_nFilletRadian;
  }
  ApplyLooks();
  AfterLooks();
  return TRUE;
}
