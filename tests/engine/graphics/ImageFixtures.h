#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace test {

using PixelFn = std::function<uint32_t(int x, int y)>;  // 0xAARRGGBB, row 0 at the top

// A 24-bit bottom-up BMP, as paint programs write them.
std::vector<uint8_t> MakeBmp(int width, int height, const PixelFn& pixel);
// A 32-bit PNG with alpha.
std::vector<uint8_t> MakePng(int width, int height, const PixelFn& pixel);

}  // namespace test
