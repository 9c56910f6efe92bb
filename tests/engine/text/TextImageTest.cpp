/*
 * Tests TextImage, the text canvas: its texture names, how its palette tints coverage levels, and
 * Create's limits. It also tests where glyphs land and where they are clipped in the CPU pixels,
 * and how text is measured. CanvasTest works with no graphics device. TextTextureTest uploads the
 * canvas to texture tiles and draws it against a recording device, checking the texels and the
 * queued quads.
 */
#include "engine/text/TextImage.h"

#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextFixtures.h"
#include "platform/Clock.h"

namespace {

using engine::IntRect;
using engine::TextImage;
using engine::TextSize;
using test::Code;

constexpr uint32_t kWhite = 0xFFFFFF;

// Repeats v into red, green and blue. Grey(189 + 64) = Grey(253) = 0xFDFDFD, the palette's white
// at level 64.
uint32_t Grey(int v) { return static_cast<uint32_t>(v) * 0x010101; }

// A canvas without any graphics device: text goes into its pixels only.
class CanvasTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    ASSERT_EQ(canvas.Create(96, 48, 32), 1);
    ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  }

  // The glyph as the font draws it, for comparing the canvas against.
  platform::GlyphImage Glyph(const std::string& ch) {
    platform::GlyphImage glyph;
    engine::FontTable::Instance()->Get(18).font->RenderGlyph(Code(ch), glyph);
    return glyph;
  }
  int Ascent() { return engine::FontTable::Instance()->Get(18).metrics.ascent; }

  // Every pixel of the glyph's padded box at (left, top) holds its tinted level; pixels outside
  // the canvas are skipped.
  void ExpectBoxAt(const platform::GlyphImage& glyph, int left, int top) {
    for (int y = 0; y < glyph.blackBoxY; ++y) {
      for (int x = 0; x < glyph.pitch; ++x) {
        const int cx = left + x, cy = top + y;
        if (cx < 0 || cy < 0 || cx >= canvas.width() || cy >= canvas.height()) continue;
        // Levels are stored row by row at pitch, the padded width, so pad columns are checked as
        // well and must be blank.
        const int level = glyph.levels[static_cast<size_t>(y) * glyph.pitch + x];
        ASSERT_EQ(canvas.Pixel(cx, cy), level == 0 ? 0u : Grey(189 + level))
            << "at " << cx << ", " << cy;
      }
    }
  }

  TextImage canvas;
};

TEST(TextImageName, TimeAndCounterDigits) {
  // Ten digits of milliseconds, then the counter in at least three: 1000 makes the name 14
  // characters.
  EXPECT_EQ(engine::TextImageName(5, 0), "0000000005000");
  EXPECT_EQ(engine::TextImageName(1234567890, 42), "1234567890042");
  EXPECT_EQ(engine::TextImageName(5, 1000), "00000000051000");
  // The milliseconds print as a signed number, as the format says.
  EXPECT_EQ(engine::TextImageName(0xFFFFFFFFu, 7), "-000000001007");
}

TEST(TextImageName, CanvasesOfOneMillisecondDifferByTheCounter) {
  test::GameServices services;
  // Every Create reads the same millisecond, so only the counter keeps the 1001 names apart.
  platform::ManualClock clock(1234);
  platform::SetClock(&clock);
  std::vector<std::unique_ptr<TextImage>> canvases;
  std::set<std::string> names;
  for (int i = 0; i < 1001; ++i) {
    canvases.push_back(std::make_unique<TextImage>());
    ASSERT_EQ(canvases.back()->Create(1, 1, 32), 1);
    names.insert(canvases.back()->textureName());
  }
  // The manual clock is unset before the checks.
  platform::SetClock(nullptr);
  EXPECT_EQ(names.size(), 1001u);
  const std::string& first = canvases.front()->textureName();
  ASSERT_EQ(first.substr(0, 10), "0000001234");
  const int start = std::stoi(first.substr(10));
  // The counter rises by one for each Create: the last name holds start + 1000.
  EXPECT_EQ(canvases.back()->textureName(), engine::TextImageName(1234, start + 1000));
}

