/*
 * Tests that pin how long the sprite effects last, counted in updates, and what state they show:
 * timed, scaled, fading, moving, ramping, spinning, path, shooting-star, digit-pop and entrance
 * effects. Each effect is built by its Setup call and then driven only through Update, whose
 * nonzero return marks the end; UpdatesToFinish counts those calls. The shooting-star tests share
 * the RandomGenerator singleton and reseed it, so Setup's draws can be replayed in the same order.
 * The entrance tests install a sound-event player in SetUp and remove it in TearDown, so each case
 * records exactly the sounds it triggers.
 */
#include "interface/effects/SpriteEffects.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/RandomGenerator.h"
#include "interface/effects/EntranceEffects.h"
#include "interface/effects/FloatingNumbers.h"
#include "interface/effects/PathEffect.h"
#include "interface/effects/ShootingStarEffect.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Sjis.h"

namespace {

using namespace interface;

// The update at which the effect first reports finished, or 0 when it has not within limit.
int UpdatesToFinish(Effect& effect, int limit = 10000) {
  // Counting from 1 means an effect that ends on its first Update reports 1, as the "timed 0
  // frames" case expects.
  for (int n = 1; n <= limit; ++n) {
    if (effect.Update() != 0) return n;
  }
  return 0;
}

// Namespace scope lets the capture-less lambdas below pass these by address without capturing
// anything.
const engine::Vec2 kAt{100, 200};
const engine::RectF kRect{10, 20, 60, 80};

// The factory gives each case a fresh effect. The expected count is the value UpdatesToFinish
// returns, so it includes the finishing call.
struct CountCase {
  const char* name;
  std::function<std::unique_ptr<Effect>()> make;
  int updates;
};

TEST(SpriteEffectCounts, EachClassLastsItsStatedNumberOfUpdates) {
  // Only the two [&] lambdas capture these, and every lambda runs inside this test while both
  // still exist.
  const engine::Vec2 velocity{1, 2};
  const engine::Vec2 target{200, 200};
  // The timed counts follow frames plus one: 2 frames end at update 3 and 0 frames at update 1.
  // The 1.5-second case ends at 46 because SetupSeconds turns 1.5 seconds into 45 frames, which is
  // checked below.
  const std::vector<CountCase> cases = {
      {"timed 2 frames",
       [] {
         auto e = std::make_unique<TimedSpriteEffect>();
         e->Setup("p", "i", &kAt, 2, 0);
         return e;
       },
       3},
      {"timed 0 frames",
       [] {
         auto e = std::make_unique<TimedSpriteEffect>();
         e->Setup("p", "i", &kAt, 0, 0);
         return e;
       },
       1},
      {"scaled 1 second",
       [] {
         auto e = std::make_unique<ScaledTimedSpriteEffect>();
         e->Setup("p", "i", 0, 1.0f, 1, &kAt);
         return e;
       },
       31},
      {"scaled 1.5 seconds",
       [] {
         auto e = std::make_unique<ScaledTimedSpriteEffect>();
         e->SetupSeconds("p", "i", 0, 1.0f, 1.5f, &kAt);
         return e;
       },
       46},
      {"fade out",
       [] {
         auto e = std::make_unique<FadeOutEffect>();
         e->Setup("p", "i", &kRect, &kRect);
         return e;
       },
       10},
      {"move and fade",
       [&] {
         auto e = std::make_unique<MoveFadeEffect>();
         e->Setup("p", "i", &kRect, &velocity, &kRect);
         return e;
       },
       20},
      {"ramp by a quarter",
       [&] {
         auto e = std::make_unique<RampEffect>();
         e->Setup("p", "i", &kAt, &target, 0.25f, 0);
         return e;
       },
       5},
      {"spin",
       [] {
         // The spin ends one update after the 240 updates traced in the Spin test.
         auto e = std::make_unique<SpinEffect>();
         e->Setup("p", "a", "b", &kAt);
         return e;
       },
       241},
  };
  // The case name is streamed into each failure so the failing case can be told apart.
  for (const CountCase& c : cases) {
    std::unique_ptr<Effect> effect = c.make();
    EXPECT_EQ(UpdatesToFinish(*effect), c.updates) << c.name;
  }
}

// With no position, both setups centre the banner at (320, 240), the middle of the 640 by 480
// screen the blink test fills.
TEST(SpriteEffectCounts, ScaledSetupsCentreOnTheScreenWithoutAPosition) {
  ScaledTimedSpriteEffect banner;
  banner.Setup("p", "i", 0, 2.0f, 1, nullptr);
  EXPECT_FLOAT_EQ(banner.position.x, 320.0f);
  EXPECT_FLOAT_EQ(banner.position.y, 240.0f);
  banner.SetupSeconds("p", "i", 0, 2.0f, 1.5f, nullptr);
  // 1.5 seconds becomes 45 frames, which is 30 per second.
  EXPECT_EQ(banner.frames, 45);
  EXPECT_FLOAT_EQ(banner.position.x, 320.0f);
}

// kRect is left 10, top 20, right 60, bottom 80. Two updates of (3, -2) add 6 to left and right
// and take 4 from top and bottom, giving 16, 66, 16 and 76.
TEST(SpriteEffectCounts, MoveFadeSlidesItsDestinationByTheVelocity) {
  const engine::Vec2 velocity{3, -2};
  MoveFadeEffect slide;
  slide.Setup("p", "i", &kRect, &velocity, &kRect);
  slide.Update();
  slide.Update();
  EXPECT_FLOAT_EQ(slide.destination.left, 16.0f);
  EXPECT_FLOAT_EQ(slide.destination.right, 66.0f);
  EXPECT_FLOAT_EQ(slide.destination.top, 16.0f);
  EXPECT_FLOAT_EQ(slide.destination.bottom, 76.0f);
}

// A fresh backdrop starts zeroed. After Setup it stays in state 0 for 19 updates and reaches state
// 1 at full alpha on the twentieth. It then never finishes by itself and ends only at the first
// Update after the state is set to kDismissed.
TEST(FadeIn, ShownStaysForEverAndDismissedEndsAtTheNextUpdate) {
  FadeInEffect backdrop;
  EXPECT_EQ(backdrop.state, 0);
  EXPECT_EQ(backdrop.frames, 0);
  EXPECT_EQ(backdrop.colour, 0u);
  backdrop.Setup("p", "i", &kAt, 5, 0xFF123456);
  for (int n = 1; n < 20; ++n) {
    EXPECT_EQ(backdrop.Update(), 0);
    EXPECT_EQ(backdrop.state, 0) << n;
  }
  EXPECT_EQ(backdrop.Update(), 0);
  EXPECT_EQ(backdrop.state, 1);
  EXPECT_FLOAT_EQ(backdrop.alpha, 1.0f);
  EXPECT_EQ(UpdatesToFinish(backdrop, 500), 0);  // its frames are never read
  backdrop.state = FadeInEffect::kDismissed;
  EXPECT_EQ(backdrop.Update(), 1);

  // Dismissing partway through the fade, after 7 updates, also ends the effect at the next update.
  FadeInEffect halfway;
  halfway.Setup("p", "i", &kAt, 0, 0);
  for (int n = 0; n < 7; ++n) halfway.Update();
  halfway.state = FadeInEffect::kDismissed;
  EXPECT_EQ(halfway.Update(), 1);
}

// The coin shows the second image at the start and over 240 updates shows the first image more
// than 100 times. The last time is update 195, after which it stays on the second image.
TEST(Spin, FlickersBetweenTheImagesAndSettlesOnTheSecond) {
  SpinEffect coin;
  coin.Setup("p", "first", "second", &kAt);
  EXPECT_EQ(coin.ShownImage(), "second");  // at 0 degrees
  int firstShown = 0;
  int lastFirst = 0;
  for (int n = 1; n <= 240; ++n) {
    coin.Update();
    if (coin.ShownImage() == "first") {
      ++firstShown;
      lastFirst = n;
    }
  }
  EXPECT_EQ(lastFirst, 195);
  EXPECT_EQ(coin.ShownImage(), "second");
  EXPECT_GT(firstShown, 100);
}

class PathTest : public testing::Test {};

// Each waypoint is x, y and a frame count, so the legs take 10 + 40 + 10 = 60 updates. Setup
// empties the caller's deque into its own waypoints, and an empty caption leaves caption null.
TEST_F(PathTest, ThreeLegsFinishAtTheSixtiethUpdateOnTheLastWaypoint) {
  std::deque<Waypoint> legs = {{200, 100, 10}, {300, 400, 40}, {-50, 20, 10}};
  PathEffect flight;
  flight.Setup("p", "i", "", {0, 0}, legs);
  EXPECT_TRUE(legs.empty());
  EXPECT_EQ(flight.waypoints.size(), 3u);
  EXPECT_EQ(flight.caption, nullptr);
  // After the first leg's 10 updates the flight sits on (200, 100). UpdatesToFinish then counts
  // the remaining 50 and finishes on (-50, 20).
  for (int n = 1; n < 10; ++n) flight.Update();
  EXPECT_EQ(flight.Update(), 0);
  EXPECT_NEAR(flight.position.x, 200.0f, 1e-3);
  EXPECT_NEAR(flight.position.y, 100.0f, 1e-3);
  EXPECT_EQ(UpdatesToFinish(flight), 50);
  EXPECT_NEAR(flight.position.x, -50.0f, 1e-3);
  EXPECT_NEAR(flight.position.y, 20.0f, 1e-3);
}

// An empty path ends at its first update and stays at its start (5, 6). A 0-frame leg lands on its
// waypoint at once and returns 0. The 0.5-frame leg that follows ends at the next update on (40,
// 60).
TEST_F(PathTest, AnEmptyPathOrALegOfNoFramesEndsWithoutDividingByZero) {
  std::deque<Waypoint> none;
  PathEffect still;
  still.Setup("p", "i", "", {5, 6}, none);
  EXPECT_EQ(still.Update(), 1);
  EXPECT_FLOAT_EQ(still.position.x, 5.0f);

  std::deque<Waypoint> instant = {{40, 50, 0}, {40, 60, 0.5f}};
  PathEffect jump;
  jump.Setup("p", "i", "", {0, 0}, instant);
  EXPECT_EQ(jump.Update(), 0);
  EXPECT_FLOAT_EQ(jump.position.x, 40.0f);
  EXPECT_FLOAT_EQ(jump.position.y, 50.0f);
  EXPECT_EQ(jump.Update(), 1);
  EXPECT_FLOAT_EQ(jump.position.y, 60.0f);
}

// The draws are replayed in the order Setup takes them: a colour index below 7, x below 640, y
// below 480, two raw draws that no field here depends on, speed 16 plus the low four bits (16 to
// 31), spin below 3 and scale below 100. Reseeding and running Setup must leave the same seed,
// which means it made the same eight draws.
TEST(ShootingStar, SetupTakesEightDrawsInOrder) {
  test::GameServices services;
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  random.SetSeed(12345);
  const int colourIndex = random.NextBelow(7);
  const int x = random.NextBelow(640);
  const int y = random.NextBelow(480);
  random.NextRaw();
  random.NextRaw();
  const uint32_t speed = 16 + (random.NextRaw() & 15);
  const int spin = random.NextBelow(3);
  const int scale = random.NextBelow(100);
  const int32_t seedAfter = random.seed();

  random.SetSeed(12345);
  ShootingStarEffect star;
  EXPECT_EQ(star.pack, "effects.qvt");
  EXPECT_EQ(star.image, "star.png");
  // A trail point added before Setup must be gone afterwards, so Setup clears the trail.
  star.trail.push_back({1, 1});
  star.Setup(3);
  EXPECT_EQ(random.seed(), seedAfter);
  const uint32_t colours[] = {0xFFFF0000, 0xFFFFB74C, 0xFFFFFF00, 0xFF00FF00,
                              0xFF0000FF, 0xFF0F5474, 0xFFA757A8};
  EXPECT_EQ(star.colour, colours[colourIndex]);
  // The star starts off the top-right corner. Its velocity points down-left at 45 degrees, with
  // cos 45 times speed on each axis, its spin is -(3 to 5) and its scale runs from 1.01 to 2.00.
  EXPECT_FLOAT_EQ(star.position.x, 640.0f + x);
  EXPECT_FLOAT_EQ(star.position.y, -32.0f - y);
  EXPECT_NEAR(star.starVelocity.x, -0.70710678f * speed, 1e-4);
  EXPECT_NEAR(star.starVelocity.y, 0.70710678f * speed, 1e-4);
  EXPECT_FLOAT_EQ(star.spin, -(3.0f + spin));
  EXPECT_FLOAT_EQ(star.scale, (101 + scale) * 0.01f);
  EXPECT_FLOAT_EQ(star.angle, 0.0f);
  EXPECT_TRUE(star.trail.empty());
  EXPECT_EQ(star.delay, 3);
  services.End();
}

// From seed 0 the eight draws are 60, 97657, 477578, 25186, 1116971, 719181, 82117 and 885067.
TEST(ShootingStar, SetupFromSeedZero) {
  test::GameServices services;
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  random.SetSeed(0);
  ShootingStarEffect star;
  star.Setup(1);
  EXPECT_EQ(star.colour, 0xFF0000FFu);                  // 60 mod 7 = 4
  EXPECT_EQ(star.position.x, 1017.0f);                  // 640 + 97657 mod 640
  EXPECT_EQ(star.position.y, -490.0f);                  // -32 - 477578 mod 480
  // 29 times 0.70710678 is 20.506097.
  EXPECT_NEAR(star.starVelocity.x, -20.506097f, 1e-4);  // speed 16 + (719181 and 15) = 29
  EXPECT_NEAR(star.starVelocity.y, 20.506097f, 1e-4);
  EXPECT_EQ(star.spin, -4.0f);         // -(3 + 82117 mod 3)
  EXPECT_FLOAT_EQ(star.scale, 1.68f);  // (101 + 885067 mod 100) x 0.01
  // This pins the generator state after the eight draws, so any extra or missing draw in Setup
  // changes it.
  EXPECT_EQ(random.seed(), 1812618872);
  services.End();
}

// With a delay of 3, the first two updates leave the star and its trail untouched. The third moves
// it by the velocity from 600 to 590, adds one trail point and turns the angle by the spin, from 0
// to -4.
TEST(ShootingStar, WaitsItsDelayThenFallsWithAShortTrailUntilOffScreen) {
  test::GameServices services;
  ShootingStarEffect star;
  star.Setup(3);
  star.position = {600, 0};
  star.starVelocity = {-10, 10};
  star.spin = -4;
  EXPECT_EQ(star.Update(), 0);
  EXPECT_EQ(star.Update(), 0);
  EXPECT_TRUE(star.trail.empty());
  EXPECT_FLOAT_EQ(star.position.x, 600.0f);
  EXPECT_EQ(star.Update(), 0);  // the delay runs out here
  EXPECT_EQ(star.trail.size(), 1u);
  EXPECT_FLOAT_EQ(star.position.x, 590.0f);
  EXPECT_FLOAT_EQ(star.angle, -4.0f);
  int updates = 3;
  // While the star falls, the trail holds 1 to 5 points and its front is the position one move
  // back, 10 to the right.
  while (star.Update() == 0) {
    ASSERT_LT(++updates, 1000);
    ASSERT_LE(star.trail.size(), 5u);
    ASSERT_FALSE(star.trail.empty());
    EXPECT_FLOAT_EQ(star.trail.front().x, star.position.x + 10.0f);
  }
  // y passes 512 after 52 moves.
  EXPECT_EQ(updates + 1, 2 + 52);
  services.End();
}

// Delays 0 and 1 both give start 1, so there is no waiting loop. For delay 4, three updates return
// 0 with value still 180, and then UpdatesToFinish reports 37.
TEST(DigitPop, FadesAfterItsDelayForThirtySixUpdates) {
  for (int delay : {0, 1, 2, 4}) {
    DigitPopEffect digit;
    EXPECT_EQ(digit.pack, "number2.qvt");
    EXPECT_EQ(digit.value, 180);
    digit.Setup(7, &kAt, 0xFF0000FF, delay);
    const int start = delay > 1 ? delay : 1;
    for (int n = 1; n < start; ++n) {
      EXPECT_EQ(digit.Update(), 0);
      EXPECT_EQ(digit.value, 180);
    }
    EXPECT_EQ(UpdatesToFinish(digit), 37) << delay;
  }
}

// Digits 0 to 9 name number000d.png, and the out-of-range 10 and -1 both fall back to
// number0000.png.
TEST(DigitPop, NamesTheImageOfItsDigit) {
  const std::vector<std::pair<int, std::string>> cases = {{0, "number0000.png"},
                                                          {3, "number0003.png"},
                                                          {9, "number0009.png"},
                                                          {10, "number0000.png"},
                                                          {-1, "number0000.png"}};
  for (const auto& [digit, name] : cases) {
    DigitPopEffect pop;
    pop.Setup(digit, &kAt, 0, 0);
    EXPECT_EQ(pop.image, name) << digit;
  }
}

class EntranceTest : public testing::Test {
 protected:
  // The player records each name into played. TearDown clears it, so later tests start with no
  // player.
  void SetUp() override {
    SetSoundEventPlayer([this](const std::string& name) { played.push_back(name); });
  }
  void TearDown() override { SetSoundEventPlayer(nullptr); }
  std::vector<std::string> played;
};

struct EntranceCase {
  const char* name;
  std::function<std::unique_ptr<EntranceEffect>()> make;
  const std::string& sound;
  int hiddenUpdates;  // updates before the sound
  // This is the count UpdatesToFinish reports once the hidden updates are done, including the
  // finishing call.
  int movingUpdates;
};

// For each entrance, the hidden updates return 0 and play nothing. The moving part then plays its
// sound exactly once and finishes after movingUpdates, and soundEvent is empty afterwards.
TEST_F(EntranceTest, EachPlaysItsSoundOnceAtTheFirstMovingUpdateAndLastsItsSteps) {
  const engine::Vec2 size{96, 64};
  const std::vector<EntranceCase> cases = {
      {"left",
       [] {
         auto e = std::make_unique<EntranceFromLeftEffect>();
         e->Setup("x.png", &kRect, 0);
         return e;
       },
       SJIS("左から敵が登場"), 0, 24},
      {"above",
       [] {
         auto e = std::make_unique<EntranceFromAboveEffect>();
         e->Setup("x.png", &kAt, 0);
         return e;
       },
       SJIS("上から敵が登場"), 21, 10},
      {"ground",
       [] {
         auto e = std::make_unique<EntranceFromGroundEffect>();
         e->Setup("x.png", &kAt, 3);
         return e;
       },
       SJIS("地面から敵が登場"), 3, 24},
      {"fire",
       [&] {
         auto e = std::make_unique<EntranceWithFireEffect>();
         e->Setup("x.png", &kAt, &size, 1);
         return e;
       },
       SJIS("炎と共に敵が登場"), 1, 24},
      {"thunder",
       [&] {
         // Converting the thunder effect to an EntranceWithFireEffect pointer compiles because
         // thunder derives from fire. Setup is called with the same size argument as the fire
         // case.
         std::unique_ptr<EntranceWithFireEffect> e = std::make_unique<EntranceWithThunderEffect>();
         e->Setup("x.png", &kAt, &size, 0);
         return e;
       },
       SJIS("雷と共に敵が登場"), 0, 13},
  };
  for (const EntranceCase& c : cases) {
    played.clear();
    std::unique_ptr<EntranceEffect> entrance = c.make();
    EXPECT_EQ(entrance->pack, "effects.qvt") << c.name;
    for (int n = 0; n < c.hiddenUpdates; ++n) EXPECT_EQ(entrance->Update(), 0) << c.name;
    EXPECT_TRUE(played.empty()) << c.name;
    EXPECT_EQ(UpdatesToFinish(*entrance), c.movingUpdates) << c.name;
    EXPECT_EQ(played, std::vector<std::string>{c.sound}) << c.name;
    EXPECT_TRUE(entrance->soundEvent.empty()) << c.name;
  }
}

}  // namespace
