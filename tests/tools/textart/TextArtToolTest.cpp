#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Font.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"
#include "tools/archive/ToolFixture.h"

namespace {

namespace fs = std::filesystem;

using TextArtToolTest = test::ToolTest;

std::string Line(const std::string& name, int width, int height, const std::string& cell,
                 const std::string& text) {
  return name + " " + std::to_string(width) + " " + std::to_string(height) + " " + cell +
         " FFFFFFFF 00000000 " + text + "\n";
}

// A window frames its picture by the picture's size, so words wider or taller than the picture
// would be cut at the frame: the tool refuses them, to the pixel.
TEST_F(TextArtToolTest, WordsThatDoNotFitTheirPictureAreRefused) {
  const std::unique_ptr<platform::Font> font = platform::Font::Open(18);
  ASSERT_NE(font, nullptr);
  const std::string words = "Enterで決定　BackSpaceで一字消す";
  const int extent = font->TextExtent(platform::Utf8ToCp932(words));
  ASSERT_GT(extent, 0);
  const int line = font->height();
  const struct {
    std::string description;
    bool fits;
  } cases[] = {
      {Line("centred.png", extent, 32, "18", words), true},
      {Line("centred.png", extent - 1, 32, "18", words), false},
      // Left-aligned words start 4 pixels in.
      {Line("left.png", extent + 4, 32, "18", "<" + words), true},
      {Line("left.png", extent + 3, 32, "18", "<" + words), false},
      {Line("lines.png", extent, 2 * line, "18", words + "|" + words), true},
      {Line("lines.png", extent, 2 * line - 1, "18", words + "|" + words), false},
      {Line("rows.png", extent, 64, "18:32", words + "|" + words), true},
      {Line("rows.png", extent, 63, "18:32", words + "|" + words), false},
  };
  for (const auto& c : cases) {
    const std::string name = c.description.substr(0, c.description.find(' '));
    Write("pictures.txt", "# one picture\n" + c.description);
    fs::remove_all(dir_.path() / "out");
    const test::ToolResult result = RunTool("tolvarine-textart", {"pictures.txt", "out"});
    if (c.fits) {
      EXPECT_EQ(result.exitCode, 0) << c.description << result.err;
      EXPECT_EQ(result.err, "") << c.description;
      EXPECT_TRUE(Exists("out/" + name)) << c.description;
      continue;
    }
    EXPECT_EQ(result.exitCode, 1) << c.description;
    EXPECT_NE(result.err.find("pictures.txt:2: " + name + ": its words need"), std::string::npos)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(Exists("out/" + name)) << c.description;
  }
}

// Every picture of the sample data holds its words: the labels and lists of the member-making
// screen inside their frames, the title's entries clear of the pointer, the banners and credits.
TEST_F(TextArtToolTest, EverySampleDescriptionFitsItsPictures) {
  const fs::path descriptions = fs::path(TOLVARINE_SOURCE_DIR) / "sample-data" / "textart";
  int drawn = 0;
  for (const auto& file : fs::recursive_directory_iterator(descriptions)) {
    if (!file.is_regular_file() || file.path().extension() != ".txt") continue;
    ++drawn;
    const test::ToolResult result =
        RunTool("tolvarine-textart", {file.path().string(), "out" + std::to_string(drawn)});
    EXPECT_EQ(result.exitCode, 0) << file.path() << "\n" << result.err;
    EXPECT_EQ(result.err, "") << file.path();
  }
  EXPECT_GT(drawn, 0) << descriptions;
}

// The game blends a picture by its alpha, so the ink keeps its own colour at every partly covered
// edge; ink darkened there as well would be weighed twice and thin strokes would fade away.
TEST_F(TextArtToolTest, PartlyCoveredEdgesKeepTheInksColour) {
  for (const std::string ink : {"FFFFFFFF", "FFF8E060"}) {
    Write("pictures.txt", "edges.png 64 24 18 " + ink + " 00000000 消す\n");
    fs::remove_all(dir_.path() / "out");
    const test::ToolResult result = RunTool("tolvarine-textart", {"pictures.txt", "out"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const test::Bytes bytes = test::ReadBytes(dir_.path() / "out" / "edges.png");
    const std::optional<platform::DecodedImage> image =
        platform::DecodeImage(platform::ImageFormat::Png, bytes.data(), bytes.size(), 64);
    ASSERT_TRUE(image.has_value()) << ink;
    const uint32_t rgb = std::stoul(ink, nullptr, 16) & 0xFFFFFF;
    int edges = 0;
    int wrong = 0;
    for (const uint32_t pixel : image->pixels) {
      const uint32_t alpha = pixel >> 24;
      if (alpha == 0) continue;
      edges += alpha < 0xFF;
      wrong += (pixel & 0xFFFFFF) != rgb;
    }
    EXPECT_GT(edges, 20) << ink << ": the words have soft edges";
    EXPECT_EQ(wrong, 0) << ink << ": inked pixels of another colour";
  }
}

}  // namespace
