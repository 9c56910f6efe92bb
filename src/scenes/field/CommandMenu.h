#pragma once

#include <cstdint>

#include "interface/windows/Window.h"

namespace scenes {

// The walking menu: status, monster book, diaries and escape in a 2 x 2 grid. The cursor is kept
// between openings, so the menu reopens on the command used last.
class CommandMenu : public interface::Window {
 public:
  enum Command : int32_t { Status = 0, MonsterBook = 1, Diaries = 2, Escape = 3 };

  CommandMenu();

  // The argument: 1 when escape is allowed (a dungeon), 0 in the school.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  // 5 when escape is chosen where it is allowed, else 0.
  int Update() override;

  int32_t cursor = Status;
  int32_t escapeAllowed = 0;

 private:
  void Decide();
};

}  // namespace scenes
