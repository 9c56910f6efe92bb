#pragma once

#include <cstdint>

namespace engine {

// A rectangle in whole pixels: left and top inside, right and bottom the far edges.
struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  friend bool operator==(const IntRect&, const IntRect&) = default;
};

}  // namespace engine
