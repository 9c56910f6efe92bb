#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "interface/effects/EffectManager.h"
#include "interface/effects/FloatingNumbers.h"

namespace test {

// The running effects of one class, oldest first.
template <class T>
std::vector<const T*> RunningEffects() {
  std::vector<const T*> found;
  for (const auto& effect : interface::EffectManager::Instance()->active()) {
    if (const auto* wanted = dynamic_cast<const T*>(effect.get())) found.push_back(wanted);
  }
  return found;
}

// The numbers that the running digit effects spell, in the order they were spawned: digits come
// last digit first, and a number ends where the next one starts again without delay. Red numbers
// are negative.
inline std::vector<int64_t> FloatingNumbersShown() {
  std::vector<int64_t> numbers;
  int64_t value = 0;
  int64_t place = 1;
  bool negative = false;
  auto finish = [&] {
    if (place > 1) numbers.push_back(negative ? -value : value);
    value = 0;
    place = 1;
  };
  for (const interface::DigitPopEffect* digit : RunningEffects<interface::DigitPopEffect>()) {
    if (digit->delay == 0) finish();
    int shown = 0;
    if (std::sscanf(digit->image.c_str(), "number%d.png", &shown) != 1) shown = -1;
    value += shown * place;
    place *= 10;
    negative = digit->colour == 0xFFFF0000u;
  }
  finish();
  return numbers;
}

}  // namespace test
