#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/ImageDecode.h"

namespace engine {

struct ImageSize {
  platform::ImageFormat format;
  int width;
  int height;
};

// The size an image's header declares: "BM" starts a BMP (little-endian width and height at bytes
// 18 and 22), anything else is searched for a PNG "IHDR" chunk within its first 64 bytes. Nothing
// when the header lies beyond the bytes given or a side is zero, negative or larger than
// platform::kMaxTextureSide.
std::optional<ImageSize> ReadImageSize(const uint8_t* data, size_t size);

}  // namespace engine
