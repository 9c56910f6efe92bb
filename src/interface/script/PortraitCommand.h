#pragma once

#include <cstdint>
#include <string>

#include "interface/script/ScriptCommand.h"

namespace interface {

// A character standing on the screen: a 24 x 32 cell of "char.qvt", scaled from its top-left
// corner. Never done.
class PortraitCommand : public ScriptCommand {
 public:
  // name is CP932; facing 1 up, 2 right, 3 down, 4 left, anything else down.
  PortraitCommand(const std::string& name, float x, float y, int facing, float scale);

  int Update() override { return 0; }
  void Draw() override;

  // Graphic id in the low 16 bits, colour variant in the high 16 bits.
  int32_t code = 0;
  float x;
  float y;
  float facing;
  float scale;
};

}  // namespace interface
