#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/files/Lzss.h"

namespace test {

// The decoder the game had before, kept as written: every byte through the 4096-byte ring. The
// tests and the fuzzer hold the game's decoder against it.
inline size_t LzssReferenceDecodeInto(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  constexpr unsigned kMask = engine::kLzssWindowSize - 1;
  std::array<uint8_t, engine::kLzssWindowSize> ring{};
  unsigned write = engine::kLzssStartPosition;
  const uint8_t* in = packed.data();
  const uint8_t* const inEnd = in + packed.size();
  size_t produced = 0;
  const size_t capacity = out.size();
  unsigned flags = 0;
  while (produced < capacity) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in == inEnd) break;
      flags = *in++ | 0xFF00u;
    }
    if (flags & 1) {
      if (in == inEnd) break;
      const uint8_t c = *in++;
      out[produced++] = c;
      ring[write] = c;
      write = (write + 1) & kMask;
      continue;
    }
    if (inEnd - in < 2) break;
    const unsigned position = in[0] | ((in[1] & 0xF0u) << 4);
    size_t length = (in[1] & 0x0Fu) + 3;
    in += 2;
    if (length > capacity - produced) length = capacity - produced;
    for (size_t k = 0; k < length; ++k) {
      const uint8_t c = ring[(position + k) & kMask];
      out[produced++] = c;
      ring[write] = c;
      write = (write + 1) & kMask;
    }
  }
  return produced;
}

}  // namespace test
