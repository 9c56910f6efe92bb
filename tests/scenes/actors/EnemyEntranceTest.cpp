#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "data/MonsterKnowledge.h"

namespace {

using scenes::Enemy;
using scenes::EntranceStyle;

// The picture, drawn by Draw, at the start and once arrived; the frames UpdateEntrance took; and
// the overlay as first drawn, with the updates it ran.
struct Entrance {
  engine::RectF start;
  engine::RectF end;
  int frames = 0;
  std::string overlay;
  engine::RectF overlayRect;
  int overlayUpdates = 0;
};

class EnemyEntranceTest : public test::EnemyTest {
 protected:
  engine::RectF Drawn(Enemy& enemy) {
    enemy.Draw();
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    EXPECT_EQ(quads.size(), 1u);
    return quads.empty() ? engine::RectF{} : RectOf(quads.front());
  }

  // Runs the entrance frame by frame, the effects beside it, as the battle's intro does.
  Entrance Run(Enemy& enemy) {
    Entrance seen;
    seen.start = Drawn(enemy);
    int frames = 0;
    bool arrived = false;
    while (!arrived && frames < 10000) {
      arrived = enemy.UpdateEntrance() == 1;
      ++frames;
    }
    seen.frames = frames;
    seen.end = Drawn(enemy);
    int updates = 0;
    while (Effects().ActiveCount() > 0 && updates < 10000) {
      Effects().UpdateAll();
      ++updates;
      Effects().DrawAll();
      const std::vector<test::QueuedQuad> quads = RenderQuads();
      if (seen.overlay.empty() && !quads.empty()) {
        seen.overlay = ImageOf(quads.front());
        seen.overlayRect = RectOf(quads.front());
      }
    }
    seen.overlayUpdates = updates;
    return seen;
  }
};

void ExpectRect(const engine::RectF& got, const engine::RectF& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.left, want.left) << what;
  EXPECT_FLOAT_EQ(got.top, want.top) << what;
  EXPECT_FLOAT_EQ(got.right, want.right) << what;
  EXPECT_FLOAT_EQ(got.bottom, want.bottom) << what;
}

TEST_F(EnemyEntranceTest, EveryStyleStartsEndsAndTakesItsFrames) {
  // Monster 1's picture is 100 x 60; placed at (240, 300) its middle comes to rest at
  // y0 = 270, its bottom edge on the ground line.
  const engine::RectF home{190, 240, 290, 300};
  struct Case {
    int style;
    engine::RectF start;
    int frames;
    std::string overlay;
    engine::RectF overlayRect;  // the overlay's first drawn frame
    int overlayUpdates;
  };
  const std::vector<Case> cases = {
      // From the left: one width further left, 100 / 21 = 4 pixels a frame; the streaks grow
      // over the rectangle (start x + 0.5, 270 - 30, x + 0.5, 270 + 30).
      {0,
       {90, 240, 190, 300},
       25,
       "左から登場.png",
       {140.5f, 240, 140.5f + 100 * 0.043478f, 300},
       24},
      // From above: one height up at 60 / 21 = 2; the light at (240, 270 + 30 + 24), after the
      // extra delay of 5 and its own 21.
      {1, {190, 180, 290, 240}, 30, "上から登場.png", {220, 314, 260, 334}, 36},
      // From the ground: one height down; the dust always on its line at y 252.
      {2, {190, 300, 290, 360}, 30, "地面から登場.png", {215, 247, 265, 257}, 24},
      // In place, the overlay scaled to the monster's width (100 / 96).
      {3, home, 1, "炎と共に登場.png", {190, 245, 290, 295}, 24},
      {4, home, 1, "雷と共に登場.png", {190, 270 - 20.833334f, 290, 270 + 20.833334f}, 13},
      {5, home, 1, "青い稲妻.png", {190, 270 - 12.5f, 290, 270 + 12.5f}, 13},
      // Down from the top edge, 240 pixels at 12.
      {6, {190, 0, 290, 60}, 20, "", {}, 0},
      // No style: where it was put, arrived at once.
      {7, {190, 270, 290, 330}, 1, "", {}, 0},
  };
  for (const Case& c : cases) {
    const std::string what = "style " + std::to_string(c.style);
    Enemy& enemy = Make();
    enemy.Spawn(0, 240, 300, static_cast<EntranceStyle>(c.style), 0, 0, 5);
    const Entrance seen = Run(enemy);
    ExpectRect(seen.start, c.start, what);
    ExpectRect(seen.end, c.style == 7 ? c.start : home, what);
    EXPECT_EQ(seen.frames, c.frames) << what;
    EXPECT_EQ(seen.overlay, c.overlay) << what;
    if (!c.overlay.empty()) ExpectRect(seen.overlayRect, c.overlayRect, what);
    EXPECT_EQ(seen.overlayUpdates, c.overlayUpdates) << what;
  }
}