TEST(TextImage, PaletteTintsTheCoverageLevels) {
  test::GameServices services;
  struct Case {
    uint32_t colour;
    int level;
    uint32_t expected;
  } cases[] = {
      {0xFFFFFF, 64, 0xFDFDFD},  {0xFFFFFF, 1, 0xBEBEBE},   {0xFFFFFF, 0, 0x000000},
      {0xFFFFFF, 255, 0xBCBCBC}, {0x000000, 64, 0x404040},  {0x000000, 0, 0x000000},
      {0xAFDFE4, 64, 0xC1E5EB},  {0xAFDFE4, 255, 0x80A4AA}, {0x010203, 10, 0x0A0A0A},
  };
  TextImage canvas;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " level " << std::dec << c.level);
    canvas.SetGlyphPalette(c.colour);
    EXPECT_EQ(canvas.glyphPalette()[c.level], c.expected);
  }
}

TEST(TextImage, CreateRefusesSizesWithoutPixels) {
  test::GameServices services;
  // Zero width, negative height and a side one past kMaxCanvasSide each leave the canvas without
  // pixels.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {engine::kMaxCanvasSide + 1, 4}}) {
    TextImage canvas;
    EXPECT_EQ(canvas.Create(w, h, 32), 0);
    EXPECT_FALSE(canvas.HasPixels());
    EXPECT_EQ(canvas.width(), w);  // the size is kept, as the pool keys it
    // Drawing into it and uploading it do nothing, but the advance is still told.
    EXPECT_GT(canvas.DrawGlyphAt(Code(SJIS("あ")), 0, 0, 18, kWhite).width, 0);
    canvas.Upload();
    canvas.Draw(3, nullptr, nullptr, 1.0f);
  }
}

TEST_F(CanvasTest, GlyphBoxLandsAtOriginAndAscent) {
  const platform::GlyphImage glyph = Glyph(SJIS("あ"));
  ASSERT_GT(glyph.blackBoxX, 0);
  const TextSize told = canvas.DrawGlyphAt(Code(SJIS("あ")), 20, 10, 18, kWhite);
  // The reported size is the cell advance by the font height.
  EXPECT_EQ(told, (TextSize{glyph.cellIncX, 18}));
  // With the pen at (20, 10), the box top is 10 + ascent + originY - blackBoxY, and its left edge
  // is 20 + originX.
  const int top = 10 + Ascent() + glyph.originY - glyph.blackBoxY;
  ExpectBoxAt(glyph, 20 + glyph.originX, top);
  // Nothing outside the box.
  int inked = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.Pixel(x, y) == 0) continue;
      ++inked;
      EXPECT_GE(x, 20 + glyph.originX);
      EXPECT_LT(x, 20 + glyph.originX + glyph.blackBoxX);
      EXPECT_GE(y, top);
      EXPECT_LT(y, top + glyph.blackBoxY);
    }
  }
  EXPECT_GT(inked, 20);
}

TEST_F(CanvasTest, GlyphBeforeThePenEndsItsCellThere) {
  const platform::GlyphImage glyph = Glyph(SJIS("字"));
  // The pen x of 60 is the right end of the cell, so the box starts at 60 - cellIncX + originX.
  canvas.DrawGlyphBefore(Code(SJIS("字")), 60, 0, 18, kWhite);
  ExpectBoxAt(glyph, 60 + glyph.originX - glyph.cellIncX,
              Ascent() + glyph.originY - glyph.blackBoxY);
}

