// The glyph cache and the uploads of changed rectangles give exactly what rasterising every glyph
// and copying the whole canvas gave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextFixtures.h"
#include "engine/text/TextImage.h"

namespace {

using engine::IntRect;
using engine::TextImage;
using engine::TextRun;
using test::MakeRun;

// The size-18 font from FontTable as a raw pointer, owned by the table; it is null when the font
// is absent, which each fixture checks.
platform::Font* Mincho() { return engine::FontTable::Instance()->Get(18).font.get(); }

const std::string& LongText() {
  // Kanji, kana, full-width and ASCII characters, brackets, two backslashes and half-width kana,
  // so layout, breaks and many distinct glyphs are all exercised.
  return SJIS(
      "学園の地下には九つの迷宮が眠っている。「部員」たちは剣と銃と魔法を手に、今日も階段を降り"
      "ていく。ＨＰ１２３４／２０００、ABC xyz 123!?\\\\二行目：ｶﾀｶﾅ、ひらがな、漢字。");
}

std::vector<TextRun> Runs() {
  // A wrapping run at the top, the same text lower and tinted, and a right-aligned run ending at x
  // 500.
  std::vector<TextRun> runs = {MakeRun(LongText(), 0, 0), MakeRun(LongText(), 8, 100),
                               MakeRun(SJIS("右寄せ　９９９"), 500, 200, engine::kRunRightAligned)};
  runs[1].color = 0x40C0FF;
  return runs;
}

// A canvas laid out with the glyph cache at some capacity, and typed into after.
std::vector<uint32_t> LaidOut(size_t cacheCapacity) {
  // The capacity is set before any drawing and put back before returning, so each call starts from
  // its own setting and later tests see the default.
  Mincho()->SetGlyphCacheCapacity(cacheCapacity);
  TextImage canvas;
  EXPECT_EQ(canvas.Create(512, 512, 32), 1);
  IntRect bounds;
  canvas.DrawRuns(Runs(), bounds, 512);
  // Typing starts at y 300 and adds Typewrite's drawing to the same canvas, so its glyph path is
  // compared too.
  canvas.penY = 300;
  canvas.Typewrite(LongText(), 18);
  std::vector<uint32_t> pixels = canvas.pixels();
  Mincho()->SetGlyphCacheCapacity(platform::Font::kGlyphCacheCapacity);
  return pixels;
}

class GlyphCacheTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override { ASSERT_NE(Mincho(), nullptr) << "no Mincho font"; }
  // Restores the default even when an assertion ended a test early with a smaller capacity.
  void TearDown() override {
    if (Mincho()) Mincho()->SetGlyphCacheCapacity(platform::Font::kGlyphCacheCapacity);
  }
};

TEST_F(GlyphCacheTest, CanvasesAreTheSameWithTheCacheOfAnySize) {
  // Capacity 0 rasterises every glyph and gives the reference image.
  const std::vector<uint32_t> rasterisedEachTime = LaidOut(0);
  // The reference must hold ink, or equal blank canvases would prove nothing.
  ASSERT_NE(std::count(rasterisedEachTime.begin(), rasterisedEachTime.end(), 0u),
            static_cast<long>(rasterisedEachTime.size()));
  // One slot, a few that keep evicting, and the game's own size (filled, then hit).
  for (size_t capacity : {size_t{1}, size_t{5}, platform::Font::kGlyphCacheCapacity}) {
    EXPECT_EQ(LaidOut(capacity), rasterisedEachTime) << "cache of " << capacity;
  }
}

TEST_F(GlyphCacheTest, CachedGlyphsAreTheRasterisedOnesAndTheCacheStaysBounded) {
  platform::Font& font = *Mincho();
  font.SetGlyphCacheCapacity(16);
  std::vector<uint16_t> codes;
  const std::string& text = LongText();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Each SJIS lead byte is joined with the next byte into one 16-bit code; a lead byte at the
    // very end stays a single-byte code.
    codes.push_back(platform::IsSjisLeadByte(c) && i + 1 < text.size()
                        ? static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(text[++i]))
                        : c);
  }
  codes.push_back(0x8140);  // full-width space: a blank glyph with an advance
  codes.push_back(0x00);    // no glyph at all
  // Three passes over more than 16 distinct codes make later passes both hit and evict cache
  // entries.
  for (int pass = 0; pass < 3; ++pass) {
    for (uint16_t code : codes) {
      platform::GlyphImage expected;
      font.RenderGlyph(code, expected);
      // The cached glyph's every field must equal a fresh RenderGlyph of the same code, and the
      // count must never pass 16.
      const platform::GlyphImage& cached = font.Glyph(code);
      ASSERT_EQ(cached.levels, expected.levels) << std::hex << code;
      ASSERT_EQ(cached.blackBoxX, expected.blackBoxX);
      ASSERT_EQ(cached.blackBoxY, expected.blackBoxY);
      ASSERT_EQ(cached.originX, expected.originX);
      ASSERT_EQ(cached.originY, expected.originY);
      ASSERT_EQ(cached.cellIncX, expected.cellIncX);
      ASSERT_EQ(cached.pitch, expected.pitch);
      ASSERT_LE(font.cachedGlyphs(), 16u);
    }
  }
}

