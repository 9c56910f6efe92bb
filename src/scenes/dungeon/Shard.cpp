/*
 * Moves and draws one triangle of the shattered screen. Init turns three screen points into
 * texture coordinates in the capture texture, a centre point and vertices relative to it, and a
 * direction away from the burst centre. Move adds direction times speed each frame and multiplies
 * the speed by 1.01. Vertex, IsOffScreen and Draw place the triangle at the current position. Draw
 * fills the shared static triangle and queues it on layer 1.
 */
#include "scenes/dungeon/Shard.h"

#include <cmath>

#include "engine/graphics/Graphics.h"

namespace scenes {

engine::TriangleItem Shard::ScratchTriangle;

namespace {

// A zero vector stays zero.
engine::Vec2 Normalised(engine::Vec2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length == 0.0f) return {};
  return {v.x / length, v.y / length};
}

bool InsideScreen(engine::Vec2 p) {
  // Strict comparisons: a vertex exactly on an edge counts as outside.
  return p.x > 0.0f && p.x < Shard::kScreenWidth && p.y > 0.0f && p.y < Shard::kScreenHeight;
}

}  // namespace

void Shard::Init(const std::string& textureName, const std::array<engine::Vec2, 3>& points,
                 const std::optional<engine::Vec2>& burstCentre) {
  textureName_ = textureName;
  engine::Vec2 sum;
  for (size_t i = 0; i < points.size(); ++i) {
    // Screen pixels become texture coordinates: a point at (320, 240) gives (0.3125, 0.234375).
    uv_[i * 2] = points[i].x / kTextureSide;
    uv_[i * 2 + 1] = points[i].y / kTextureSide;
    sum.x += points[i].x;
    sum.y += points[i].y;
  }
  const engine::Vec2 centre{sum.x * kCentreFactor, sum.y * kCentreFactor};
  for (size_t i = 0; i < points.size(); ++i) {
    localVertices_[i] = {points[i].x - centre.x, points[i].y - centre.y};
  }
  position_ = centre;
  if (burstCentre) {
    // Points from the burst centre to the shard's centre; a shard centred on the burst gets a zero
    // direction and stays put.
    direction_ = Normalised({centre.x - burstCentre->x, centre.y - burstCentre->y});
    speed_ = kBurstSpeed;
  } else {
    direction_ = {};
    speed_ = 0.0f;
  }
  speedFactor_ = kSpeedFactor;
}

void Shard::Move() {
  position_.x += direction_.x * speed_;
  position_.y += direction_.y * speed_;
  // Speed grows each frame: 24, then 24.24, then about 24.48.
  speed_ *= speedFactor_;
}

bool Shard::IsOffScreen() const {
  for (int i = 0; i < 3; ++i) {
    if (InsideScreen(Vertex(i))) return false;
  }
  return true;
}

engine::Vec2 Shard::Vertex(int i) const {
  const engine::Vec2& local = localVertices_.at(static_cast<size_t>(i));
  return {local.x + position_.x, local.y + position_.y};
}

void Shard::Draw() const {
  ScratchTriangle.textureName = textureName_;
  for (int i = 0; i < 3; ++i) {
    const engine::Vec2 v = Vertex(i);
    ScratchTriangle.vertices[static_cast<size_t>(i)] = {v.x, v.y, 0.0f};
  }
  ScratchTriangle.uv = uv_;
  ScratchTriangle.color = 0xFFFFFFFF;
  engine::Graphics::Instance()->AddTriangle(kLayer, ScratchTriangle);
}

}  // namespace scenes
