#pragma once

namespace data {

// A map position in pixels and a facing (1 up, 2 right, 3 down, 4 left).
struct TrailPoint {
  float x = 0;
  float y = 0;
  float facing = 0;
};

}  // namespace data
