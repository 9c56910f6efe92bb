#pragma once

#include "interface/windows/Window.h"

namespace scenes {

// Picks the party member whose status pages open; the pointer is the club's cursor.
class StatusMemberSelector : public interface::Window {
 public:
  // No argument.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  // Always 0.
  int Update() override;
};

}  // namespace scenes
