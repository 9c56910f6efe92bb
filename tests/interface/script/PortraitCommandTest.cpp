/*
 * Tests PortraitCommand against a "char.qvt" pack written into a temporary folder. The name picks
 * the image and code, the facing picks a 32-pixel row, and the scale grows the quad from its
 * top-left corner. Each Draw's single queued quad is read back, and its texture coordinates, taken
 * as fractions of the image size, show which image and row were used.
 */
#include "interface/script/PortraitCommand.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"

namespace {

using interface::PortraitCommand;

// A "char.qvt" whose three images differ in width, so a quad's texture coordinates tell which
// image and which row it shows.
class PortraitCommandTest : public test::QueuedQuadTest {
 protected:
  // The fixture is set up first and the archive index is built on the temporary folder. The pack
  // is then written there with a sheet 288 wide and two portraits 96 and 72 wide.
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(folder_.path());
    engine::PackWriter writer;
    Add(writer, "charset01.png", kSheetWidth, 256);
    Add(writer, SJIS("⑤左下の若い女学生.png"), kSchoolgirlWidth, 128);
    Add(writer, SJIS("稲文.png"), kInabunWidth, 128);
    test::WriteBytes(folder_.path() / "char.qvt", writer.Build());
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
  static void Add(engine::PackWriter& writer, const std::string& name, int w, int h) {
    writer.AddSprite(
        test::SpriteOf(name, name, 0, 0, w, h, static_cast<float>(w), static_cast<float>(h)));
    writer.AddFile(name, test::MakePng(w, h, [](int, int) { return 0xFFFFFFFFu; }));
  }
  // This expects exactly one quad per Draw and returns an empty quad when there is none, so the
  // checks after it still run.
  test::QueuedQuad DrawOne(PortraitCommand& portrait) {
    portrait.Draw();
    auto quads = RenderQuads();
    EXPECT_EQ(quads.size(), 1u);
    return quads.empty() ? test::QueuedQuad{} : quads[0];
  }

  static constexpr int kSheetWidth = 288;
  static constexpr int kSchoolgirlWidth = 96;
  static constexpr int kInabunWidth = 72;

 private:
  test::TempCurrentFolder folder_;
};

// Each frame is 24 pixels wide, so uRight is 24 over the image width. The first two names pick
// their own images with codes 46 and 45, and the third also picks the 96-wide image with code 45.
// An unknown name gets code 0 and the sheet, and all are drawn at SpriteDepth(4, 0).
TEST_F(PortraitCommandTest, TheNamePicksTheImage) {
  struct Case {
    const char* name;
    int32_t code;
    int width;
  };
  for (const Case c :
       {Case{"稲文", 46, kInabunWidth}, Case{"女生徒", 45, kSchoolgirlWidth},
        Case{"フォロンメルゥ", 45, kSchoolgirlWidth}, Case{"誰か", 0, kSheetWidth}}) {
    PortraitCommand portrait(platform::Utf8ToCp932(c.name), 10, 20, 3, 1);
    EXPECT_EQ(portrait.code, c.code) << c.name;
    const test::QueuedQuad quad = DrawOne(portrait);
    EXPECT_FLOAT_EQ(quad.uLeft, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(quad.uRight, 24.0f / static_cast<float>(c.width)) << c.name;
    EXPECT_FLOAT_EQ(quad.corners[0].z, engine::SpriteDepth(4, 0)) << c.name;
  }
}

// Facings 1 to 4 are stored as they are and pick rows 0, 32, 64 and 96 of the 128-high image. Any
// other value, here 0, 7 or -1, becomes 3.
TEST_F(PortraitCommandTest, TheFacingPicksTheRowAndOthersFaceDown) {
  struct Case {
    int facing;
    float stored;
    float rowTop;
  };
  for (const Case c : {Case{1, 1, 0}, Case{2, 2, 32}, Case{3, 3, 64}, Case{4, 4, 96},
                       Case{0, 3, 64}, Case{7, 3, 64}, Case{-1, 3, 64}}) {
    PortraitCommand portrait(SJIS("稲文"), 0, 0, c.facing, 1);
    EXPECT_FLOAT_EQ(portrait.facing, c.stored) << c.facing;
    const test::QueuedQuad quad = DrawOne(portrait);
    EXPECT_FLOAT_EQ(quad.vTop, c.rowTop / 128.0f) << c.facing;
    EXPECT_FLOAT_EQ(quad.vBottom, (c.rowTop + 32) / 128.0f) << c.facing;
  }
}

// Scale 2.5 makes the 24 by 32 frame 60 by 80, so from (100, 50) the far corner is (160, 130).
TEST_F(PortraitCommandTest, ScalesFromItsTopLeftCorner) {
  PortraitCommand portrait(SJIS("女生徒"), 100, 50, 3, 2.5f);
  const test::QueuedQuad quad = DrawOne(portrait);
  EXPECT_FLOAT_EQ(quad.corners[0].x, 100.0f);
  EXPECT_FLOAT_EQ(quad.corners[0].y, 50.0f);
  EXPECT_FLOAT_EQ(quad.corners[3].x, 160.0f);
  EXPECT_FLOAT_EQ(quad.corners[3].y, 130.0f);
}

}  // namespace