TEST_F(CanvasTest, TheWholePaddedBoxCoversWhatLayUnderIt) {
  // A colour no glyph writes, so pixels the box leaves alone can be told apart.
  std::fill(canvas.pixels().begin(), canvas.pixels().end(), 0x123456u);
  // Find a glyph whose box width is no multiple of 4, so the box is padded.
  std::string ch;
  platform::GlyphImage glyph;
  for (const char* candidate : {"i", "l", "!", "1", "I", "j", "|"}) {
    glyph = Glyph(candidate);
    if (glyph.blackBoxX % 4 != 0) {
      ch = candidate;
      break;
    }
  }
  ASSERT_FALSE(ch.empty());
  // The pitch is the box width rounded up to a multiple of 4: a width of 5 gives 8.
  EXPECT_EQ(glyph.pitch, (glyph.blackBoxX + 3) / 4 * 4);
  canvas.DrawGlyphAt(Code(ch), 30, 10, 18, kWhite);
  const int left = 30 + glyph.originX;
  const int top = 10 + Ascent() + glyph.originY - glyph.blackBoxY;
  ExpectBoxAt(glyph, left, top);
  // The last pad column is written blank over the fill, while the column past the pitch and the
  // row above keep it.
  EXPECT_EQ(canvas.Pixel(left + glyph.pitch - 1, top), 0u);  // padding: blank, not the old colour
  EXPECT_EQ(canvas.Pixel(left + glyph.pitch, top), 0x123456u);
  EXPECT_EQ(canvas.Pixel(left, top - 1), 0x123456u);
}

TEST_F(CanvasTest, GlyphsAreClippedAtEveryEdge) {
  const platform::GlyphImage glyph = Glyph(SJIS("国"));
  const int boxTop = Ascent() + glyph.originY - glyph.blackBoxY;
  struct Pen {
    int x, y;
  } pens[] = {{-7, -boxTop - 5},
              {canvas.width() - 5, canvas.height() - boxTop - 4},
              {-glyph.originX - 3, 20},
              {40, -boxTop - glyph.blackBoxY + 2}};
  for (const Pen& pen : pens) {
    SCOPED_TRACE(testing::Message() << pen.x << ", " << pen.y);
    canvas.Clear();
    canvas.DrawGlyphAt(Code(SJIS("国")), pen.x, pen.y, 18, kWhite);
    ExpectBoxAt(glyph, pen.x + glyph.originX, pen.y + boxTop);
  }
  // Far outside: nothing at all, and no arithmetic overflow.
  canvas.Clear();
  // At ±2e9 the box is wholly outside, and the canvas must stay all zero.
  for (int far : {-2000000000, 2000000000}) {
    canvas.DrawGlyphAt(Code(SJIS("国")), far, 0, 18, kWhite);
    canvas.DrawGlyphBefore(Code(SJIS("国")), 0, far, 18, kWhite);
  }
  for (uint32_t p : canvas.pixels()) ASSERT_EQ(p, 0u);
}

TEST_F(CanvasTest, ReleasedCanvasIgnoresDrawing) {
  canvas.Release();
  EXPECT_FALSE(canvas.HasPixels());
  // The cell height is still reported, and every later call changes nothing.
  EXPECT_EQ(canvas.DrawGlyphAt(Code(SJIS("あ")), 10, 10, 18, kWhite).height, 18);
  IntRect bounds;
  canvas.DrawRuns({test::MakeRun(SJIS("あいう"), 0, 0)}, bounds, 512);
  EXPECT_EQ(canvas.Typewrite(SJIS("かきく"), 18), 1);
  canvas.Clear();
  canvas.Upload();
}

