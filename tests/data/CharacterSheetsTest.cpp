/*
 * Checks how a character's graphic id and variant pick a sheet and a cell. It covers the file
 * names of the map and battle sheets, the battle cell's source and destination rectangles, and the
 * one quad that a map sprite queues. It also checks that the sample character pack holds every
 * named sheet at the expected size, and that drawn figures reach a real GL screen pixel for pixel.
 * The sample-data tests first build the ArchiveIndex from the folder of the game executable. A
 * cell's position follows one rule throughout: the block is id % 4 × 72 across and id % 8 / 4 ×
 * 128 down, then the frame selects a column of 24 and the facing a row of 32.
 */
#include "data/CharacterSheets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;
using engine::PackRegistry;

// Ids 0 to 31 form four sheets of eight, for example 13 / 8 = 1 giving charset02. For the first
// three sheets, variants 1 to 3 add the letters b to d, and variants 7 and -1 both give d. Id 41
// to 50 are portraits and 112 to 119 share vol15.png, which has no battle name. Every other id has
// no sheet.
TEST(CharacterSheets, ImageNamesByGraphicIdAndVariant) {
  const struct {
    int id, variant;
    const char* map;     // UTF-8
    const char* battle;  // UTF-8
  } cases[] = {
      {0, 0, "charset01.png", "charset01.png"},
      {7, 1, "charset01b.png", "charset01b.png"},
      {8, 2, "charset02c.png", "charset02c.png"},
      {13, 2, "charset02c.png", "charset02c.png"},
      {16, 3, "charset03d.png", "charset03d.png"},
      {23, 7, "charset03d.png", "charset03d.png"},
      {23, -1, "charset03d.png", "charset03d.png"},
      {24, 0, "charset04.png", "charset04.png"},
      {27, 1, "charset04.png", "charset04.png"},
      {31, 3, "charset04.png", "charset04.png"},
      {32, 0, "", ""},
      {40, 0, "", ""},
      {41, 2, "①左上のたくましそうな男.png", "①左上のたくましそうな男.png"},
      {45, 0, "⑤左下の若い女学生.png", "⑤左下の若い女学生.png"},
      {46, 1, "稲文.png", "稲文.png"},
      {50, 3, "宝塚魔子.png", "宝塚魔子.png"},
      {51, 0, "", ""},
      {111, 0, "", ""},
      {112, 0, "vol15.png", ""},
      {114, 2, "vol15.png", ""},
      {119, 1, "vol15.png", ""},
      {120, 0, "", ""},
      {-1, 0, "", ""},
  };
  for (const auto& c : cases) {
    // The names are compared in CP932 because that is what the functions return.
    EXPECT_EQ(data::MapSheetFileName(c.id, c.variant), platform::Utf8ToCp932(c.map))
        << c.id << "/" << c.variant;
    EXPECT_EQ(data::CharsetFileName(c.id, c.variant), platform::Utf8ToCp932(c.battle))
        << c.id << "/" << c.variant;
  }
}

// The source cell sits in the fourth row of its id's block. For id 6 the block starts at 6 % 4 ×
// 72 = 144 across and 6 % 8 / 4 × 128 = 128 down, so the cell's top is 128 + 96 = 224. Portraits
// 45 and 50 use their own block's origin at 0, 0.
TEST(CharacterSheets, BattleCellFacesLeftEnlargedAroundThePosition) {
  const struct {
    int id;
    engine::RectF source;
  } cases[] = {{6, {144, 224, 168, 256}}, {0, {0, 96, 24, 128}},  {27, {216, 96, 240, 128}},
               {13, {72, 224, 96, 256}},  {45, {0, 96, 24, 128}}, {50, {0, 96, 24, 128}}};
  for (const auto& c : cases) {
    // The destination is the 24×32 cell enlarged to 36×48 and centred on 544, 176: 544 − 18 = 526
    // and 176 − 24 = 152.
    const data::CharsetCell cell = data::CharsetCellRects(c.id, {544, 176});
    EXPECT_EQ(
        (std::array{cell.source.left, cell.source.top, cell.source.right, cell.source.bottom}),
        (std::array{c.source.left, c.source.top, c.source.right, c.source.bottom}))
        << c.id;
    EXPECT_EQ((std::array{cell.destination.left, cell.destination.top, cell.destination.right,
                          cell.destination.bottom}),
              (std::array{526.0f, 152.0f, 562.0f, 200.0f}));
  }
}

