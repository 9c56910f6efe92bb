/*
 * Creates and runs the screen-shatter effect. Shatter adds one Shard for each of the four
 * triangles made by cutting the screen along its diagonals, and each shard starts from the
 * screen's centre. Update moves every shard, drops those that are off screen and returns how many
 * remain. Draw renders the remaining shards in list order.
 */
#include "scenes/dungeon/ShardList.h"

#include <array>

namespace scenes {

namespace {

using Triangle = std::array<engine::Vec2, 3>;

// The screen cut along its diagonals: top, left, right, bottom.
constexpr std::array<Triangle, 4> kScreenTriangles{{
    {{{0, 0}, {640, 0}, {320, 240}}},
    {{{0, 0}, {320, 240}, {0, 480}}},
    {{{320, 240}, {640, 0}, {640, 480}}},
    {{{320, 240}, {640, 480}, {0, 480}}},
}};

constexpr engine::Vec2 kBurstCentre{320, 240};

}  // namespace

void ShardList::Shatter(const std::string& textureName) {
  for (const Triangle& triangle : kScreenTriangles) {
    auto shard = std::make_unique<Shard>();
    shard->Init(textureName, triangle, kBurstCentre);
    shards_.push_back(std::move(shard));
  }
}

int ShardList::Update() {
  for (auto it = shards_.begin(); it != shards_.end();) {
    (*it)->Move();
    if ((*it)->IsOffScreen()) {
      // erase returns the shard after the removed one, so the loop neither skips nor revisits a
      // shard.
      it = shards_.erase(it);
    } else {
      ++it;
    }
  }
  return static_cast<int>(shards_.size());
}

void ShardList::Draw() const {
  for (const auto& shard : shards_) shard->Draw();
}

}  // namespace scenes
