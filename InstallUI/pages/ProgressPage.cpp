/*
 * Shared body of the progress pages: the control IDs given at construction bind the animation,
 * status text and Done button, and both looks go through ApplyLook.
 */
#include "pages/ProgressPage.h"

#include "app/ApplicationApp.h"

CProgressPage::CProgressPage(UINT idTemplate, int idAnimation, int idStatus, int idDone)
    : CTPageDialog(idTemplate, false), m_nIdAnimation(idAnimation), m_nIdStatus(idStatus), m_nIdDone(idDone) {}

void CProgressPage::DoDataExchange() {
  DDX_Control(m_nIdAnimation, m_picAnimation);
  DDX_Control(m_nIdStatus, m_lblStatus);
  DDX_Control(m_nIdDone, m_btnDone);
}

std::wstring CProgressPage::BackgroundPath() const { return theApp.m_strSkinChildBack; }

void CProgressPage::ApplyWorkingLook(const std::wstring& animation) { ApplyLook(false, animation); }

void CProgressPage::ApplyFinishedLook() { ApplyLook(true, theApp.m_strSkinFinishAnimation); }

void CProgressPage::ApplyLook(bool finished, const std::wstring& animation) {
  // Done and the status text are always shown opposite each other, so exactly one of them is
  // visible.
  m_btnDone.ShowWindow(finished ? SW_SHOW : SW_HIDE);
  m_lblStatus.ShowWindow(finished ? SW_HIDE : SW_SHOW);
  // When the load fails, Draw is not called.
  if (m_picAnimation.Load(animation)) m_picAnimation.Draw();
  // Done, when it appears, takes the focus (a screen reader then reads it); at work, the
  // status text does.
  if (IsWindowVisible()) FocusMainAction();
}
