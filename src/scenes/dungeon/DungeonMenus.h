#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "engine/Singleton.h"
#include "interface/windows/ListWindow.h"

namespace scenes {

// The dungeons the party may enter: the first, and every one after a dungeon whose stage boss
// was beaten ("１面", "２面", ...).
class DungeonSelectMenu : public interface::ListWindow {
 public:
  DungeonSelectMenu();

  // No argument. The cursor is kept from the last opening, on a row.
  void Open(const interface::WindowArgument& argument) override;
  // Opens the floor selection of the row's dungeon.
  int OnSelect() override;
  // Closes every window and steps the party off the entrance, one cell up.
  int OnCancel() override;

  std::deque<int32_t> ids;  // the dungeon number of each row
};

// The stages of one dungeon, those with a beaten stage boss tinted, and for the two deep
// dungeons the depths already reached; decide enters the dungeon.
class FloorSelectMenu : public interface::ListWindow {
 public:
  static constexpr uint32_t kBeatenColour = 0xAFDFE4;
  static constexpr uint32_t kPlainColour = 0xFFFFFF;

  FloorSelectMenu();

  // The argument is the dungeon number.
  void Open(const interface::WindowArgument& argument) override;
  int OnSelect() override;
  int OnCancel() override { return interface::PopWindowOnCancel(); }

  int32_t dungeon = -1;  // the dungeon shown

 private:
  size_t stageCount_ = 0;  // the rows before the shortcut rows
};

// The dungeon select and the floor select it opens, on the menu system's one stack; this
// singleton owns them.
class DungeonMenus : public engine::Singleton<DungeonMenus> {
 public:
  // Told of every call of OpenDungeonSelectMenu, after it opened the menu (tests).
  using OpenerHook = std::function<void()>;

  void OpenDungeonSelectMenu();

  void SetOpenerHook(OpenerHook hook) { openerHook_ = std::move(hook); }

  FloorSelectMenu floorSelect;
  DungeonSelectMenu dungeonSelect;

 private:
  friend class engine::Singleton<DungeonMenus>;
  DungeonMenus() = default;
  ~DungeonMenus() = default;

  OpenerHook openerHook_;
};

}  // namespace scenes
