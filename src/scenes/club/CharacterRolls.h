#pragma once

#include <cstdint>

#include "engine/RandomGenerator.h"

namespace scenes {

// The table rolls of a new member, one or two draws each.
// A skill or affinity: 150 at the very top, 50 at the very bottom, most within ten of a hundred.
int64_t RollSkill(engine::RandomGenerator& random);
// A critical or nullify rate: lucky numbers of sevens and threes give the high rates.
int32_t RollRate(engine::RandomGenerator& random);

}  // namespace scenes
