#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The one LZSS stream format of every archive entry, texture pack body and compressed file:
// groups of a flag byte (bit 1 literal, bit 0 match, low bit first) and up to eight items; a match
// is a 12-bit absolute position in a 4096-byte ring and a length of 3 to 18. No end code.
inline constexpr size_t kLzssWindowSize = 4096;
inline constexpr size_t kLzssMaxMatch = 18;
inline constexpr size_t kLzssThreshold = 2;
inline constexpr size_t kLzssStartPosition = kLzssWindowSize - kLzssMaxMatch;

// The most that n bytes can grow to: every item a literal, one flag byte per eight.
constexpr size_t LzssMaxPackedSize(size_t n) { return n + (n + 7) / 8; }

// The most that packed bytes can decode to: a flag byte and eight 2-byte matches of 18 bytes
// give 144 bytes from 17. A header claiming more lies, and is refused before anything is allocated.
inline constexpr uint64_t kLzssMaxExpansion = 9;
constexpr bool LzssSizesPlausible(uint64_t unpacked, uint64_t packed) {
  return unpacked <= kLzssMaxExpansion * packed;
}

// Decodes packed into out and returns the number of bytes written. Stops when the input is used up
// (a match missing its second byte is dropped) or out is full; never reads or writes past either.
size_t LzssDecodeInto(std::span<const uint8_t> packed, std::span<uint8_t> out);

// unpackedSize bytes decoded from packed; what the stream does not cover stays zero. The caller
// bounds unpackedSize before calling.
std::vector<uint8_t> LzssDecode(uint32_t unpackedSize, std::span<const uint8_t> packed);

}  // namespace engine
