/*
 * Opens the clubroom menu with its layout file, then calls any test hook.
 */
#include "scenes/club/ClubroomWindows.h"

#include <string>

#include "interface/menus/MenuSystem.h"

namespace scenes {

void ClubroomWindows::OpenClubroomMenu() {
  interface::MenuSystem::Instance()->OpenWindow(clubroomMenu, std::string("clubroomwnd.txt"));
  if (openerHook_) openerHook_();
}

}  // namespace scenes
