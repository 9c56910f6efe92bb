#include "scenes/windows/FieldWindows.h"

#include <cstdio>
#include <string>

#include "interface/menus/MenuSystem.h"

namespace scenes {

void FieldWindows::OpenCommandMenu(int escapeAllowed) {
  NotYetThere(FieldWindow::CommandMenu, escapeAllowed, "command menu");
}

void FieldWindows::OpenClubroomMenu() {
  interface::MenuSystem::Instance()->OpenWindow(clubroomMenu, std::string("clubroomwnd.txt"));
  TellOpenerHook(FieldWindow::ClubroomMenu, 0);
}

void FieldWindows::OpenDungeonSelectMenu() {
  NotYetThere(FieldWindow::DungeonSelectMenu, 0, "dungeon selection");
}

void FieldWindows::NotYetThere(FieldWindow window, int argument, const char* what) {
  std::fprintf(stderr, "tolvarine: the %s does not open yet\n", what);
  TellOpenerHook(window, argument);
}

void FieldWindows::TellOpenerHook(FieldWindow window, int argument) {
  if (openerHook_) openerHook_(window, argument);
}

}  // namespace scenes
