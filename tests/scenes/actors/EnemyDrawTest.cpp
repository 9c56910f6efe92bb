/*
 * Checks where Enemy, BossEnemy and StarEnemy put their quads, using the quads the EnemyTest
 * fixture captures from the renderer. The areas covered are fitting of wide pictures, the ground
 * clip while rising, shake offsets, star pictures, name labels and their pool, and the effects
 * Vanish queues. Standing brings a monster to its final place and clears the entrance's effects,
 * so later effect counts see only what the test does. OnlyQuad expects exactly one quad per draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "engine/text/TextImage.h"

namespace {

using scenes::Enemy;
using scenes::EntranceStyle;

class EnemyDrawTest : public test::EnemyTest {
 protected:
  // A monster standing where its entrance left it.
  template <class Kind = Enemy>
  Kind& Standing(int32_t index, float x = 240, float y = 300) {
    Kind& enemy = Make<Kind>();
    enemy.Spawn(index, x, y, EntranceStyle::WithFire, 0, 0, 0);
    // A positive count means the entrance finished within the fixture's bound.
    EXPECT_GT(RunEntrance(enemy), 0);
    Effects().Clear();
    return enemy;
  }
  test::QueuedQuad OnlyQuad() {
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    EXPECT_EQ(quads.size(), 1u);
    // A default quad is returned when nothing was drawn, so the test goes on after the failed
    // expectation.
    return quads.empty() ? test::QueuedQuad{} : quads.front();
  }
};

void ExpectRect(const engine::RectF& got, const engine::RectF& want) {
  EXPECT_FLOAT_EQ(got.left, want.left);
  EXPECT_FLOAT_EQ(got.top, want.top);
  EXPECT_FLOAT_EQ(got.right, want.right);
  EXPECT_FLOAT_EQ(got.bottom, want.bottom);
}

TEST_F(EnemyDrawTest, WidePicturesAreFittedTo160AndNarrowOnesKeepTheirSize) {
  struct Case {
    int32_t index;
    engine::RectF drawn;
  };
  // The height is placed by the natural picture, 300 - 80/2 = 260, and fitting scales about that
  // centre. So 320 x 80 at half scale becomes 160 x 40, spanning 160..320 and 240..280.
  const std::vector<Case> cases = {
      // 100 x 60 standing at (240, 270): its natural size.
      {0, {190, 240, 290, 300}},
      // 320 x 80 standing at (240, 260): 160 wide and half as high.
      {1, {160, 240, 320, 280}},
  };
  for (const Case& c : cases) {
    Enemy& enemy = Standing(c.index);
    enemy.DrawFitted(0);
    const test::QueuedQuad quad = OnlyQuad();
    ExpectRect(RectOf(quad), c.drawn);
    EXPECT_FALSE(quad.additive);
    enemy.DrawFittedAdditive(0);
    const test::QueuedQuad flash = OnlyQuad();
    ExpectRect(RectOf(flash), c.drawn);
    EXPECT_TRUE(flash.additive);
  }
}

TEST_F(EnemyDrawTest, TheGroundClipCutsARisingMonster) {
  Enemy& enemy = Make();
  enemy.Spawn(0, 240, 300, EntranceStyle::FromGround, 0, 0, 0);  // starts at y 330
  // With 1, the quad is cut at the ground line, y 300. A monster whose top starts at y 300 shows
  // nothing.
  enemy.DrawFitted(1);
  EXPECT_TRUE(RenderQuads().empty());  // nothing of it has risen yet
  enemy.DrawFitted(0);
  const test::QueuedQuad whole = OnlyQuad();
  EXPECT_FLOAT_EQ(whole.corners[3].y, 360);
  for (int i = 0; i < 15; ++i) (void)enemy.UpdateEntrance();  // half way up
  enemy.DrawFitted(1);
  const test::QueuedQuad half = OnlyQuad();
  // After 15 updates the centre has risen from 330 to 300. The visible part is 270..300, and the
  // texture's v range is halved to match.
  EXPECT_FLOAT_EQ(half.corners[0].y, 270);
  EXPECT_FLOAT_EQ(half.corners[3].y, 300);
  EXPECT_FLOAT_EQ(half.vBottom - half.vTop, (whole.vBottom - whole.vTop) / 2);
}

TEST_F(EnemyDrawTest, ShakenDrawsJerkSidewaysAndAdditiveOnesStayPut) {
  Enemy& enemy = Standing(0);
  enemy.StartShake(4.0f);  // 41 offsets: the first added, the second taken away
  enemy.Draw();
  // Draw takes the first offset, +4. DrawFitted takes the second, -3.9. The additive draws take
  // none, which is why 39 offsets are left.
  EXPECT_FLOAT_EQ(RectOf(OnlyQuad()).left, 190 + 4.0f);
  enemy.DrawFitted(0);
  EXPECT_FLOAT_EQ(RectOf(OnlyQuad()).left, 190 - 3.9f);
  enemy.DrawAdditive();
  enemy.DrawFittedAdditive(0);
  for (const test::QueuedQuad& quad : RenderQuads()) EXPECT_FLOAT_EQ(RectOf(quad).left, 190);
  EXPECT_EQ(enemy.shakeOffsets.size(), 39u);
}

TEST_F(EnemyDrawTest, BossesAreNeverFitted) {
  scenes::BossEnemy& boss = Standing<scenes::BossEnemy>(1);  // 320 x 80
  boss.DrawFitted(1);
  // Without fitting, the 320 x 80 picture is centred on x 240 and stands on y 300: 80..400,
  // 220..300.
  ExpectRect(RectOf(OnlyQuad()), {80, 220, 400, 300});
  boss.DrawFittedAdditive(1);
  const test::QueuedQuad flash = OnlyQuad();
  ExpectRect(RectOf(flash), {80, 220, 400, 300});
  EXPECT_TRUE(flash.additive);
}

TEST_F(EnemyDrawTest, TheBigStarShowsItsNumberedPicture) {
  // Id 500 is the big star of record 265 (number 266): picture "501.png" of 128 x 96; its spawn
  // places it by the record's own picture, 64 x 64.
  scenes::StarEnemy& big = Make<scenes::StarEnemy>();
  big.SpawnStar(500, 240, 300, EntranceStyle::Descending, 0);
  EXPECT_EQ(big.spawnId, 500);
  EXPECT_EQ(big.record.number, 266);
  EXPECT_EQ(big.numberedImageName(), "501.png");
  ASSERT_GT(RunEntrance(big), 0);
  big.Draw();
  const test::QueuedQuad quad = OnlyQuad();
  EXPECT_EQ(ImageOf(quad), "501.png");
  // The 128 x 96 picture is centred on x 240 and on y 300 - 64/2 = 268, which gives 176..304 and
  // 220..316.
  ExpectRect(RectOf(quad), {176, 220, 304, 316});
  big.DrawFitted(0);
  EXPECT_EQ(ImageOf(OnlyQuad()), "501.png");
  big.DrawAdditive();
  EXPECT_EQ(ImageOf(OnlyQuad()), "501.png");

  scenes::StarEnemy& small = Make<scenes::StarEnemy>();
  small.SpawnStar(265, 240, 300, EntranceStyle::Descending, 0);
  small.Draw();
  EXPECT_EQ(ImageOf(OnlyQuad()), "266.png");
  // A plain monster spawned with a big-star id keeps its own picture.
  Enemy& plain = Make();
  plain.Spawn(265, 240, 300, EntranceStyle::WithFire, 0, 0, 0);
  plain.Draw();
  EXPECT_EQ(ImageOf(OnlyQuad()), "266.png");
}

TEST_F(EnemyDrawTest, TheNameIsCentredUnderTheMonsterOnTheGroundLine) {
  Enemy& enemy = Standing(0, 240);
  ASSERT_NE(enemy.nameLabel, nullptr);
  EXPECT_EQ(enemy.nameLabel->width(), 256);
  const engine::IntRect e = enemy.labelExtent;
  EXPECT_EQ(e.left, 0);
  EXPECT_EQ(e.top, 0);
  EXPECT_GT(e.right, 18);  // "スライム", four characters of at most 18
  EXPECT_LE(e.right, 18 * 4);
  EXPECT_EQ(e.bottom, 18);
  enemy.DrawNameLabel();
  const test::QueuedQuad label = OnlyQuad();
  // The label's left is the monster's x minus the centre of the measured text extent. Its top is 9
  // above the ground line, half the 18-pixel height.
  EXPECT_FLOAT_EQ(label.corners[0].x, 240 - (e.left + e.right) / 2);
  EXPECT_FLOAT_EQ(label.corners[0].y, 300 - 9);
  EXPECT_FLOAT_EQ(label.corners[3].x - label.corners[0].x, 256);

  // A second spawn renders the new name into the same label.
  engine::TextImage* first = enemy.nameLabel.get();
  enemy.Spawn(1, 240, 300, EntranceStyle::WithFire, 0, 0, 0);
  EXPECT_EQ(enemy.nameLabel.get(), first);
  // The label is reused, yet it is measured again for the new name.
  EXPECT_NE(enemy.labelExtent, e);
}

TEST_F(EnemyDrawTest, TheLabelGoesBackToThePool) {
  {
    scenes::EnemyList own;
    scenes::AddEnemy(own).Spawn(0, 240, 300, EntranceStyle::WithFire, 0, 0, 0);
    // While the enemy holds the 256 x 256 image, the pool has none. Destroying the list returns
    // it, and the next spawn takes it back.
    EXPECT_EQ(interface::TextImagePool::Instance()->Count(256, 256), 0u);
  }
  EXPECT_EQ(interface::TextImagePool::Instance()->Count(256, 256), 1u);
  Enemy& next = Standing(0);
  EXPECT_EQ(interface::TextImagePool::Instance()->Count(256, 256), 0u);
  EXPECT_NE(next.nameLabel, nullptr);
}

TEST_F(EnemyDrawTest, TheMonsterShattersIntoFourQuartersFlyingApart) {
  Enemy& enemy = Standing(0);  // 100 x 60 at (240, 270)
  enemy.Vanish(0);
  // Five effects are made: the four quarters and one more. The kind test shows that an unknown
  // kind gives four and no sound.
  EXPECT_EQ(Effects().ActiveCount(), 5u);
  EXPECT_EQ(Effects().QueuedCount(), 0u);
  Effects().DrawAll();
  const std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 4u);
  const std::vector<engine::RectF> quarters = {
      {190, 240, 240, 270}, {190, 270, 240, 300}, {240, 240, 290, 270}, {240, 270, 290, 300}};
  for (size_t i = 0; i < 4; ++i) {
    ExpectRect(RectOf(quads[i]), quarters[i]);
    EXPECT_EQ(ImageOf(quads[i]), "001.png");
  }
  // The parts of the picture, by their texture coordinates: left and right halves, top and bottom.
  EXPECT_FLOAT_EQ(quads[0].uRight, quads[2].uLeft);
  EXPECT_FLOAT_EQ(quads[0].vBottom, quads[1].vTop);
  Effects().UpdateAll();  // plays the sound, moves each quarter 4 pixels out
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("ザコが消える音")});
  Effects().DrawAll();
  const std::vector<test::QueuedQuad> moved = RenderQuads();
  ASSERT_EQ(moved.size(), 4u);
  // Each quarter moves 4 pixels out along both axes, so the top-left one goes from (190, 240) to
  // (186, 236).
  ExpectRect(RectOf(moved[0]), {186, 236, 236, 266});
  ExpectRect(RectOf(moved[3]), {244, 274, 294, 304});
  // 19 more updates finish the effects after the one already run.
  EXPECT_EQ(RunEffects(), 19);
}

TEST_F(EnemyDrawTest, TheVanishSoundFollowsTheKind) {
  struct Case {
    scenes::EnemyKind kind;
    std::string sound;
    size_t effects;
  };
  const std::vector<Case> cases = {
      {scenes::EnemyKind::SmallFry, SJIS("ザコが消える音"), 5},
      {scenes::EnemyKind::Star, SJIS("ボスとスターが消える音"), 5},
      {scenes::EnemyKind::Boss, SJIS("ボスとスターが消える音"), 5},
      {static_cast<scenes::EnemyKind>(7), "", 4},
  };
  for (const Case& c : cases) {
    sounds.clear();
    Enemy& enemy = Standing(0);
    enemy.enemyKind = c.kind;
    enemy.Vanish(0);
    EXPECT_EQ(Effects().ActiveCount(), c.effects);
    Effects().UpdateAll();
    EXPECT_EQ(sounds, c.sound.empty() ? std::vector<std::string>{} : std::vector{c.sound});
    Effects().Clear();
  }
  Enemy& enemy = Standing(0);
  // Vanish(2) makes no effects at all.
  enemy.Vanish(2);
  EXPECT_EQ(Effects().ActiveCount(), 0u);
}

TEST_F(EnemyDrawTest, TheSmallStarSpinsIntoTheBigOneBeforeItShatters) {
  scenes::StarEnemy& star = Standing<scenes::StarEnemy>(265);  // 266.png, big star 501.png
  star.Vanish(1);
  // The spin runs alone while the five shatter effects wait in the queue.
  EXPECT_EQ(Effects().ActiveCount(), 1u);
  EXPECT_EQ(Effects().QueuedCount(), 5u);
  Effects().UpdateAll();
  Effects().DrawAll();
  EXPECT_EQ(ImageOf(OnlyQuad()), "266.png");
  // The spin runs its 241 updates; the waiting shatter of the numbered picture starts after it.
  int updates = 1;
  // Queued effects are promoted as active ones end. The loop counts updates until nothing waits,
  // which bounds a hang at 10000.
  while (Effects().PromoteQueuedAndCountActive() > 0 && Effects().QueuedCount() > 0 &&
         updates < 10000) {
    Effects().UpdateAll();
    ASSERT_LT(++updates, 10000);
  }
  EXPECT_EQ(updates, 241);
  Effects().DrawAll();
  const std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(ImageOf(quads[0]), "501.png");
  // Quarters of the 128 x 96 picture about the star's place (240, 268).
  ExpectRect(RectOf(quads[0]), {176, 220, 240, 268});
  Effects().UpdateAll();
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("ボスとスターが消える音")});
}

TEST_F(EnemyDrawTest, TheBigStarShattersItsNumberedPicture) {
  scenes::StarEnemy& big = Make<scenes::StarEnemy>();
  big.SpawnStar(500, 240, 300, EntranceStyle::Descending, 0);
  big.Vanish(0);
  Effects().DrawAll();
  const std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 4u);
  for (const test::QueuedQuad& quad : quads) EXPECT_EQ(ImageOf(quad), "501.png");
}

}  // namespace
