/*
 * Opens each of the singleton's windows on the menu system's stack with its argument, then reports
 * which opener ran and with what argument to the hook, if one is set. The status selector gets no
 * argument and reports 0.
 */
#include "scenes/field/FieldWindows.h"

#include "interface/menus/MenuSystem.h"

namespace scenes {

void FieldWindows::OpenCommandMenu(int escapeAllowed) {
  interface::MenuSystem::Instance()->OpenWindow(commandMenu, escapeAllowed);
  TellOpenerHook(FieldWindow::CommandMenu, escapeAllowed);
}

void FieldWindows::OpenStatusSelector() {
  interface::MenuSystem::Instance()->OpenWindow(statusSelector, std::monostate{});
  TellOpenerHook(FieldWindow::StatusSelector, 0);
}

void FieldWindows::OpenEquipTargetPicker(int itemId) {
  interface::MenuSystem::Instance()->OpenWindow(equipTargetPicker, itemId);
  TellOpenerHook(FieldWindow::EquipTargetPicker, itemId);
}

void FieldWindows::TellOpenerHook(FieldWindow window, int argument) {
  if (openerHook_) openerHook_(window, argument);
}

}  // namespace scenes
