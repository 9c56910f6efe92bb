#pragma once

#include <cstdint>

namespace data {

enum class StarMode : int32_t {
  None = 0,
  StarRush = 1,
  StarChance = 2,
};

// The current star mode. Kept as three int32 in this order, as the save file holds them.
struct StarRecord {
  int32_t count = 0;   // star-mode battles fought, counted for star chance
  int32_t limit = 20;  // how many star-chance battles the mode lasts
  int32_t mode = static_cast<int32_t>(StarMode::None);

  bool operator==(const StarRecord&) const = default;
};

}  // namespace data
