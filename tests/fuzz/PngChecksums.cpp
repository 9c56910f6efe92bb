// The checksums of the image target: every whole PNG chunk's, so that a changed chunk is not
// refused as damaged. BMP inputs have none.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "ChecksumMutator.h"

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkOverhead = 12;  // length, type, checksum

uint32_t GetBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void PutBe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

void fuzz::FixChecksums(uint8_t* data, size_t size) {
  if (size < kPngSignature.size() ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), data)) {
    return;
  }
  size_t at = kPngSignature.size();
  while (size - at >= kChunkOverhead) {
    const uint32_t length = GetBe32(data + at);
    if (length > size - at - kChunkOverhead) return;
    uint8_t* type = data + at + 4;
    PutBe32(type + 4 + length, static_cast<uint32_t>(crc32(0, type, length + 4)));
    at += kChunkOverhead + length;
  }
}
