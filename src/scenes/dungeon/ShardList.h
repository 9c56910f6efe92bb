#pragma once

#include <list>
#include <memory>
#include <string>

#include "scenes/dungeon/Shard.h"

namespace scenes {

// The shards of the screen shatter, in the order they were made.
class ShardList {
 public:
  ShardList() = default;
  ShardList(const ShardList&) = delete;
  ShardList& operator=(const ShardList&) = delete;
  ~ShardList() { Clear(); }

  // Breaks the captured frame under textureName into four shards flying out from the screen's
  // centre; adds them to any still flying.
  void Shatter(const std::string& textureName);
  // Moves every shard one frame and drops those that have left the screen; the shards left.
  int Update();
  void Draw() const;
  void Clear() { shards_.clear(); }

  // A shard made elsewhere joins the list (at the back).
  void Add(std::unique_ptr<Shard> shard) { shards_.push_back(std::move(shard)); }
  const std::list<std::unique_ptr<Shard>>& shards() const { return shards_; }

 private:
  std::list<std::unique_ptr<Shard>> shards_;
};

}  // namespace scenes