TEST(TextImageMeasure, TextBlockGlyph) {
  test::GameServices services;
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  const int a = TextImage::MeasureGlyph(Code(SJIS("あ")), 18).width;
  const int i = TextImage::MeasureGlyph(Code(SJIS("い")), 18).width;
  const int u = TextImage::MeasureGlyph(Code(SJIS("う")), 18).width;
  ASSERT_GT(a, 0);
  EXPECT_EQ(TextImage::MeasureGlyph(Code(SJIS("あ")), 18).height, 18);

  // Empty text still measures one line high.
  EXPECT_EQ(TextImage::MeasureText("", 18), (TextSize{0, 18}));
  EXPECT_EQ(TextImage::MeasureText(SJIS("あい"), 18), (TextSize{a + i, 18}));

  struct Case {
    std::string text;
    IntRect expected;
  } blocks[] = {
      {"", {0, 0, 0, 0}},
      {SJIS("あい"), {0, 0, a + i, 18}},
      {SJIS("あい\r\nう"), {0, 0, a + i, 36}},
      {SJIS("う\r\nあい\r\n"), {0, 0, a + i, 36}},
      {SJIS("う\nあ\rい"), {0, 0, std::max({a, i, u}), 54}},
      {SJIS("う\r\n\r\nう"), {0, 0, u, 54}},
  };
  for (const Case& c : blocks) {
    SCOPED_TRACE(platform::Cp932ToUtf8(c.text));
    EXPECT_EQ(TextImage::MeasureTextBlock(c.text, 18), c.expected);
  }
  // No fixed buffer: a line of 1200 bytes is measured whole.
  const std::string longLine = test::Repeat(SJIS("あ"), 600);
  EXPECT_EQ(TextImage::WidestLine(longLine + "\r\n" + SJIS("い"), 18), 600 * a);
  EXPECT_EQ(TextImage::MeasureText(longLine, 18).width, 600 * a);
}

TEST(TextImageMeasure, UnusableHeightsMeasureNothing) {
  test::GameServices services;
  for (int height : {0, -18, engine::FontTable::kMaxHeight + 1}) {
    // A height of 0, a negative height, or one above kMaxHeight measures as {0, 0}.
    EXPECT_EQ(TextImage::MeasureText(SJIS("あ"), height), (TextSize{0, 0}));
    EXPECT_EQ(TextImage::MeasureGlyph(Code(SJIS("あ")), height), (TextSize{0, 0}));
  }
}

// Uploads and draws against a recording device: the texture's texels and the queued quads.
class TextTextureTest : public test::RecordingGraphicsTest {
 protected:
  engine::TextureEntry& Entry(const TextImage& image) {
    engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(image.textureName());
    EXPECT_NE(entry, nullptr);
    return *entry;
  }
  // Rows below a canvas's texture draw nothing, as blank ones do.
  static uint32_t Texel(const engine::TextureTile& tile, int x, int y) {
    // The texture can have fewer rows than the canvas, since it grows as text goes down, and rows
    // past its end count as blank.
    if (y >= tile.texture->height()) return 0;
    return tile.texture->pixels().at(static_cast<size_t>(y) * tile.texture->width() + x);
  }
  static void SetTexel(engine::TextureTile& tile, int x, int y, uint32_t value) {
    int pitch = 0;
    // The lock's pitch counts 32-bit texels, since it indexes the texel array directly.
    tile.texture->Lock(pitch)[y * pitch + x] = value;
    tile.texture->Unlock();
  }
};

TEST_F(TextTextureTest, OneTileIsOpaqueWhereverTheCanvasIsNotBlack) {
  TextImage image;
  ASSERT_EQ(image.Create(64, 32, 32), 1);
  engine::TextureEntry& entry = Entry(image);
  ASSERT_EQ(entry.tiles.size(), 1u);
  image.pixels()[2 * 64 + 3] = 0x404040;
  image.pixels()[31 * 64 + 63] = 0x000001;
  image.Upload();
  const engine::TextureTile& tile = entry.tiles[0];
  EXPECT_EQ(Texel(tile, 3, 2), 0xFF404040u);
  // In a single tile, any nonzero pixel becomes opaque, even 0x000001.
  EXPECT_EQ(Texel(tile, 63, 31), 0xFF000001u);
  EXPECT_EQ(Texel(tile, 4, 2), 0u);

  // Clears the canvas pixels and the texture together.
  image.ClearAll();
  EXPECT_EQ(Texel(tile, 3, 2), 0u);
  EXPECT_EQ(image.Pixel(3, 2), 0u);
}