TEST_F(EnemyEntranceTest, TheDescentSoundsOnceAtItsFirstStep) {
  Enemy& enemy = Make();
  enemy.Spawn(0, 240, 300, EntranceStyle::Descending, 0, 0, 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(enemy.UpdateEntrance(), 0);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("スター・ボスが出現するとき")});
  EXPECT_EQ(Effects().ActiveCount(), 0u);
}

TEST_F(EnemyEntranceTest, StartsAreTakenLiterallyFromThePixelRectangle) {
  // Picture 3 is 101 x 61 drawn from (-10, -20): rectangle (-10, -20, 91, 41). Half sizes are
  // floats, so its middle rests at y0 = 300 - 30.5; the integer half only places the light.
  const float y0 = 269.5f;
  Enemy& left = Make();
  left.Spawn(2, 240, 300, EntranceStyle::FromLeft, 0, 0, 0);
  EXPECT_FLOAT_EQ(left.position.x, 240 - (91 + -10));
  EXPECT_FLOAT_EQ(left.position.y, y0);
  Enemy& above = Make();
  above.Spawn(2, 240, 300, EntranceStyle::FromAbove, 0, 0, 0);
  EXPECT_FLOAT_EQ(above.position.x, 240);
  EXPECT_FLOAT_EQ(above.position.y, y0 - (41 + -20));
  Enemy& ground = Make();
  ground.Spawn(2, 240, 300, EntranceStyle::FromGround, 0, 0, 0);
  EXPECT_FLOAT_EQ(ground.position.y, y0 + 61);
  Enemy& descending = Make();
  descending.Spawn(2, 240, 300, EntranceStyle::Descending, 0, 0, 0);
  EXPECT_FLOAT_EQ(descending.position.y, 30.5f);
}

TEST_F(EnemyEntranceTest, ADelayWaitsBeforeTheEntranceAndHidesTheMonster) {
  Enemy& enemy = Make();
  enemy.Spawn(0, 240, 300, EntranceStyle::FromLeft, 3, 0, 0);
  for (int i = 0; i < 3; ++i) {
    enemy.Draw();
    enemy.DrawFitted(1);
    enemy.DrawAdditive();
    enemy.DrawFittedAdditive(1);
    EXPECT_TRUE(RenderQuads().empty()) << i;
    EXPECT_EQ(enemy.UpdateEntrance(), 0) << i;
    EXPECT_FLOAT_EQ(enemy.position.x, 140.0f) << i;
  }
  EXPECT_EQ(RunEntrance(enemy), 25);
  // The overlay waited as long: three hidden updates, then its 24.
  EXPECT_EQ(RunEffects(), 3 + 24);
}

TEST_F(EnemyEntranceTest, StarSpawnsSlideVerticallyAtTwelveAndGetNoExtraDelay) {
  struct Case {
    EntranceStyle style;
    int frames;
  };
  // 60 pixels at 12 take 5 frames, after the delay of 2; the slide from the left keeps its
  // 100 / 21.
  const std::vector<Case> cases = {
      {EntranceStyle::FromAbove, 2 + 5},
      {EntranceStyle::FromGround, 2 + 5},
      {EntranceStyle::FromLeft, 2 + 25},
  };
  for (const Case& c : cases) {
    scenes::StarEnemy& star = Make<scenes::StarEnemy>();
    star.SpawnStar(0, 240, 300, c.style, 2);
    EXPECT_EQ(RunEntrance(star), c.frames) << static_cast<int>(c.style);
    Effects().Clear();
  }
  // The light waits the delay and its own 21, then shines for 10.
  scenes::StarEnemy& star = Make<scenes::StarEnemy>();
  star.SpawnStar(0, 240, 300, EntranceStyle::FromAbove, 2);
  EXPECT_EQ(RunEffects(), 2 + 21 + 10);
}

