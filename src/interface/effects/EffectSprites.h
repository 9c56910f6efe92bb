#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/graphics/PackRegistry.h"

namespace interface {

constexpr float kDegreesToRadians = 0.017453292f;

inline float SinDegrees(float degrees) { return std::sin(degrees * kDegreesToRadians); }

// The effect's pack, looked up every frame (a pack released meanwhile is loaded again).
inline engine::TexturePack* EffectPack(const std::string& pack) {
  return engine::PackRegistry::Instance()->GetPack(pack);
}

// An ARGB colour of rgb's colour and an alpha of 0 to 1, truncated into the top byte.
inline uint32_t WithAlpha(float alpha, uint32_t rgb) {
  const int byte = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
  return (static_cast<uint32_t>(byte) << 24) | (rgb & 0xFFFFFFu);
}

}  // namespace interface