// The canvas holds rows only as far down as text has gone; the texture must still show every
// glyph wherever it lands, and blank wherever the canvas is.
TEST_F(TextTextureTest, TextAnywhereDownTheCanvasReachesTheTexture) {
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  TextImage image;
  ASSERT_EQ(image.Create(512, 512, 32), 1);
  // The texture grows with the text: the tile is looked up each time.
  const auto expectTextureMatchesCanvas = [&](const char* when) {
    const engine::TextureTile& tile = Entry(image).tiles.at(0);
    int inked = 0;
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x) {
        const uint32_t pixel = image.Pixel(x, y);
        inked += pixel != 0;
        ASSERT_EQ(Texel(tile, x, y), pixel != 0 ? pixel | 0xFF000000 : 0u)
            << when << " at " << x << ", " << y;
      }
    }
    EXPECT_GT(inked, 0) << when;
  };
  const uint16_t code = Code(SJIS("字"));
  image.DrawGlyphAt(code, 4, 0, 18, kWhite);
  image.Upload();
  expectTextureMatchesCanvas("a glyph at the top");
  image.DrawGlyphAt(code, 100, 300, 18, kWhite);
  image.DrawGlyphAt(code, 490, 492, 18, kWhite);  // cut by the bottom edge
  image.Upload();
  expectTextureMatchesCanvas("glyphs far down");

  image.Clear();
  image.Upload();
  const engine::TextureTile& tile = Entry(image).tiles.at(0);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x)
      ASSERT_EQ(Texel(tile, x, y), 0u) << "cleared, at " << x << ", " << y;
  }
  image.DrawGlyphAt(code, 200, 200, 18, kWhite);
  image.Upload();
  expectTextureMatchesCanvas("a glyph after the clear");
}

TEST_F(TextTextureTest, TilesTakeAlphaFromRedAndKeepTexelsUnderBlankPixels) {
  engine::TextureManager::Instance()->SetMaxTextureSize(256, 256);
  TextImage image;
  ASSERT_EQ(image.Create(512, 300, 32), 1);
  engine::TextureEntry& entry = Entry(image);
  // With 256-texel tiles, 512 x 300 splits into 2 x 2 tiles, and tile 3 is the bottom right.
  ASSERT_EQ(entry.tilesX, 2);
  ASSERT_EQ(entry.tilesY, 2);
  SetTexel(entry.tiles[3], 10, 10, 0x11223344);
  image.pixels()[280 * 512 + 300] = 0x404040;  // tile 3 at (44, 24)
  image.pixels()[10 * 512 + 10] = 0xABCDEF;    // tile 0 at (10, 10)
  image.Upload();
  // Here alpha is taken from red: 0x404040 gives 0x40404040, and 0xABCDEF gives 0xABABCDEF.
  EXPECT_EQ(Texel(entry.tiles[3], 44, 24), 0x40404040u);
  EXPECT_EQ(Texel(entry.tiles[0], 10, 10), 0xABABCDEFu);
  // The canvas under this texel, (266, 266), is blank, so the texel set before keeps its value
  // until ClearTexture.
  EXPECT_EQ(Texel(entry.tiles[3], 10, 10), 0x11223344u);
  image.ClearTexture();
  EXPECT_EQ(Texel(entry.tiles[3], 10, 10), 0u);
}

