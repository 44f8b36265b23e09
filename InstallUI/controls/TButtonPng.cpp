#include "controls/TButtonPng.h"

#include "controls/TextPlacement.h"

CTButtonPng::CTButtonPng() : CTImageControl(HandCursor(), BUTTON_TEXT_INSET) {}

// Unbound before the members go: no message may reach a half-destroyed control.
CTButtonPng::~CTButtonPng() { UnsubclassWindow(); }

void CTButtonPng::OnFinalMessage() {
  ResetWindowState();
  fw::CButton::OnFinalMessage();
}