// Uploads against a recording device, which keeps each texture's texels and what was sent.
class PartialUploadTest : public test::RecordingGraphicsTest {
 protected:
  void SetUp() override {
    RecordingGraphicsTest::SetUp();
    ASSERT_NE(Mincho(), nullptr) << "no Mincho font";
  }

  // The canvas's texture, found by name; only its first tile is used.
  const platform::DeviceTexture& Texture(const TextImage& canvas) {
    return *engine::TextureManager::Instance()->Find(canvas.textureName())->tiles.at(0).texture;
  }

  // The texture holds what copying the whole canvas would have put there; rows below it draw
  // nothing, as blank ones do.
  void ExpectTextureIsTheCanvas(const TextImage& canvas) {
    const platform::DeviceTexture& texture = Texture(canvas);
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const uint32_t p = canvas.Pixel(x, y);
        const uint32_t texel =
            y < texture.height() ? texture.pixels().at(static_cast<size_t>(y) * texture.width() + x)
                                 : 0u;
        // An inked pixel must appear with its alpha byte set to 0xFF and an empty one must stay 0;
        // rows past the texture's height count as 0.
        ASSERT_EQ(texel, p ? p | 0xFF000000u : 0u) << "at " << x << ", " << y;
      }
    }
  }
};

TEST_F(PartialUploadTest, TypewriterSendsOnlyEachNewCharacter) {
  TextImage canvas;
  ASSERT_EQ(canvas.Create(512, 256, 32), 1);
  const std::string& text = LongText();
  int characters = 0;
  int taller = 0;
  while (true) {
    device->uploads.clear();
    // The height before the call, to notice when a lower line makes the texture grow.
    const int rows = Texture(canvas).height();
    // With 0 as the third argument, one character per call; nonzero once the text is finished.
    const int done = canvas.Typewrite(text, 18, 0);
    // A texture made taller for a lower line takes the canvas's rows again, once.
    if (Texture(canvas).height() > rows) {
      ++taller;
      ASSERT_FALSE(device->uploads.empty());
      EXPECT_EQ(device->uploads.front().top, 0);
      // Those regrowth uploads are cleared after the check, so the per-character limits below
      // apply only to the new character.
      EXPECT_GE(device->uploads.back().top + device->uploads.back().height, canvas.penY);
      device->uploads.clear();
    }
    // One character's box at most, and where the pen is.
    ASSERT_LE(device->uploads.size(), 1u);
    for (const auto& upload : device->uploads) {
      EXPECT_LE(upload.width, 24) << "character " << characters;
      EXPECT_LE(upload.height, 20) << "character " << characters;
      EXPECT_LE(upload.left, canvas.penX) << "character " << characters;
      EXPECT_LE(upload.top, canvas.penY + 18) << "character " << characters;
      EXPECT_GE(upload.top + upload.height, canvas.penY) << "character " << characters;
    }
    ++characters;
    if (done) break;
    // Stops a loop that never finishes the text.
    ASSERT_LT(characters, 1000);
  }
  EXPECT_GT(characters, 50);
  EXPECT_EQ(taller, 1);
  ExpectTextureIsTheCanvas(canvas);
}

TEST_F(PartialUploadTest, EveryWayOfChangingTheCanvasReachesTheTexture) {
  TextImage canvas;
  ASSERT_EQ(canvas.Create(512, 256, 32), 1);
  IntRect bounds;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps share one canvas and run in order, each starting from the state the one before left.
  const Step steps[] = {
      {"runs", [&] { canvas.DrawRuns(Runs(), bounds, 512); }},
      {"more runs over them", [&] { canvas.DrawRuns({MakeRun(LongText(), 30, 9)}, bounds, 512); }},
      {"cleared canvas, texture kept, then text",
       [&] {
         canvas.Clear();
         canvas.DrawRuns({MakeRun(SJIS("短い"), 100, 100)}, bounds, 512);
       }},
      {"cleared both", [&] { canvas.ClearAll(); }},
      {"texture cleared under text",
       [&] {
         canvas.DrawRuns(Runs(), bounds, 512);
         // The canvas keeps its text while the texture is cleared, so the Upload after it must
         // send the whole text again.
         canvas.ClearTexture();
         canvas.Upload();
       }},
      {"pixels written by hand",
       [&] {
         // A direct pixel write passes through no drawing call, so only the explicit Upload can
         // carry it.
         canvas.pixels()[5 * 512 + 7] = 0x123456;
         canvas.Upload();
       }},
      {"typewriter after a break", [&] { canvas.Typewrite(LongText(), 18); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ExpectTextureIsTheCanvas(canvas);
    // A fatal mismatch stops the steps, since later ones build on the state it broke.
    if (HasFatalFailure()) return;
  }
}

TEST_F(PartialUploadTest, NothingChangedSendsNothing) {
  TextImage canvas;
  ASSERT_EQ(canvas.Create(256, 64, 32), 1);
  IntRect bounds;
  canvas.DrawRuns({MakeRun(SJIS("あい"), 0, 0)}, bounds, 256);
  device->uploads.clear();
  // Nothing is left pending after drawing, so this Upload sends nothing.
  canvas.Upload();
  EXPECT_TRUE(device->uploads.empty());
  canvas.ClearAll();
  device->uploads.clear();
  // After ClearAll the canvas and texture already agree, so another Upload sends nothing.
  canvas.Upload();
  EXPECT_TRUE(device->uploads.empty());
  ExpectTextureIsTheCanvas(canvas);
}

}  // namespace