// The sample "char.qvt" from the data set beside the game.
void UseSampleData() {
  // The index is built from the folder of the executable, where the sample data sits.
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
}

class CharacterSpriteTest : public test::QueuedQuadTest {
 protected:
  // The sample data is indexed after the base fixture has set up.
  void SetUp() override {
    QueuedQuadTest::SetUp();
    UseSampleData();
  }
  // The services end before the base fixture tears down what they draw with.
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
};

// The source cell is the block origin plus frame % 3 × 24 across and (facing − 1) × 32 down. For
// 13/2 facing 3 frame 4 that is 72 + 1 × 24 = 96 across and 128 + 2 × 32 = 192 down. Facing 4, 0,
// 7 and NaN all take the fourth row, and a NaN frame takes column 0.
TEST_F(CharacterSpriteTest, MapCellsBySheetFacingAndFrame) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    int id, variant;
    float facing, frame;
    const char* sheet;
    float texW, texH;
    float left, top;  // the source cell
  } cases[] = {
      {13, 2, 3, 4, "charset02c.png", 512, 256, 96, 192},
      {27, 1, 1, 0, "charset04.png", 512, 256, 216, 0},
      {45, 0, 2, 0, "⑤左下の若い女学生.png", 128, 128, 0, 32},
      {114, 0, 3, 0, "vol15.png", 512, 256, 144, 64},
      {0, 0, 2.9f, 7, "charset01.png", 512, 256, 24, 32},  // facing truncated, 7 mod 3 = 1
      {0, 0, 4, 9, "charset01.png", 512, 256, 0, 96},
      {0, 0, 0, 2.5f, "charset01.png", 512, 256, 48, 96},  // any other facing looks left
      {0, 0, 7, nan, "charset01.png", 512, 256, 0, 96},
      {5, 3, nan, 1, "charset01d.png", 512, 256, 96, 224},
  };
  for (const auto& c : cases) {
    data::DrawCharacterSprite(c.id, c.variant, 320, 64, c.facing, c.frame);
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1u) << c.id;
    const test::QueuedQuad& q = quads.front();
    EXPECT_EQ(q.texture, test::TextureOf(platform::Utf8ToCp932(c.sheet))) << c.id;
    EXPECT_NE(q.texture, nullptr) << c.id;
    // The quad runs from x 324 to 348 and from y 64 to 96: a 24×32 cell whose left edge is 4
    // pixels right of the x that was passed.
    EXPECT_FLOAT_EQ(q.corners[0].x, 324) << c.id;
    EXPECT_FLOAT_EQ(q.corners[0].y, 64) << c.id;
    EXPECT_FLOAT_EQ(q.corners[3].x, 348) << c.id;
    EXPECT_FLOAT_EQ(q.corners[3].y, 96) << c.id;
    EXPECT_FLOAT_EQ(q.corners[0].z, engine::SpriteDepth(5, 0));
    // Texture coordinates are the source pixels divided by the texture size, for example 96 / 512
    // for the left edge of id 13.
    EXPECT_FLOAT_EQ(q.uLeft, c.left / c.texW) << c.id;
    EXPECT_FLOAT_EQ(q.uRight, (c.left + 24) / c.texW) << c.id;
    EXPECT_FLOAT_EQ(q.vTop, c.top / c.texH) << c.id;
    EXPECT_FLOAT_EQ(q.vBottom, (c.top + 32) / c.texH) << c.id;
    // The colour is opaque white, so the cell is drawn untinted.
    EXPECT_EQ(q.color, 0xFFFFFFFFu);
  }
}

TEST_F(CharacterSpriteTest, IdsWithoutAnImageDrawNothing) {
  // None of these ids has a sheet name, so not a single quad is queued.
  for (int id : {32, 39, 40, 51, 111, 120, -3}) data::DrawCharacterSprite(id, 0, 100, 100, 3, 0);
  EXPECT_TRUE(RenderQuads().empty());
}

