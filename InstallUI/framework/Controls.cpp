/*
 * Loads menus from the resource module into a handle the wrapper owns.
 */
#include "framework/Controls.h"

#include "framework/App.h"

namespace fw {

BOOL CMenu::LoadMenu(UINT id) {
  m_owned.Reset(::LoadMenuW(CWinApp::ResourceInstance(), MAKEINTRESOURCEW(id)));
  return static_cast<bool>(m_owned);
}

}  // namespace fw