TEST_F(EnemyEntranceTest, SpawningSetsTheMonsterUpAndRegistersIt) {
  Enemy& enemy = Make();
  enemy.actionKind = data::ActionKind::Fire;
  enemy.Spawn(0, 80, 300, EntranceStyle::WithFire, 0, 1, 0);
  EXPECT_EQ(enemy.spawnId, 0);
  EXPECT_EQ(enemy.actionKind, data::ActionKind::None);
  EXPECT_EQ(enemy.entranceStyle, EntranceStyle::WithFire);
  EXPECT_EQ(enemy.record.number, 1);
  EXPECT_EQ(enemy.record.hp, 100);
  EXPECT_EQ(enemy.record.currentHp, 100);
  EXPECT_EQ(enemy.record.attack, 20);
  EXPECT_EQ(enemy.record.magic, 30);
  EXPECT_EQ(enemy.record.speed, 40);
  EXPECT_EQ(enemy.patternWeights, (std::array<int32_t, 5>{30, 20, 20, 20, 10}));
  EXPECT_EQ(enemy.physicalDefence, 50);
  EXPECT_EQ(enemy.magicResistance, 50);
  EXPECT_EQ(enemy.fireAffinity, 50);
  EXPECT_EQ(enemy.iceAffinity, 150);
  EXPECT_EQ(enemy.thunderAffinity, 200);
  EXPECT_EQ(data::GameData::Instance()->monsterKnowledge.at(0), data::knowledge::kMet);

  Enemy& unregistered = Make();
  unregistered.Spawn(1, 80, 300, EntranceStyle::WithFire, 0, 0, 0);
  EXPECT_FALSE(data::GameData::Instance()->monsterKnowledge.contains(1));
  scenes::StarEnemy& star = Make<scenes::StarEnemy>();
  star.SpawnStar(1, 80, 300, EntranceStyle::Descending, 0);
  EXPECT_EQ(data::GameData::Instance()->monsterKnowledge.at(1), data::knowledge::kMet);
}

TEST_F(EnemyEntranceTest, ASecondSpawnStartsAfresh) {
  Enemy& enemy = Make();
  enemy.Spawn(1, 80, 300, EntranceStyle::FromLeft, 0, 0, 0);
  enemy.MarkDefeated();
  enemy.Spawn(0, 240, 300, EntranceStyle::WithFire, 0, 0, 0);
  EXPECT_EQ(enemy.record.number, 1);
  EXPECT_EQ(enemy.actions.size(), 1u);  // the standing move only
  EXPECT_EQ(enemy.imageName(), "001.png");
  EXPECT_EQ(enemy.defeated, 1);  // a spawn leaves the defeat alone
}

TEST_F(EnemyEntranceTest, BossesAndStarsShakeTheScreenWhenTheyArrive) {
  // The shake shrinks by 5 % an update and ends below 1 pixel: from 10 after 45 updates, from 5
  // after 32.
  struct Case {
    int kind;
    size_t shakes;
    int updates;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{3, 1, 45}, Case{2, 1, 32}}) {
    Enemy& enemy = c.kind == 1   ? Make()
                   : c.kind == 3 ? static_cast<Enemy&>(Make<scenes::BossEnemy>())
                                 : static_cast<Enemy&>(Make<scenes::StarEnemy>());
    enemy.Spawn(0, 240, 300, EntranceStyle::Descending, 0, 0, 0);
    ASSERT_GT(RunEntrance(enemy), 0) << c.kind;
    EXPECT_EQ(Effects().ActiveCount(), c.shakes) << c.kind;
    EXPECT_EQ(RunEffects(), c.updates) << c.kind;
  }
}

TEST_F(EnemyEntranceTest, UnboundedNumbersAreClampedBeforeUse) {
  Enemy& enemy = Make();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  enemy.Spawn(0, nan, std::numeric_limits<float>::infinity(), EntranceStyle::Descending,
              std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(std::isfinite(enemy.position.x));
  EXPECT_TRUE(std::isfinite(enemy.position.y));
  EXPECT_GT(enemy.entranceDelay, 0);
  EXPECT_EQ(scenes::ClampCoordinate(nan), 0.0f);
  EXPECT_EQ(scenes::ClampCoordinate(1e30f), 65536.0f);
  EXPECT_EQ(scenes::ClampCoordinate(-1e30f), -65536.0f);
  EXPECT_EQ(scenes::ClampCoordinate(12.5f), 12.5f);
}

TEST_F(EnemyEntranceTest, AMoveThatCannotBeWalkedCountsAsArrived) {
  const engine::Vec2 a{0, 0};
  const engine::Vec2 far{std::numeric_limits<float>::infinity(), 0};
  EXPECT_EQ(scenes::EntranceMove(a, {10, 0}, std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(scenes::EntranceMove(a, {10, 0}, std::numeric_limits<float>::infinity()), nullptr);
  EXPECT_EQ(scenes::EntranceMove(a, far, 12.0f), nullptr);
  auto move = scenes::EntranceMove(a, {100, 0}, 12.0f);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->CountFrames(), 9);
}

}  // namespace
