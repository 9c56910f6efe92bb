/*
 * Reads the width and height an image declares in its first bytes, without decoding the image.
 * ReadImageSize picks the BMP reader by the first two bytes and otherwise tries PNG; each reader
 * pulls both sides from a fixed or searched offset, and Checked turns sides out of range into
 * nothing.
 */
#include "engine/graphics/ImageHeader.h"

#include <cstring>

#include "platform/RenderDevice.h"

namespace engine {
namespace {

constexpr size_t kBmpWidthAt = 18;
constexpr size_t kBmpHeightAt = 22;
constexpr size_t kPngSearchEnd = 64;  // the chunk name is looked for at offsets 0 to 63

// The result is signed, so a negative BMP height fails SideOk instead of becoming a huge size.
int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

uint32_t ReadBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

bool SideOk(int64_t side) { return side > 0 && side <= platform::kMaxTextureSide; }

std::optional<ImageSize> Checked(platform::ImageFormat format, int64_t width, int64_t height) {
  if (!SideOk(width) || !SideOk(height)) return std::nullopt;
  // Each side is at most kMaxTextureSide by now and held in 64 bits, so this product is the true
  // pixel count, without wrapping.
  if (width * height > platform::kMaxTexturePixels) return std::nullopt;
  return ImageSize{format, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<ImageSize> ReadBmp(const uint8_t* data, size_t size) {
  if (size < kBmpHeightAt + 4) return std::nullopt;
  return Checked(platform::ImageFormat::Bmp, ReadLe32(data + kBmpWidthAt),
                 ReadLe32(data + kBmpHeightAt));
}

std::optional<ImageSize> ReadPng(const uint8_t* data, size_t size) {
  // "IHDR" and the zero high byte of the width behind it, as a terminated-string match finds it.
  static constexpr uint8_t kChunk[5] = {'I', 'H', 'D', 'R', 0};
  for (size_t at = 0; at < kPngSearchEnd && at + sizeof kChunk <= size; ++at) {
    if (std::memcmp(data + at, kChunk, sizeof kChunk) != 0) continue;
    // The width is the four bytes after the chunk name and the height the four after those, so
    // twelve bytes from the match must lie inside the data.
    if (at + 12 > size) return std::nullopt;
    return Checked(platform::ImageFormat::Png, ReadBe32(data + at + 4), ReadBe32(data + at + 8));
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ReadImageSize(const uint8_t* data, size_t size) {
  if (!data) return std::nullopt;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ReadBmp(data, size);
  return ReadPng(data, size);
}

}  // namespace engine