// Every id and variant that has a map sheet must be in the pack. The portraits (41 to 50) are
// 72×128 on a 128×128 texture; all the others are 288×256 on 512×256. Variants that share a name
// look up the same definition.
TEST(CharacterSheetsSample, CharPackHoldsEverySheetAtItsSize) {
  test::GameServices services;
  UseSampleData();
  engine::TexturePack* pack = PackRegistry::Instance()->GetPack(data::kCharacterPack);
  std::vector<int> ids;
  for (int id = 0; id < 32; ++id) ids.push_back(id);
  for (int id = 41; id <= 50; ++id) ids.push_back(id);
  for (int id = 112; id <= 119; ++id) ids.push_back(id);
  for (int id : ids) {
    for (int variant = 0; variant < 4; ++variant) {
      const std::string sheet = data::MapSheetFileName(id, variant);
      const engine::SpriteDef* def = pack->FindSpriteDef(sheet);
      ASSERT_NE(def, nullptr) << platform::Cp932ToUtf8(sheet);
      const bool portrait = id >= 41 && id <= 50;
      EXPECT_EQ(def->right - def->left, portrait ? 72 : 288) << platform::Cp932ToUtf8(sheet);
      EXPECT_EQ(def->bottom - def->top, portrait ? 128 : 256);
      EXPECT_EQ(def->textureWidth, portrait ? 128 : 512);
      EXPECT_EQ(def->textureHeight, portrait ? 128 : 256);
      EXPECT_EQ(def->textureName, sheet);
      EXPECT_TRUE(pack->embeddedFiles().contains(sheet));
    }
  }
  services.End();
}

// The sample figures on the real device: every pixel of each drawn cell is the sheet's own.
class CharacterSheetPixelTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }
};

// The whole frame is first compared with a stored golden image, then each figure's cell is
// compared with its decoded sheet pixel by pixel.
TEST_F(CharacterSheetPixelTest, SampleFiguresReachTheScreenCellForCell) {
  UseSampleData();
  const struct {
    int id, variant;
    float x, y, facing, frame;
  } figures[] = {{0, 0, 32, 32, 3, 0},   {8, 1, 96, 32, 2, 1},   {21, 2, 160, 32, 1, 2},
                 {27, 3, 224, 32, 4, 0}, {45, 0, 288, 32, 3, 1}, {116, 0, 352, 32, 2, 2}};
  for (const auto& f : figures)
    data::DrawCharacterSprite(f.id, f.variant, f.x, f.y, f.facing, f.frame);
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("character-sheet-frame"));

  engine::TexturePack* pack = PackRegistry::Instance()->GetPack(data::kCharacterPack);
  for (const auto& f : figures) {
    const std::string sheet = data::MapSheetFileName(f.id, f.variant);
    const engine::TexturePack::EmbeddedFile& file = pack->embeddedFiles().at(sheet);
    const auto image =
        platform::DecodeImage(platform::ImageFormat::Png, file.data, file.size, 4096);
    ASSERT_TRUE(image);
    const bool portrait = f.id >= 41 && f.id <= 50;
    // The same block, frame and facing rule as the map test, with whole-number frames and facings.
    const int blockLeft = portrait ? 0 : f.id % 4 * 72;
    const int blockTop = portrait ? 0 : f.id % 8 / 4 * 128;
    const int left = blockLeft + static_cast<int>(f.frame) * 24;
    const int top = blockTop + (static_cast<int>(f.facing) - 1) * 32;
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 24; ++x) {
        const uint32_t texel =
            image->pixels.at(static_cast<size_t>(top + y) * image->width + left + x);
        // On the screen a fully opaque texel must show as its low 24 bits, and any other texel
        // must leave a zero pixel.
        const uint32_t expected = texel >> 24 == 0xFF ? texel & 0xFFFFFF : 0;
        opaque += texel >> 24 == 0xFF;
        // The screen x is offset by 4, just as the quad's left edge is in the map test.
        ASSERT_EQ(Pixel(static_cast<int>(f.x) + 4 + x, static_cast<int>(f.y) + y), expected)
            << platform::Cp932ToUtf8(sheet) << " at " << x << ", " << y;
      }
    }
    // Without this check an empty cell would pass, since it matches the clear screen everywhere.
    EXPECT_GT(opaque, 150) << "a figure fills much of its cell";
  }
  // Beside the cells the screen stays clear.
  EXPECT_EQ(Pixel(33, 33), 0u);
  EXPECT_EQ(Pixel(600, 400), 0u);
}

}  // namespace
