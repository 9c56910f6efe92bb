/*
 * Tests how the texture manager turns images into device textures on a real GL device. Images are
 * padded to powers of two and split into tiles above the maximum size. A texture keeps a pixel
 * copy only once locked, and canvases and blank textures are handled in their own way. Image sizes
 * are read from headers, and truncated, oversized and damaged images are refused, each leaving an
 * entry that binds nothing. A damaged PNG is reported in exactly one line, and reference counts
 * decide when an entry disappears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/graphics/GlFixture.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/ImageHeader.h"
#include "engine/text/TextImage.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using engine::TextureManager;

// Puts x in the green byte and y in the blue byte with full alpha, so each texel with both
// coordinates under 256 is distinct; (3, 5) gives 0xFF000305.
uint32_t Gradient(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
}

class TextureManagerTest : public test::GlGraphicsTest {
 protected:
  TextureManager* textures = TextureManager::Instance();

  // Reads a texel row-major with the device texture's own width as the stride, which is the padded
  // width, not the image's; at() throws rather than reading past the pixels.
  uint32_t TexelOf(const engine::TextureEntry& entry, size_t tile, int x, int y) {
    const platform::DeviceTexture& t = *entry.tiles.at(tile).texture;
    return t.pixels().at(static_cast<size_t>(y) * t.width() + x);
  }
};

TEST_F(TextureManagerTest, BmpIsPaddedToPowersOfTwoWithTransparentBlack) {
  // 100 x 60 pads to the next powers of two, 128 x 64. Everything at x from 100 or y from 60 is
  // padding of value 0.
  ASSERT_EQ(textures->CreateTextureFromMemory("face.bmp", test::MakeBmp(100, 60, Gradient)), 1);
  const engine::TextureEntry& entry = *textures->Find("face.bmp");
  EXPECT_EQ(entry.refCount, 1);
  EXPECT_EQ(entry.imageWidth, 100);
  EXPECT_EQ(entry.imageHeight, 60);
  EXPECT_EQ(entry.tilesX, 1);
  EXPECT_EQ(entry.tilesY, 1);
  ASSERT_EQ(entry.tiles.size(), 1u);
  EXPECT_EQ(entry.tiles[0].width, 128);
  EXPECT_EQ(entry.tiles[0].height, 64);
  EXPECT_EQ(entry.level0Width, 128);
  EXPECT_EQ(entry.level0Height, 64);
  // The file's bottom-up rows arrive top row first.
  EXPECT_EQ(TexelOf(entry, 0, 0, 0), Gradient(0, 0));
  EXPECT_EQ(TexelOf(entry, 0, 3, 5), Gradient(3, 5));
  EXPECT_EQ(TexelOf(entry, 0, 99, 59), Gradient(99, 59));
  EXPECT_EQ(TexelOf(entry, 0, 100, 0), 0u);
  EXPECT_EQ(TexelOf(entry, 0, 0, 60), 0u);
  EXPECT_EQ(TexelOf(entry, 0, 127, 63), 0u);
}

TEST_F(TextureManagerTest, AnImagesTextureKeepsNoCopyAndReadsItBackWhenLocked) {
  ASSERT_EQ(textures->CreateTextureFromMemory("face.bmp", test::MakeBmp(100, 60, Gradient)), 1);
  platform::DeviceTexture& image = *textures->Find("face.bmp")->tiles.at(0).texture;
  // Sent to the device without being kept, the image holds no copy until something asks to lock
  // it.
  EXPECT_FALSE(image.holdsCopy());
  // Locked after all, it hands out what was sent, and sends what is changed.
  int pitch = 0;
  uint32_t* texels = image.Lock(pitch);
  EXPECT_TRUE(image.holdsCopy());
  // The pitch is counted in texels, since it indexes a uint32_t array, so row 5, column 3 is
  // texels[5 * pitch + 3].
  EXPECT_EQ(texels[5 * pitch + 3], Gradient(3, 5));
  texels[0] = 0xFF123456;
  image.Unlock();
  // The device's texture holds the change: drawn texel for pixel, over white so that its
  // transparent texels show.
  graphics->AddQuad(6, test::Quad("", 6, 0, 0, 0, 128, 64));
  graphics->AddQuad(5, test::Quad("face.bmp", 5, 0, 0, 0, 128, 64));
  Draw();
  // Pixel reads only the 24 colour bits, so Gradient's alpha is masked off to compare.
  EXPECT_EQ(Pixel(0, 0), 0x123456u);
  EXPECT_EQ(Pixel(3, 5), Gradient(3, 5) & 0xFFFFFF);
  // Texel 127 in the top row is transparent padding, so the white shows through.
  EXPECT_EQ(Pixel(127, 0), 0xFFFFFFu);
  EXPECT_EQ(image.pixels().at(0), 0xFF123456);
  EXPECT_EQ(image.pixels().at(5 * 128 + 3), Gradient(3, 5));
  EXPECT_EQ(image.pixels().at(127), 0u);
  // A blank texture is drawn into by its owner: its copy, of zeros, is made when first locked and
  // then kept.
  ASSERT_EQ(textures->CreateBlankTexture("canvas", 64, 64), 1);
  platform::DeviceTexture& blank = *textures->Find("canvas")->tiles.at(0).texture;
  EXPECT_FALSE(blank.holdsCopy());
  texels = blank.Lock(pitch);
  // 64 rows of pitch texels cover the whole locked area, and all are zero on first lock.
  EXPECT_TRUE(std::all_of(texels, texels + 64 * pitch, [](uint32_t t) { return t == 0; }));
  blank.Unlock();
  EXPECT_TRUE(blank.holdsCopy());
}

TEST_F(TextureManagerTest, ACanvasKeepsOneCopyAndItsTextureGetsWhatItSends) {
  engine::TextImage canvas;
  ASSERT_EQ(canvas.Create(64, 32, 32), 1);
  // The canvas makes its own texture under textureName(), and the manager finds it there.
  platform::DeviceTexture& texture = *textures->Find(canvas.textureName())->tiles.at(0).texture;
  EXPECT_FALSE(texture.holdsCopy());
  ASSERT_EQ(canvas.Typewrite(SJIS("あ"), 18), 1);
  ASSERT_EQ(canvas.Typewrite(SJIS("い"), 18), 1);
  // Typewriting goes through the canvas, which holds the one copy and sends it, so the texture
  // still keeps none.
  EXPECT_FALSE(texture.holdsCopy());
  int ink = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const uint32_t p = canvas.Pixel(x, y);
      ink += p != 0;
      // A canvas pixel carries no alpha. A nonzero pixel arrives with alpha forced opaque, and a
      // zero one stays transparent 0.
      ASSERT_EQ(texture.pixels().at(static_cast<size_t>(y) * texture.width() + x),
                p ? p | 0xFF000000u : 0u)
          << "at " << x << ", " << y;
    }
  }
  // More than 20 inked pixels shows the two glyphs drew something, so the comparison above was not
  // over an empty canvas.
  EXPECT_GT(ink, 20);
  // Cleared, the texture is blank again.
  canvas.ClearAll();
  EXPECT_EQ(std::count(texture.pixels().begin(), texture.pixels().end(), 0u),
            static_cast<long>(texture.pixels().size()));
}

TEST_F(TextureManagerTest, PngIsSizedFromItsHeaderAndKeepsAlpha) {
  std::vector<uint8_t> png = test::MakePng(37, 21, [](int x, int y) -> uint32_t {
    if (x == 1 && y == 0) return 0x00010203;  // the colour key: transparent black
    return x == 0 && y == 0 ? 0x80FF0000u : 0xFF00FF00u;
  });
  // The 8-byte PNG signature and the 4-byte chunk length put the IHDR type at 12. Its width is at
  // 16 to 19 and its height at 20 to 23, most significant byte first.
  ASSERT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
  auto size = engine::ReadImageSize(png.data(), png.size());
  ASSERT_TRUE(size);
  EXPECT_EQ(size->format, platform::ImageFormat::Png);
  EXPECT_EQ(size->width, 37);
  EXPECT_EQ(size->height, 21);
  // Bytes 16 to 23 are the size.
  std::vector<uint8_t> patched = png;
  // Bytes 19 and 23 are the low bytes, so the patched size reads 200 x 100.
  patched[19] = 200;
  patched[23] = 100;
  size = engine::ReadImageSize(patched.data(), patched.size());
  EXPECT_EQ(size->width, 200);
  EXPECT_EQ(size->height, 100);

  ASSERT_EQ(textures->CreateTextureFromMemory("icon.png", png), 1);
  const engine::TextureEntry& entry = *textures->Find("icon.png");
  // 37 x 21 pads to 64 x 32.
  EXPECT_EQ(entry.level0Width, 64);
  EXPECT_EQ(entry.level0Height, 32);
  EXPECT_EQ(TexelOf(entry, 0, 0, 0), 0x80FF0000u);
  // The texel written with zero alpha and colour 0x010203 comes back as 0, its colour dropped.
  EXPECT_EQ(TexelOf(entry, 0, 1, 0), 0u);
  EXPECT_EQ(TexelOf(entry, 0, 36, 20), 0xFF00FF00u);
}

TEST_F(TextureManagerTest, LargeImageIsSplitIntoTilesOfTheMaximumSize) {
  textures->SetMaxTextureSize(2048, 2048);
  auto column = [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); };
  // 3000 across a maximum of 2048 needs two columns of tiles, and 1000 high fits one row. Each
  // tile is a full 2048 x 2048, padded where the image ends.
  ASSERT_EQ(textures->CreateTextureFromMemory("wide.png", test::MakePng(3000, 1000, column)), 1);
  const engine::TextureEntry& entry = *textures->Find("wide.png");
  EXPECT_EQ(entry.tilesX, 2);
  EXPECT_EQ(entry.tilesY, 1);
  EXPECT_EQ(entry.imageWidth, 3000);
  ASSERT_EQ(entry.tiles.size(), 2u);
  for (const engine::TextureTile& tile : entry.tiles) {
    EXPECT_EQ(tile.width, 2048);
    EXPECT_EQ(tile.height, 2048);
  }
  EXPECT_EQ(TexelOf(entry, 0, 0, 0), column(0, 0));
  EXPECT_EQ(TexelOf(entry, 0, 2047, 999), column(2047, 0));
  EXPECT_EQ(TexelOf(entry, 1, 0, 0), column(2048, 0));
  // Tile 1 starts at image x 2048, so its x 951 is image x 2999, the last column, and its x 952 is
  // padding.
  EXPECT_EQ(TexelOf(entry, 1, 951, 999), column(2999, 0));
  EXPECT_EQ(TexelOf(entry, 1, 952, 0), 0u);
  EXPECT_EQ(TexelOf(entry, 1, 0, 1000), 0u);
  // The renderer draws from the first tile.
  EXPECT_EQ(textures->BindTexture("wide.png"), &entry);
}

// Copies with over bytes from at onward; at plus with's size must not pass the end, since
// std::copy does no check.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  bytes.shrink_to_fit();  // exactly size bytes, so a read past them is caught
  return bytes;
}

TEST_F(TextureManagerTest, TruncatedAndHostileImagesAreRefused) {
  const std::vector<uint8_t> bmp = test::MakeBmp(8, 4, Gradient);
  const std::vector<uint8_t> png = test::MakePng(8, 4, Gradient);
  // 64 filler bytes before a whole PNG put its IHDR at 76, past the first 64 bytes.
  std::vector<uint8_t> lateIhdr(64, 'x');
  lateIhdr.insert(lateIhdr.end(), png.begin(), png.end());
  // IHDR begins at 60 with only three bytes after it, so its width is cut.
  std::vector<uint8_t> ihdrAtEnd(60, 'x');
  ihdrAtEnd.insert(ihdrAtEnd.end(), {'I', 'H', 'D', 'R', 0, 0, 1});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool headerReads;  // whether the size reading alone accepts it
  };
  // BMP width is at 18 and height at 22, least significant byte first, so 0xFFFFFFFC at 22 is a
  // height of -4, top-down. PNG values read the other way: {0, 0, 0x20, 0} is 8192.
  const Case cases[] = {
      {"empty", {}, false},
      {"only the BMP signature", {'B', 'M'}, false},
      {"BMP header cut before the height", Cut(bmp, 25), false},
      {"BMP of width 0", Patched(bmp, 18, {0, 0, 0, 0}), false},
      {"top-down BMP", Patched(bmp, 22, {0xFC, 0xFF, 0xFF, 0xFF}), false},
      {"BMP of width 20000", Patched(bmp, 18, {0x20, 0x4E, 0, 0}), false},
      {"BMP of width 2^31 - 1", Patched(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F}), false},
      {"BMP without its pixels", Cut(bmp, 60), true},
      {"PNG cut after its header", Cut(png, 33), true},
      {"PNG cut inside its header", Cut(png, 22), false},
      {"PNG of width 0", Patched(png, 16, {0, 0, 0, 0}), false},
      {"PNG of width 20480", Patched(png, 16, {0, 0, 0x50, 0}), false},
      {"PNG with a wrong size", Patched(png, 19, {9}), true},
      {"PNG of 8192 x 2048: sides and pixel count allowed",
       Patched(png, 16, {0, 0, 0x20, 0, 0, 0, 8, 0}), true},
      {"PNG of 8192 x 8192: too many pixels", Patched(png, 16, {0, 0, 0x20, 0, 0, 0, 0x20, 0}),
       false},
      {"IHDR beyond the first 64 bytes", lateIhdr, false},
      {"IHDR at the very end", ihdrAtEnd, false},
      {"no image at all", std::vector<uint8_t>(200, 0x55), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size reading looks only at the header, so cases where it succeeds fail later in
    // decoding. Either way creation returns 0 and leaves an unusable entry that binding skips.
    EXPECT_EQ(engine::ReadImageSize(c.bytes.data(), c.bytes.size()).has_value(), c.headerReads);
    EXPECT_EQ(textures->CreateTextureFromMemory(c.what, c.bytes), 0);
    const engine::TextureEntry* entry = textures->Find(c.what);
    ASSERT_NE(entry, nullptr);  // the pack that asked releases it
    EXPECT_FALSE(entry->usable());
    EXPECT_EQ(textures->BindTexture(c.what), nullptr);
  }
}

// Bytes changed inside a PNG are caught by its chunk checksums before the decoder sees them, so
// the one line about it is the game's own and names the image.
TEST_F(TextureManagerTest, ADamagedPngIsToldInOneLineNamingIt) {
  const std::vector<uint8_t> png = test::MakePng(64, 48, Gradient);
  // The header chunk is 4 length bytes, 4 type bytes, 13 data bytes and 4 checksum bytes, 25 in
  // all.
  const size_t idat = 8 + 25;  // signature, then the 13-byte header chunk
  ASSERT_EQ(std::memcmp(png.data() + idat + 4, "IDAT", 4), 0);
  // Only the low two bytes of the length are read, so this relies on the IDAT data being under
  // 65536 bytes.
  const uint32_t idatLength = uint32_t{png[idat + 2]} << 8 | png[idat + 3];
  std::vector<uint8_t> changed = png;
  // Eight bytes in the middle of the IDAT data are flipped; the 8 skipped bytes are the chunk's
  // length and type.
  for (size_t i = 0; i < 8; ++i) changed.at(idat + 8 + idatLength / 2 + i) ^= 0x5A;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  };
  const Case cases[] = {
      {"changed.png", changed, "a PNG chunk fails its checksum"},
      {"cut.png", Cut(png, idat + 8 + idatLength / 2), "a PNG chunk runs past its end"},
      {"endless.png", Cut(png, png.size() - 12), "its PNG data ends before the end chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ReportCapture reports;
    EXPECT_EQ(textures->CreateTextureFromMemory(c.name, c.bytes), 0);
    // The whole report must be this one line, so nothing from the decoder may be added to it.
    EXPECT_EQ(reports.Take(),
              std::string("tolvarine: image \"") + c.name + "\": not loaded, " + c.why + "\n");
  }
  platform::ReportCapture reports;
  EXPECT_EQ(textures->CreateTextureFromMemory("whole.png", png), 1);
  EXPECT_EQ(reports.Take(), "");
}

TEST_F(TextureManagerTest, ReferencesKeepATextureUntilTheLastRelease) {
  ASSERT_EQ(textures->CreateBlankTexture("text", 300, 20), 1);
  // Creating the same name again adds a reference, which is why two releases are needed below.
  ASSERT_EQ(textures->CreateBlankTexture("text", 300, 20), 1);
  const engine::TextureEntry& blank = *textures->Find("text");
  // Blank textures keep their asked size, 300 x 20, unpadded, unlike images.
  EXPECT_EQ(blank.level0Width, 300);
  EXPECT_EQ(blank.level0Height, 20);
  textures->ReleaseTexture("text");
  EXPECT_NE(textures->Find("text"), nullptr);
  textures->ReleaseTexture("text");
  EXPECT_EQ(textures->Find("text"), nullptr);
  textures->ReleaseTexture("text");  // unknown: nothing

  // Two packs holding the same image share the first one's texture.
  ASSERT_EQ(textures->CreateTextureFromMemory("shared.bmp", test::MakeBmp(4, 4, Gradient)), 1);
  const platform::DeviceTexture* first = textures->Find("shared.bmp")->tiles.at(0).texture.get();
  // The second image differs in size and colour but is not read; the first one's texture is kept
  // and the count rises.
  ASSERT_EQ(textures->CreateTextureFromMemory(
                "shared.bmp", test::MakeBmp(8, 8, [](int, int) { return 0xFFFFFFFFu; })),
            1);
  EXPECT_EQ(textures->Find("shared.bmp")->refCount, 2);
  EXPECT_EQ(textures->Find("shared.bmp")->tiles.at(0).texture.get(), first);
  textures->ReleaseTexture("shared.bmp");
  ASSERT_NE(textures->Find("shared.bmp"), nullptr);
  EXPECT_TRUE(textures->Find("shared.bmp")->usable());
  textures->ReleaseTexture("shared.bmp");
  EXPECT_EQ(textures->Find("shared.bmp"), nullptr);

  // A failed entry is filled by a later good image and counts both creators.
  EXPECT_EQ(textures->CreateTextureFromMemory("late.bmp", {'B', 'M'}), 0);
  EXPECT_EQ(textures->CreateTextureFromMemory("late.bmp", test::MakeBmp(4, 4, Gradient)), 1);
  EXPECT_TRUE(textures->Find("late.bmp")->usable());
  EXPECT_EQ(textures->Find("late.bmp")->refCount, 2);

  // Sizes no device could hold are refused before anything is made.
  EXPECT_EQ(textures->CreateBlankTexture("none", 0, 10), 0);
  EXPECT_EQ(textures->CreateBlankTexture("none", 10, 20000), 0);
  EXPECT_EQ(textures->Find("none"), nullptr);

  // ReleaseAll empties the manager whatever the counts left above.
  textures->ReleaseAll();
  EXPECT_EQ(textures->size(), 0u);
}

}  // namespace
