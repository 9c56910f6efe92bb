#include "engine/files/Lzss.h"

#include <array>

namespace engine {

size_t LzssDecodeInto(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  constexpr unsigned kMask = kLzssWindowSize - 1;
  std::array<uint8_t, kLzssWindowSize> ring{};
  unsigned write = kLzssStartPosition;
  const uint8_t* in = packed.data();
  const uint8_t* const inEnd = in + packed.size();
  size_t produced = 0;
  const size_t capacity = out.size();
  unsigned flags = 0;
  while (produced < capacity) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in == inEnd) break;
      flags = *in++ | 0xFF00u;  // the high byte counts the group's eight items
    }
    if (flags & 1) {
      if (in == inEnd) break;
      const uint8_t c = *in++;
      out[produced++] = c;
      ring[write] = c;
      write = (write + 1) & kMask;
      continue;
    }
    if (inEnd - in < 2) break;  // a match without its second byte is dropped
    const unsigned position = in[0] | ((in[1] & 0xF0u) << 4);
    size_t length = (in[1] & 0x0Fu) + 3;
    in += 2;
    if (length > capacity - produced) length = capacity - produced;
    // Byte by byte through the ring: a match may overlap the bytes it produces.
    for (size_t k = 0; k < length; ++k) {
      const uint8_t c = ring[(position + k) & kMask];
      out[produced++] = c;
      ring[write] = c;
      write = (write + 1) & kMask;
    }
  }
  return produced;
}

std::vector<uint8_t> LzssDecode(uint32_t unpackedSize, std::span<const uint8_t> packed) {
  std::vector<uint8_t> out(unpackedSize);
  LzssDecodeInto(packed, out);
  return out;
}

}  // namespace engine
