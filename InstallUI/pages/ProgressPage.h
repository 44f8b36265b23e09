// What the two progress pages share: an animation, a status text and a Done button, shown in
// the working look while the setup engine runs and in the finished look afterwards.
#pragma once

#include <string>

#include "controls/TButtonPng.h"
#include "controls/TPicture.h"
#include "controls/TStaticPng.h"
#include "pages/PagePattern.h"

class CProgressPage : public CTPageDialog {
 public:
  // Done hidden, status text shown, `animation` playing.
  void ApplyWorkingLook(const std::wstring& animation);
  // Done shown, status text hidden, the finish animation playing.
  void ApplyFinishedLook();

  CTPicture m_picAnimation;
  CTStaticPng m_lblStatus;
  CTButtonPng m_btnDone;

 protected:
  CProgressPage(UINT idTemplate, int idAnimation, int idStatus, int idDone);

  void DoDataExchange() override;
  std::wstring BackgroundPath() const override;
  // A page that has never been used already shows its finished look, while still hidden.
  void AfterLooks() override { ApplyFinishedLook(); }

 private:
  // The Done button first, then the status text, then the animation (only started when it
  // loaded).
  void ApplyLook(bool finished, const std::wstring& animation);

  int m_nIdAnimation;
  int m_nIdStatus;
  int m_nIdDone;
};
