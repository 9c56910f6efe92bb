#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Geometry.h"

namespace scenes {

// One triangle of the broken screen, flying away from the burst centre and speeding up.
class Shard {
 public:
  static constexpr float kScreenWidth = 640.0f;
  static constexpr float kScreenHeight = 480.0f;
  // The captured frame fills the top-left of a texture of this side.
  static constexpr float kTextureSide = 1024.0f;
  static constexpr float kCentreFactor =
      0.3333f;  // not exactly a third: the frame counts rely on it
  static constexpr float kBurstSpeed = 24.0f;
  static constexpr float kSpeedFactor = 1.01f;
  static constexpr int kLayer = 1;

  // Every shard fills this one triangle to queue it; the queue copies it.
  static engine::TriangleItem ScratchTriangle;

  Shard() = default;
  Shard(const Shard&) = delete;
  Shard& operator=(const Shard&) = delete;
  virtual ~Shard() = default;

  // Screen points in 640 x 480 pixels. Without a burst centre the shard stays where it is.
  void Init(const std::string& textureName, const std::array<engine::Vec2, 3>& points,
            const std::optional<engine::Vec2>& burstCentre);
  // One frame of flight.
  void Move();
  // True when no vertex lies strictly inside the screen.
  bool IsOffScreen() const;
  void Draw() const;

  // Where vertex i (0 to 2) is on the screen now.
  engine::Vec2 Vertex(int i) const;
  const engine::Vec2& position() const { return position_; }
  const engine::Vec2& direction() const { return direction_; }
  float speed() const { return speed_; }
  const std::array<float, 6>& uv() const { return uv_; }
  const std::string& textureName() const { return textureName_; }

 private:
  std::array<engine::Vec2, 3> localVertices_{};  // relative to the centre point
  engine::Vec2 position_;
  std::array<float, 6> uv_{};  // u, v of each vertex in turn
  engine::Vec2 direction_;     // unit length or zero
  float speed_ = 0.0f;         // pixels per frame
  float speedFactor_ = 1.0f;
  std::string textureName_;
};

}  // namespace scenes