TEST_F(TextTextureTest, DrawQueuesTheWholeTextureWithClampedAlpha) {
  TextImage image;
  ASSERT_EQ(image.Create(256, 32, 32), 1);
  struct Case {
    float alpha;
    uint32_t colour;
  } cases[] = {{1.0f, 0xFFFFFFFF},
               {0.5f, 0x7FFFFFFF},
               {0.0f, 0x00FFFFFF},
               {1.5f, 0xFFFFFFFF},
               {-2.0f, 0x00FFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    const engine::Vec2 centre{100, 50};
    image.Draw(3, &centre, nullptr, c.alpha);
    Render();
    const auto draws = device->Draws();
    ASSERT_EQ(draws.size(), 1u);
    const platform::ScreenVertex& topLeft = draws[0]->vertices[0];
    const platform::ScreenVertex& bottomRight = draws[0]->vertices[4];
    // Centred at (100, 50), the 256 x 32 quad spans ±128 and ±16, shifted by -0.5.
    EXPECT_FLOAT_EQ(topLeft.x, 100 - 128 - 0.5f);
    EXPECT_FLOAT_EQ(topLeft.y, 50 - 16 - 0.5f);
    EXPECT_FLOAT_EQ(bottomRight.x, 100 + 128 - 0.5f);
    EXPECT_FLOAT_EQ(bottomRight.y, 50 + 16 - 0.5f);
    EXPECT_FLOAT_EQ(topLeft.z, engine::SpriteDepth(3, 0));
    // Alpha is clamped to 0..1, and 0.5 gives 0x7F.
    EXPECT_EQ(topLeft.color, c.colour);
    EXPECT_EQ(topLeft.u, 0.0f);
    EXPECT_EQ(bottomRight.u, 1.0f);
    EXPECT_EQ(bottomRight.v, 1.0f);
    graphics->ResetFrameQueues();
  }
  const engine::Vec2 corner{10, 20};
  image.Draw(5, nullptr, &corner, 1.0f);
  // With neither centre nor corner given, nothing is queued.
  image.Draw(5, nullptr, nullptr, 1.0f);  // neither: nothing
  Render();
  const auto draws = device->Draws();
  ASSERT_EQ(draws.size(), 1u);
  // Placed by its corner, the quad starts at 10 - 0.5, and its bottom is 20 + 32 - 0.5 = 51.5.
  EXPECT_FLOAT_EQ(draws[0]->vertices[0].x, 9.5f);
  EXPECT_FLOAT_EQ(draws[0]->vertices[4].y, 51.5f);
  EXPECT_FLOAT_EQ(draws[0]->vertices[0].z, engine::SpriteDepth(5, 0));
}

TEST_F(TextTextureTest, TheTextureGoesWithTheImageAndIsNeverLoadedFromFiles) {
  auto* textures = engine::TextureManager::Instance();
  const size_t before = textures->size();
  std::string name;
  {
    TextImage image;
    ASSERT_EQ(image.Create(32, 32, 32), 1);
    name = image.textureName();
    // Create registers one texture under the canvas's name, and Destroy removes it.
    EXPECT_EQ(textures->size(), before + 1);
    image.Destroy();
    EXPECT_EQ(textures->Find(name), nullptr);
    EXPECT_TRUE(image.textureName().empty());
    // Without its texture nothing is uploaded, drawn, or looked for on disk.
    image.Upload();
    const engine::Vec2 at{0, 0};
    image.Draw(3, nullptr, &at, 1.0f);
    Render();
    EXPECT_TRUE(device->Draws().empty());
  }
  {
    TextImage image;
    ASSERT_EQ(image.Create(32, 32, 32), 1);
    name = image.textureName();
  }
  // The destructor removes the texture too, so the count returns to where it began.
  EXPECT_EQ(textures->Find(name), nullptr);
  EXPECT_EQ(textures->size(), before);

  // A second Create gives the first texture back.
  TextImage image;
  ASSERT_EQ(image.Create(16, 16, 32), 1);
  const std::string first = image.textureName();
  // A second Create removes the first texture and registers one in its place, so the count rises
  // by one only.
  ASSERT_EQ(image.Create(64, 16, 32), 1);
  EXPECT_EQ(textures->Find(first), nullptr);
  EXPECT_EQ(textures->size(), before + 1);
}

}  // namespace
