#pragma once

#include <cstdint>

#include "engine/graphics/DrawItem.h"

namespace interface {

// An untextured quad over the whole 640 x 480 screen at depth z.
inline engine::DrawItem ScreenQuad(float z, uint32_t argb) {
  engine::DrawItem item;
  item.corners = {engine::Vec3{0, 0, z}, engine::Vec3{640, 0, z}, engine::Vec3{0, 480, z},
                  engine::Vec3{640, 480, z}};
  item.color = argb;
  return item;
}

}  // namespace interface
