#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/ImageDecode.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4;
constexpr int kHeight = 3;
constexpr uint32_t kMarked = 0xFFFF00FFu;

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (0x102030u * (i + 1));
  return pixels;
}

std::optional<platform::DecodedImage> Read(const fs::path& path) {
  const auto bytes = platform::ReadWholeFile(path, 1u << 20);
  if (!bytes) return std::nullopt;
  return platform::DecodeImage(platform::ImageFormat::Png, bytes->data(), bytes->size(), 64);
}

// Goldens and output in folders of the test's own, so that it touches neither the committed
// goldens nor what other tests left beside the test program.
class GoldenImageTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(places_.goldens);
    fs::create_directories(places_.output);
  }
  testing::AssertionResult Compare(const std::vector<uint32_t>& pixels) const {
    return test::MatchesGolden("frame", pixels, kWidth, kHeight, {}, places_);
  }
  fs::path Golden() const { return places_.goldens / "frame.png"; }
  fs::path Left() const { return places_.output / "frame.png"; }
  fs::path Map() const { return places_.output / "frame.diff.png"; }
  // Files left as by an earlier run that differed.
  void LeaveStale() const {
    for (const fs::path& path : {Left(), Map()}) {
      ASSERT_TRUE(platform::WritePng(path, Picture().data(), kWidth, kHeight));
    }
  }

  test::TempDir folder_;
  test::GoldenPlaces places_{folder_.path() / "golden", folder_.path() / "out", false};
};

TEST_F(GoldenImageTest, APictureIsLeftExactlyWhileItDiffersFromItsGolden) {
  // No golden yet: the picture, opaque, and a map with all of it off.
  std::vector<uint32_t> clear(kWidth * kHeight, 0x00123456u);
  EXPECT_FALSE(Compare(clear));
  auto left = Read(Left());
  auto map = Read(Map());
  ASSERT_TRUE(left && map) << "the picture and its map beside the test program";
  EXPECT_EQ(left->pixels, std::vector<uint32_t>(kWidth * kHeight, 0xFF123456u));
  EXPECT_EQ(map->pixels, std::vector<uint32_t>(kWidth * kHeight, kMarked));

  const std::vector<uint32_t> picture = Picture();
  ASSERT_TRUE(platform::WritePng(Golden(), picture.data(), kWidth, kHeight));
  std::vector<uint32_t> changed = picture;
  changed[5] ^= 0x00110000u;  // 17 in red: past the tolerance
  std::vector<uint32_t> shaded = picture;
  shaded[5] ^= 0x00100000u;  // 16: within it

  EXPECT_FALSE(Compare(changed));
  left = Read(Left());
  map = Read(Map());
  ASSERT_TRUE(left && map);
  EXPECT_EQ(left->pixels, changed);
  ASSERT_EQ(map->pixels.size(), picture.size());
  for (size_t i = 0; i < picture.size(); ++i) {
    EXPECT_EQ(map->pixels[i] == kMarked, i == 5) << i;
  }

  // A pass writes nothing and takes away what the failing run left.
  EXPECT_TRUE(Compare(shaded));
  EXPECT_FALSE(fs::exists(Left()));
  EXPECT_FALSE(fs::exists(Map()));
  LeaveStale();
  EXPECT_TRUE(Compare(picture));
  EXPECT_TRUE(fs::is_empty(places_.output));
}

TEST_F(GoldenImageTest, RewritingTheGoldenLeavesNoPictureBehind) {
  LeaveStale();
  places_.rewrite = true;
  std::vector<uint32_t> picture = Picture();
  picture[0] &= 0x00FFFFFFu;
  EXPECT_TRUE(Compare(picture));
  const auto golden = Read(Golden());
  ASSERT_TRUE(golden);
  picture[0] |= 0xFF000000u;
  EXPECT_EQ(golden->pixels, picture);
  EXPECT_TRUE(fs::is_empty(places_.output));
  places_.rewrite = false;
  EXPECT_TRUE(Compare(picture));
}

}  // namespace
