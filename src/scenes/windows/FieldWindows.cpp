#include "scenes/windows/FieldWindows.h"

#include <cstdio>

namespace scenes {

void FieldWindows::OpenCommandMenu(int escapeAllowed) {
  NotYetThere(FieldWindow::CommandMenu, escapeAllowed, "command menu");
}

void FieldWindows::OpenClubroomMenu() {
  NotYetThere(FieldWindow::ClubroomMenu, 0, "clubroom menu");
}

void FieldWindows::OpenDungeonSelectMenu() {
  NotYetThere(FieldWindow::DungeonSelectMenu, 0, "dungeon selection");
}

void FieldWindows::NotYetThere(FieldWindow window, int argument, const char* what) {
  std::fprintf(stderr, "tolvarine: the %s does not open yet\n", what);
  if (openerHook_) openerHook_(window, argument);
}

}  // namespace scenes
