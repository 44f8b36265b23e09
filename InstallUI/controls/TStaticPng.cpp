#include "controls/TStaticPng.h"

#include "controls/TextPlacement.h"

CTStaticPng::CTStaticPng() : CTImageControl(nullptr, LABEL_TEXT_INSET) {}

// Unbound before the members go: no message may reach a half-destroyed control.
CTStaticPng::~CTStaticPng() { UnsubclassWindow(); }

void CTStaticPng::OnFinalMessage() {
  ResetWindowState();
  m_bClickable = 0;  // the notify style went with the window
  m_bSpaceDown = false;  // its Space comes up on no window of ours
  fw::CStatic::OnFinalMessage();
}

void CTStaticPng::MakeClickable() {
  // The flag stands for the style: both are set on the bound window, once.
  if (m_bClickable == 1 || !m_hWnd) return;
  m_bClickable = 1;
  ModifyStyle(0, SS_NOTIFY | WS_TABSTOP);
}

LRESULT CTStaticPng::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  // The first press only, not the key's repeats.
  if (wParam == VK_SPACE && m_bClickable == 1 && !(lParam & (1 << 30))) m_bSpaceDown = true;
  return 0;
}

LRESULT CTStaticPng::OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (wParam != VK_SPACE || !m_bSpaceDown) return 0;
  m_bSpaceDown = false;
  // The same notification a click sends.
  ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), STN_CLICKED),
                 reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}
