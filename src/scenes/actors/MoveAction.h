#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "engine/graphics/Geometry.h"
#include "scenes/actors/BattleAction.h"

namespace scenes {

// The unit vector from `from` towards `to`; zero (never NaN) when the two are the same point.
engine::Vec2 UnitVector(engine::Vec2 from, engine::Vec2 to);

// The points a move still walks to, next first, held in the action itself: a fight makes moves
// every turn. A point beyond the capacity is not taken.
class MovePath {
 public:
  static constexpr size_t kCapacity = 4;

  void assign(size_t count, engine::Vec2 point) {
    first_ = 0;
    end_ = count < kCapacity ? count : kCapacity;
    points_.fill(point);
  }
  // False when the path is full.
  bool push_back(engine::Vec2 point) {
    if (end_ == kCapacity) {
      if (first_ == 0) return false;
      std::copy(points_.begin() + static_cast<std::ptrdiff_t>(first_), points_.end(),
                points_.begin());
      end_ -= first_;
      first_ = 0;
    }
    points_.at(end_++) = point;
    return true;
  }
  void pop_front() {
    if (first_ != end_) ++first_;
  }
  [[nodiscard]] bool empty() const { return first_ == end_; }
  [[nodiscard]] size_t size() const { return end_ - first_; }
  [[nodiscard]] const engine::Vec2& front() const { return points_.at(first_); }
  [[nodiscard]] const engine::Vec2* cbegin() const { return points_.data() + first_; }
  [[nodiscard]] const engine::Vec2* cend() const { return points_.data() + end_; }

 private:
  std::array<engine::Vec2, kCapacity> points_{};
  size_t first_ = 0;
  size_t end_ = 0;
};

// Walks the actor through its path points at a fixed speed.
class MoveAction : public BattleAction {
 public:
  MoveAction() = default;
  explicit MoveAction(std::string sound) : soundEvent(std::move(sound)) {}

  // A straight move from start to end; the number of updates it will take.
  int SetPath(const engine::Vec2* start, const engine::Vec2* end, float newSpeed);
  // Aims the velocity at the next point; an empty path keeps the velocity.
  void AimAtNextPoint(float newSpeed);
  // The updates until the path is empty, without moving this action.
  int CountFrames() const;

  int Update(engine::Vec2* actorPosition) override;
  void Draw() override {}

  engine::Vec2 position;
  engine::Vec2 velocity;
  MovePath path;
  std::string soundEvent;
  float speed = 0.0f;
};

}  // namespace scenes
