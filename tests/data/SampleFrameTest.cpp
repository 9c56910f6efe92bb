#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "data/CharacterSheets.h"
#include "data/TileMap.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextFixtures.h"
#include "engine/text/TextImage.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/FloatingNumbers.h"
#include "interface/effects/ShootingStarEffect.h"

namespace {

namespace fs = std::filesystem;

class SampleFrameTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }
};

// Figures from the sample "char.qvt" walking under a line of Japanese text, through the real
// device, as the golden sample-frame shows them.
TEST_F(SampleFrameTest, FiguresAndTextShareAFrame) {
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";

  engine::TextImage caption;
  ASSERT_EQ(caption.Create(256, 32, 32), 1);
  engine::IntRect bounds;
  caption.DrawRuns({test::MakeRun(SJIS("部員たちが廊下を歩く。"), 0, 0)}, bounds, 256);
  const engine::Vec2 captionAt{200, 120};
  caption.Draw(3, nullptr, &captionAt, 1.0f);
  for (int i = 0; i < 4; ++i) {
    data::DrawCharacterSprite(i * 8, i % 4, 240.0f + i * 48, 200.0f, 1.0f + i,
                              static_cast<float>(i % 3));
  }
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("sample-frame"));

  // Ink of the caption and of every figure reaches the screen; around them it stays clear.
  auto inked = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += Pixel(x, y) != 0;
    }
    return count;
  };
  EXPECT_GT(inked(200, 120, 456, 138), 200);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int x = 240 + i * 48;
    EXPECT_GT(inked(x - 18, 176, x + 18, 224), 150);
  }
  EXPECT_EQ(inked(0, 0, 640, 100), 0);
  EXPECT_EQ(inked(0, 260, 640, 480), 0);
}

// The sample school map drawn from "mapdata.qvt" through the real device: the view is covered with
// tiles, as the golden school-map shows them.
TEST_F(SampleFrameTest, SchoolMapCoversTheScreen) {
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  data::TileMap map;
  map.Load(SJIS("学校.scm"), nullptr);
  ASSERT_GE(map.width() * 32, 640);
  ASSERT_GE(map.height() * 32, 480);
  map.Draw(0, 0, 0xFFFFFFFF);
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("school-map"));
  int black = 0;
  for (int y = 0; y < 480; y += 8) {
    for (int x = 0; x < 640; x += 8) black += Pixel(x, y) == 0;
  }
  EXPECT_LT(black, 80 * 60 / 20) << "most of the view shows tiles";
}

// A floating number and a shooting star from the sample "number2.qvt" and "effects.qvt" reach the
// screen after their delays, as the golden effects-frame shows them.
TEST_F(SampleFrameTest, SampleEffectsShow) {
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  const engine::Vec2 at{320, 240};
  interface::SpawnFloatingNumber(1234, &at);
  engine::RandomGenerator::Instance()->SetSeed(0);  // the star's path, for the golden
  auto star = std::make_unique<interface::ShootingStarEffect>();
  star->Setup(0);
  interface::EffectManager::Instance()->Add(std::move(star));
  for (int frame = 0; frame < 30; ++frame) interface::EffectManager::Instance()->UpdateAll();
  interface::EffectManager::Instance()->DrawAll();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("effects-frame"));
  int digitInk = 0, elsewhere = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool nearNumber = x >= 240 && x < 340 && y >= 220 && y < 260;
      (nearNumber ? digitInk : elsewhere) += Pixel(x, y) != 0;
    }
  }
  EXPECT_GT(digitInk, 50) << "the number's digits";
  EXPECT_GT(elsewhere, 10) << "the star or its trail";
}

}  // namespace
