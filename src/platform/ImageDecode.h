#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ImageFormat { Png, Bmp };

// A decoded image, row 0 at the top, 0xAARRGGBB.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Decodes a PNG or BMP held in memory; nothing (with the reason in *error) when the bytes are no
// such image, a PNG chunk runs past the bytes or fails its checksum, a PNG has no IEND chunk, or a
// side exceeds maxSide. Reads only the bytes given.
[[nodiscard]] std::optional<DecodedImage> DecodeImage(ImageFormat format, const uint8_t* data,
                                                      size_t size, int maxSide,
                                                      std::string* error = nullptr);

// Writes 0xAARRGGBB rows as a PNG file; false when it cannot.
bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height);

}  // namespace platform
