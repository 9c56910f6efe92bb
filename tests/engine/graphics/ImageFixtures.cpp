/*
 * Builds encoded image files in memory from a pixel function, for tests that load images. MakeBmp
 * writes a 24-bit BMP header and its rows byte by byte. MakePng renders the pixels into a buffer,
 * has platform::WritePng write them to a temporary folder, and reads the file back as bytes.
 */
#include "engine/graphics/ImageFixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TestSupport.h"
#include "platform/ImageDecode.h"

namespace test {
namespace {

// Appends value lowest byte first, for the given number of bytes.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> MakeBmp(int width, int height, const PixelFn& pixel) {
  // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, and (15 + 3) / 4 * 4 =
  // 16.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
  std::vector<uint8_t> out = {'B', 'M'};
  // The file size is the 54-byte header (14-byte file header plus 40-byte info header) plus the
  // padded pixel rows.
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, pixelBytes, 4);
  // Horizontal and vertical resolution, followed by zero palette and important colour counts.
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // Rows are written last row first, so row 0 of the pixel function ends up at the top of the
  // decoded image.
  for (int y = height - 1; y >= 0; --y) {
    // The mask drops alpha, and little-endian order writes blue, green, red, which is the order
    // BMP stores.
    for (int x = 0; x < width; ++x) PutLe(out, pixel(x, y) & 0xFFFFFF, 3);
    for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> MakePng(int width, int height, const PixelFn& pixel) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
  }
  // The folder goes away when this function returns, so the file is read completely before then.
  TempDir dir;
  const auto path = dir.path() / "image.png";
  if (!platform::WritePng(path, pixels.data(), width, height)) throw std::runtime_error("no png");
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}

}  // namespace test
