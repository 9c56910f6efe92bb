#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// How far a picture may drift from its golden before it counts as changed: the software
// rasteriser and the font renderer shift edges by a shade between versions.
struct GoldenTolerance {
  int channel = 16;             // a pixel is off when a colour channel differs by more
  double offFraction = 0.0001;  // the picture is changed when more of its pixels than this are off
};

// The folder beside the test program, where the build's test output goes.
std::filesystem::path TestOutputFolder();

// Compares the colours (not alpha) of a picture, rows from the top in 0xAARRGGBB, with the
// committed golden tests/golden/<name>.png. When they differ, or there is no golden yet, the new
// picture and a map of the off pixels are written to the test output folder as <name>.png and
// <name>.diff.png, and the result says where. With TOLVARINE_UPDATE_GOLDENS=1 in the environment
// the golden itself is rewritten instead, for a person to review and commit.
testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint32_t>& pixels,
                                       int width, int height, GoldenTolerance tolerance = {});

}  // namespace test
