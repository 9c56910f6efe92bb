#include "engine/files/Lzss.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr unsigned kGroupOfLiterals = 0xFF;
constexpr size_t kGroupItems = 8;
// With this much input left the stream writes at least 15 more bytes (at worst two flag bytes,
// literals and a match cut in half), so the up to 15 bytes that a match writes past its end are
// written again before decoding stops.
constexpr size_t kInputAhead = 18;

// Copies 3 to 18 bytes from a place that does not overlap the destination, writing no byte past
// the count: two or three fixed-size pieces, loaded before any is stored.
inline void CopyMatch(uint8_t* to, const uint8_t* from, size_t count) {
  if (count >= 8) {
    uint64_t head, middle = 0, tail;
    std::memcpy(&head, from, 8);
    if (count > 16) std::memcpy(&middle, from + 8, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    if (count > 16) std::memcpy(to + 8, &middle, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else {
    uint16_t head;
    std::memcpy(&head, from, 2);
    const uint8_t tail = from[count - 1];
    std::memcpy(to, &head, 2);
    to[count - 1] = tail;
  }
}

}  // namespace

// The ring only ever holds the last 4096 bytes written, all of which are in out too: a match is
// copied from out itself, distance bytes back from where it goes. Ring positions that no byte has
// reached yet are the zeroed window, which a match may reach into near the start.
size_t LzssDecodeInto(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  constexpr size_t kMask = kLzssWindowSize - 1;
  const uint8_t* in = packed.data();
  const uint8_t* const inEnd = in + packed.size();
  uint8_t* const begin = out.data();
  uint8_t* o = begin;
  uint8_t* const outEnd = begin + out.size();
  unsigned flags = 0;
  while (o < outEnd) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in == inEnd) break;
      const unsigned group = *in++;
      if (group == kGroupOfLiterals && static_cast<size_t>(inEnd - in) >= kGroupItems &&
          static_cast<size_t>(outEnd - o) >= kGroupItems) {
        // Eight literals, as incompressible data is made of.
        std::memcpy(o, in, kGroupItems);
        o += kGroupItems;
        in += kGroupItems;
        flags = 0;
        continue;
      }
      flags = group | 0xFF00u;  // the high byte counts the group's eight items
    }
    if (flags & 1) {
      if (in == inEnd) break;
      *o++ = *in++;
      continue;
    }
    if (inEnd - in < 2) break;  // a match without its second byte is dropped
    const size_t position = in[0] | ((in[1] & 0xF0u) << 4);
    const size_t length = std::min<size_t>((in[1] & 0x0Fu) + 3, static_cast<size_t>(outEnd - o));
    in += 2;
    const auto produced = static_cast<size_t>(o - begin);
    // How far behind the write position the match starts: 1 to 4096 (at the write position
    // itself lies the byte written 4096 before).
    const size_t distance = ((kLzssStartPosition + produced - position - 1) & kMask) + 1;
    if (distance <= produced) {
      const uint8_t* from = o - distance;
      if (distance >= kLzssMaxMatch && static_cast<size_t>(outEnd - o) >= kLzssMaxMatch &&
          static_cast<size_t>(inEnd - in) >= kInputAhead) {
        // The whole 18 at once, whatever the length: the bytes past it are written again.
        uint8_t piece[kLzssMaxMatch];
        std::memcpy(piece, from, kLzssMaxMatch);
        std::memcpy(o, piece, kLzssMaxMatch);
      } else if (distance >= length && length >= 3) {
        CopyMatch(o, from, length);
      } else if (distance == 1) {
        std::memset(o, *from, length);
      } else {
        // Overlapping: each byte may be one this match has just written.
        for (size_t k = 0; k < length; ++k) o[k] = from[k];
      }
    } else {
      for (size_t k = 0; k < length; ++k) {
        const size_t source = produced + k;  // distance bytes further back lies the source
        o[k] = source < distance ? 0 : begin[source - distance];
      }
    }
    o += length;
  }
  return static_cast<size_t>(o - begin);
}

std::vector<uint8_t> LzssDecode(uint32_t unpackedSize, std::span<const uint8_t> packed) {
  std::vector<uint8_t> out(unpackedSize);
  LzssDecodeInto(packed, out);
  return out;
}

}  // namespace engine
