#include "engine/RandomGenerator.h"

#include "platform/Clock.h"

namespace engine {

RandomGenerator::RandomGenerator() : seed_(static_cast<int32_t>(platform::TimeGetTime())) {}

uint32_t RandomGenerator::NextRaw() {
  // Unsigned arithmetic gives the 32-bit wrap without signed overflow.
  seed_ = static_cast<int32_t>(static_cast<uint32_t>(seed_) * 1103515245u + 123453u);
  // Signed division truncates toward zero; the odds of every draw rest on that, and on the
  // negative quotient being taken as unsigned before the modulo.
  const int32_t quotient = seed_ / 2048;
  return static_cast<uint32_t>(quotient) % kRawRange;
}

int32_t RandomGenerator::Next(int32_t n) {
  const uint32_t raw = NextRaw();
  if (n <= 0) return 1;
  return static_cast<int32_t>(raw % static_cast<uint32_t>(n)) + 1;
}

int32_t RandomGenerator::NextBelow(int32_t n) {
  const uint32_t raw = NextRaw();
  if (n <= 0) return 0;
  return static_cast<int32_t>(raw % static_cast<uint32_t>(n));
}

}  // namespace engine
