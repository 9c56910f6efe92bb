/*
 * Spawns and inspects every monster of the data that sits beside the game executable. SetUp
 * indexes that folder before each test, so the monster database and texture packs read from it,
 * and TearDown ends the shared services. The tests check that each record spawns with a picture
 * box at the origin whose bottom lands on the spawn height, that some early monsters are wider
 * than 160 pixels, that the big star pictures exist, and that the entrance overlays are in the
 * effects pack.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/effects/EffectManager.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/actors/Enemy.h"

namespace {

using scenes::EntranceStyle;

// The monsters of the sample data set, from the pack beside the game.
class EnemySampleDataTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override { services_.End(); }
};

TEST_F(EnemySampleDataTest, EveryMonsterOfTheBookSpawnsWithAPictureRestingOnItsPlace) {
  const size_t count = data::MonsterDatabase::Instance()->records().size();
  // With fewer than 388 records the test stops before the loop.
  ASSERT_GE(count, 388u);
  for (size_t i = 0; i < count; ++i) {
    scenes::Enemy enemy;
    const auto index = static_cast<int32_t>(i);
    // The entrance style cycles through i % 7, so any seven consecutive records try seven
    // different style values.
    ASSERT_NO_THROW(enemy.Spawn(index, 240, 300, static_cast<EntranceStyle>(i % 7), 0, 0, 0));
    const scenes::MonsterImageBox& box = enemy.imageBox();
    EXPECT_EQ(box.left, 0) << enemy.imageName();
    EXPECT_EQ(box.top, 0) << enemy.imageName();
    EXPECT_GT(box.Width(), 0) << enemy.imageName();
    EXPECT_GT(box.Height(), 0) << enemy.imageName();
    EXPECT_FLOAT_EQ(box.width, static_cast<float>(box.Width())) << enemy.imageName();
    // frames ends as the number of UpdateEntrance calls made, which is 1 if the first call already
    // reports done. The cap of 1000 stops a stuck entrance from looping forever.
    int frames = 1;
    while (enemy.UpdateEntrance() == 0 && frames < 1000) ++frames;
    EXPECT_LT(frames, 1000) << index;
    // The box's bottom must rest on y 300: a picture 100 high must end with position.y at 250.
    EXPECT_FLOAT_EQ(enemy.position.y + static_cast<float>(box.Height()) / 2.0f, 300.0f);
    interface::EffectManager::Instance()->Clear();
  }
}

TEST_F(EnemySampleDataTest, SomeSmallFryAreWiderThanTheFittedWidth) {
  int wide = 0;
  for (const data::MonsterRecord& record : data::MonsterDatabase::Instance()->records()) {
    // The loop stops at the first record numbered above 264, so only the records before it count.
    if (record.number > 264) break;
    wide += scenes::FindMonsterImage(record.image + ".png").Width() > 160 ? 1 : 0;
  }
  EXPECT_GT(wide, 0);
}

TEST_F(EnemySampleDataTest, EveryStarOfTheFloorsHasItsBigStarPicture) {
  // The floors' star ids run from 264 to 327; their big stars are those ids plus 235.
  for (int32_t id = 264; id <= 327; ++id) {
    scenes::StarEnemy star;
    star.SpawnStar(id + scenes::Enemy::kBigStarOffset, 240, 300, EntranceStyle::Descending, 0);
    EXPECT_GT(scenes::FindMonsterImage(star.numberedImageName()).Width(), 0)
        << star.numberedImageName();
    EXPECT_GT(scenes::FindMonsterImage(star.imageName()).Width(), 0) << star.imageName();
  }
}

TEST_F(EnemySampleDataTest, TheEntranceOverlaysAreInTheEffectsPack) {
  engine::TexturePack* effects = engine::PackRegistry::Instance()->GetPack("effects.qvt");
  for (const char* name : {"左から登場.png", "上から登場.png", "地面から登場.png",
                           "炎と共に登場.png", "雷と共に登場.png", "青い稲妻.png"}) {
    EXPECT_NE(effects->FindSpriteDef(platform::Utf8ToCp932(name)), nullptr) << name;
  }
  // The fire and the lightning are scaled by the monster's width over 96.
  EXPECT_EQ(effects->FindSpriteDef(platform::Utf8ToCp932("炎と共に登場.png"))->width, 96.0f);
}

}  // namespace
