// The checksums of the Ogg targets: every whole page's, so that a changed page is not skipped as
// damaged.

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ChecksumMutator.h"

namespace {

constexpr size_t kPageHeader = 27;
constexpr size_t kSegmentCountAt = 26;

}  // namespace

void fuzz::FixChecksums(uint8_t* data, size_t size) {
  for (size_t at = 0; at + kPageHeader <= size; ++at) {
    if (std::memcmp(data + at, "OggS", 4) != 0) continue;
    const size_t segments = data[at + kSegmentCountAt];
    const size_t headerSize = kPageHeader + segments;
    if (headerSize > size - at) return;
    size_t bodySize = 0;
    for (size_t i = 0; i < segments; ++i) bodySize += data[at + kPageHeader + i];
    if (bodySize > size - at - headerSize) return;
    ogg_page page{data + at, static_cast<long>(headerSize), data + at + headerSize,
                  static_cast<long>(bodySize)};
    ogg_page_checksum_set(&page);
    at += headerSize + bodySize - 1;
  }
}
