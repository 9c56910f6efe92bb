#pragma once

#include <cstdint>

#include "engine/Singleton.h"

namespace engine {

// The game's only source of random numbers: a 32-bit linear congruential generator. Every draw
// takes exactly one step, so the number and order of draws are part of the game's rules.
class RandomGenerator : public Singleton<RandomGenerator> {
 public:
  static constexpr uint32_t kRawRange = 1200000;

  // A raw draw, 0 to 1199999.
  uint32_t NextRaw();
  // 1 to n; for n <= 0 still one step, and 1.
  int32_t Next(int32_t n);
  // 0 to n - 1; for n <= 0 still one step, and 0.
  int32_t NextBelow(int32_t n);

  void SetSeed(int32_t seed) { seed_ = seed; }
  int32_t seed() const { return seed_; }

 private:
  friend class Singleton<RandomGenerator>;
  RandomGenerator();
  ~RandomGenerator() = default;

  int32_t seed_;
};

}  // namespace engine
