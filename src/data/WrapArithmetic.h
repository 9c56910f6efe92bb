#pragma once

#include <cstdint>
#include <type_traits>

namespace data {

// Two's-complement wrap for game arithmetic: data may hold any value, and an overflow must give
// the same number on every build instead of undefined behaviour.
template <class T>
constexpr T WrapAdd(T a, T b) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
}

template <class T>
constexpr T WrapMul(T a, T b) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
}

}  // namespace data
