#pragma once

#include <functional>
#include <utility>

#include "engine/Singleton.h"
#include "scenes/battle/MemberPickers.h"
#include "scenes/field/CommandMenu.h"
#include "scenes/field/MemberStatusPages.h"
#include "scenes/field/StatusMemberSelector.h"

namespace scenes {

// The command menu that the school and the dungeon open, the status pages it leads to, and the
// dungeon's equip-target picker. They share the menu system's one stack; this singleton owns them.
enum class FieldWindow {
  CommandMenu,
  StatusSelector,
  EquipTargetPicker,
};

class FieldWindows : public engine::Singleton<FieldWindows> {
 public:
  // Told of every call of an opener, after it opened its window (tests).
  using OpenerHook = std::function<void(FieldWindow window, int argument)>;

  // Each opens its window (Open with its argument, then pushed on the menu system's stack).
  // escapeAllowed: 1 in a dungeon, 0 in the school.
  void OpenCommandMenu(int escapeAllowed);
  void OpenStatusSelector();
  void OpenEquipTargetPicker(int itemId);

  void SetOpenerHook(OpenerHook hook) { openerHook_ = std::move(hook); }

  // In the menu system's member order.
  CommandMenu commandMenu;
  MemberStatusPage1 statusPage1;
  MemberStatusPage2 statusPage2;
  StatusMemberSelector statusSelector;
  EquipTargetPicker equipTargetPicker;

 private:
  friend class engine::Singleton<FieldWindows>;
  FieldWindows() = default;
  ~FieldWindows() = default;

  void TellOpenerHook(FieldWindow window, int argument);

  OpenerHook openerHook_;
};

}  // namespace scenes
