#pragma once

namespace engine {

// A position in 640 x 480 game pixels.
struct Vec2 {
  float x = 0, y = 0;
};

// A rectangle in game pixels (or, for fractions, parts of a sprite).
struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace engine
