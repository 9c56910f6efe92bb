/*
 * Opens the field windows through the menu system, each with its argument. When an opener hook is
 * set, most of these openers pass the request to the hook instead of opening a window. The
 * clubroom menu always opens and then reports to the hook.
 */
#include "scenes/windows/FieldWindows.h"

#include <cstdio>
#include <string>

#include "interface/menus/MenuSystem.h"

namespace scenes {

void FieldWindows::OpenCommandMenu(int escapeAllowed) {
  if (Hooked(FieldWindow::CommandMenu, escapeAllowed)) return;
  interface::MenuSystem::Instance()->OpenWindow(commandMenu, escapeAllowed);
}

void FieldWindows::OpenStatusSelector() {
  if (Hooked(FieldWindow::StatusSelector, 0)) return;
  interface::MenuSystem::Instance()->OpenWindow(statusSelector, std::monostate{});
}

void FieldWindows::OpenEquipTargetPicker(int itemId) {
  if (Hooked(FieldWindow::EquipTargetPicker, itemId)) return;
  interface::MenuSystem::Instance()->OpenWindow(equipTargetPicker, itemId);
}

void FieldWindows::OpenClubroomMenu() {
  interface::MenuSystem::Instance()->OpenWindow(clubroomMenu, std::string("clubroomwnd.txt"));
  TellOpenerHook(FieldWindow::ClubroomMenu, 0);
}

void FieldWindows::OpenDungeonSelectMenu() {
  if (Hooked(FieldWindow::DungeonSelectMenu, 0)) return;
  interface::MenuSystem::Instance()->OpenWindow(dungeonSelect, std::monostate{});
}

// True means the hook took the call, and the caller returns without opening its window.
bool FieldWindows::Hooked(FieldWindow window, int argument) {
  if (!openerHook_) return false;
  openerHook_(window, argument);
  return true;
}

void FieldWindows::NotYetThere(FieldWindow window, int argument, const char* what) {
  // Prints the message to stderr and still reports to the hook, so a set hook sees the request.
  std::fprintf(stderr, "tolvarine: the %s does not open yet\n", what);
  TellOpenerHook(window, argument);
}

void FieldWindows::TellOpenerHook(FieldWindow window, int argument) {
  if (openerHook_) openerHook_(window, argument);
}

}  // namespace scenes
