#pragma once

namespace engine {

// A position in 640 x 480 game pixels.
struct Vec2 {
  float x = 0;
  float y = 0;
};

}  // namespace engine
