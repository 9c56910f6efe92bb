#pragma once

#include <cstdint>

namespace data {

// What a fighter does on its turn. 1 to 5 also name the kind of damage a hit deals; 1 to 7 are
// the order of a member's action weights and use counters.
enum class ActionKind : int32_t {
  None = 0,  // not yet acted
  Sword = 1,
  Gun = 2,
  Fire = 3,
  Ice = 4,
  Thunder = 5,
  Guard = 6,
  Charge = 7,
  Idle = 8,
};

}  // namespace data
