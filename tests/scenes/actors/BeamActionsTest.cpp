/*
 * Tests MagicBeamAction and BulletAction through the ActionTest fixture, which logs sound events
 * and reseeds the generator for each test. Setup is checked for the sound, colour, width and
 * endpoints each kind gives. The update tests count how many updates pass before an action reports
 * done and how many random draws each Draw makes at each stage.
 */
#include "scenes/actors/BeamActions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ActionFixture.h"
#include "TestSupport.h"
#include "engine/graphics/Graphics.h"
#include "platform/Sjis.h"

namespace {

using data::ActionKind;

class BeamActionTest : public test::ActionTest {
 protected:
  void TearDown() override {
    services_.End();
    test::ActionTest::TearDown();
  }

  // The random draws one Draw takes: the sparks are the only drawers.
  int DrawsOf(scenes::MagicBeamAction& beam) {
    // Draw runs from seed 777, then the count of NextRaw steps from 777 needed to reach the same
    // seed is taken as the number of draws. The result is -1 past 100 steps.
    auto* random = engine::RandomGenerator::Instance();
    random->SetSeed(777);
    beam.Draw();
    const int32_t after = random->seed();
    random->SetSeed(777);
    for (int n = 0; n < 100; ++n) {
      if (random->seed() == after) return n;
      random->NextRaw();
    }
    return -1;
  }
};

TEST_F(BeamActionTest, SetupPicksTheSoundAndColourByKind) {
  struct Case {
    ActionKind kind;
    const char* sound;
    uint32_t colour;
  };
  // Sword has no beam entry. Setup empties the sound, yet the colour keeps the preset value. Gun
  // and Thunder share the same yellow.
  const Case cases[] = {
      {ActionKind::Gun, "銃での攻撃", 0xFFFFFF00u}, {ActionKind::Fire, "炎魔法", 0xFFFF0000u},
      {ActionKind::Ice, "氷魔法", 0xFF00FFFFu},     {ActionKind::Thunder, "雷魔法", 0xFFFFFF00u},
      {ActionKind::Sword, "", 0x12345678u},
  };
  for (const Case& c : cases) {
    scenes::MagicBeamAction beam;
    beam.colour = 0x12345678u;
    beam.soundEvent = "old";
    const engine::Vec2 a{1, 2}, b{3, 4};
    beam.Setup(&a, &b, c.kind, 2.5f);
    EXPECT_EQ(beam.soundEvent, platform::Utf8ToCp932(c.sound));
    EXPECT_EQ(beam.colour, c.colour);
    EXPECT_EQ(beam.width, 2.5f);
    EXPECT_EQ(beam.current.x, 1.0f);
    EXPECT_EQ(beam.to.y, 4.0f);
  }
}

TEST_F(BeamActionTest, TheBeamReachesAtTheTenthUpdateAndEndsAtTheTwentieth) {
  scenes::MagicBeamAction beam;
  const engine::Vec2 a{0, 0}, b{100, 0};
  beam.Setup(&a, &b, ActionKind::Fire, 1.0f);
  EXPECT_EQ(DrawsOf(beam), 2);  // before the first update: the start spark only
  for (int n = 1; n <= 20; ++n) {
    const int done = beam.Update(nullptr);
    EXPECT_EQ(done != 0, n == 20) << n;
    EXPECT_EQ(beam.head >= 1.0f, n >= 10) << n;
    // The start spark lasts while the tail is short; the three end sparks once the head is there.
    const int expected = (n <= 10 ? 2 : 0) + (n >= 10 ? 9 : 0);
    EXPECT_EQ(DrawsOf(beam), expected) << n;
  }
  // Twenty updates play the sound just once.
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("炎魔法")});
}

TEST_F(BeamActionTest, TheBulletFliesForThirteenUpdates) {
  scenes::BulletAction bullet;
  const engine::Vec2 a{0, 0}, b{0, 130};
  bullet.Setup(&a, &b, ActionKind::Gun, 1.0f);
  EXPECT_EQ(RunToEnd(bullet), 13);
  bullet.Draw();
  // Once finished, the bullet has reached or passed the target's y of 130.
  EXPECT_GE(bullet.current.y, 130.0f);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("銃での攻撃")});
}

}  // namespace
