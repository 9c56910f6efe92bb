#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Every picture a test compares with a golden or writes goes through these.
namespace test {

// How far a picture may drift from its golden before it counts as changed: the software
// rasteriser and the font renderer shift edges by a shade between versions.
struct GoldenTolerance {
  int channel = 16;             // a pixel is off when a colour channel differs by more
  double offFraction = 0.0001;  // the picture is changed when more of its pixels than this are off
};

// The folder beside the test program, where the build's test output goes.
std::filesystem::path TestOutputFolder();
// The committed goldens, tests/golden in the source tree.
std::filesystem::path GoldenFolder();
// Whether TOLVARINE_UPDATE_GOLDENS=1 asks for the goldens to be rewritten.
bool RewritingGoldens();

// Where the goldens are read and the pictures written, and whether the goldens are rewritten: the
// defaults are the run's own; a test of the comparison points them at a folder of its own.
struct GoldenPlaces {
  std::filesystem::path goldens = GoldenFolder();
  std::filesystem::path output = TestOutputFolder();
  bool rewrite = RewritingGoldens();
};

// Compares the colours (not alpha) of a picture, rows from the top in 0xAARRGGBB, with the
// committed golden tests/golden/<name>.png. When they differ, or there is no golden yet, the new
// picture and a map of the off pixels are written to the test output folder as <name>.png and
// <name>.diff.png, and the result says where; when they match, nothing is written and what an
// earlier run left under those names goes. With TOLVARINE_UPDATE_GOLDENS=1 in the environment
// the golden itself is rewritten instead, for a person to review and commit.
testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint32_t>& pixels,
                                       int width, int height, GoldenTolerance tolerance = {},
                                       const GoldenPlaces& places = {});

// A picture that a test leaves for a person to look at, whatever its checks found (or one that
// shows why they failed): written opaque as <name>.png in the test output folder and named on
// stdout.
testing::AssertionResult LeavePicture(const std::string& name, const std::vector<uint32_t>& pixels,
                                      int width, int height, const GoldenPlaces& places = {});
// Removes the <name>.png (and its map of off pixels) that an earlier run left.
void RemovePicture(const std::string& name, const GoldenPlaces& places = {});

}  // namespace test
