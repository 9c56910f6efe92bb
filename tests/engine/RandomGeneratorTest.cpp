/*
 * Checks the engine's seeded random generator against exact numbers. Each step replaces the 32-bit
 * seed, and NextRaw derives its value from the new seed. Next and NextBelow map one raw draw into
 * 1..n and 0..n-1. The shared instance is seeded from the platform clock when it is created.
 */
#include "engine/RandomGenerator.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "platform/Clock.h"

namespace {

using engine::RandomGenerator;

class RandomGeneratorTest : public testing::Test {
 protected:
  test::GameServices services_;
  void TearDown() override { services_.End(); }
  RandomGenerator& rng() { return *RandomGenerator::Instance(); }
};

TEST_F(RandomGeneratorTest, SequenceFromSeedZero) {
  rng().SetSeed(0);
  // The raw is the new seed divided by 2048, truncated, as unsigned, mod 1200000. For example,
  // 123453 / 2048 gives 60. -1822144197 / 2048 gives -889718, which is 4294077578 as unsigned, or
  // 477578 mod 1200000.
  const std::vector<int32_t> seeds = {123453, 200002614, -1822144197, -291042724, -512666775};
  const std::vector<uint32_t> raws = {60, 97657, 477578, 25186, 1116971};
  for (size_t i = 0; i < seeds.size(); ++i) {
    EXPECT_EQ(rng().NextRaw(), raws[i]) << "step " << i;
    EXPECT_EQ(rng().seed(), seeds[i]) << "step " << i;
  }
  rng().SetSeed(0);
  std::vector<int32_t> dice;
  // The same raws mod 6 are 0, 1, 2, 4 and 5. NextBelow returns them and Next one more.
  for (int i = 0; i < 5; ++i) dice.push_back(rng().Next(6));
  EXPECT_EQ(dice, (std::vector<int32_t>{1, 2, 3, 5, 6}));
  rng().SetSeed(0);
  std::vector<int32_t> below;
  for (int i = 0; i < 5; ++i) below.push_back(rng().NextBelow(6));
  EXPECT_EQ(below, (std::vector<int32_t>{0, 1, 2, 4, 5}));
}

// The seeds before these steps were solved for the step results named.
TEST_F(RandomGeneratorTest, NegativeSeedsTruncateTowardZero) {
  struct Case {
    int32_t seed;
    int32_t stepResult;
    uint32_t raw;  // floor division would give one less for the negative cases
  };
  const Case cases[] = {
      {566547338, -1, 0},           // q = 0
      {1092851439, -2048, 167295},  // q = -1, as unsigned 0xFFFFFFFF mod 1200000
      {1382656906, -2049, 167295},  // still q = -1: truncated, not floored to -2
      {-249562230, 2047, 0},
  };
  for (const Case& c : cases) {
    rng().SetSeed(c.seed);
    EXPECT_EQ(rng().NextRaw(), c.raw) << c.seed;
    EXPECT_EQ(rng().seed(), c.stepResult) << c.seed;
  }
}

TEST_F(RandomGeneratorTest, EveryDrawTakesOneStep) {
  auto seedAfterOneStep = [this](int32_t seed) {
    rng().SetSeed(seed);
    rng().NextRaw();
    return rng().seed();
  };
  // Counts of 1, 0 and -7 have a single possible answer, yet each call still advances the seed
  // once.
  for (int32_t n : {1, 0, -7}) {
    rng().SetSeed(99);
    EXPECT_EQ(rng().Next(n), 1) << n;
    EXPECT_EQ(rng().seed(), seedAfterOneStep(99)) << n;
    rng().SetSeed(99);
    EXPECT_EQ(rng().NextBelow(n), 0) << n;
    EXPECT_EQ(rng().seed(), seedAfterOneStep(99)) << n;
  }
}

TEST_F(RandomGeneratorTest, RangesHoldOverManyDraws) {
  rng().SetSeed(-123456789);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t raw = rng().NextRaw();
    ASSERT_LT(raw, RandomGenerator::kRawRange);
    const int32_t die = rng().Next(640);
    ASSERT_GE(die, 1);
    ASSERT_LE(die, 640);
  }
}

TEST_F(RandomGeneratorTest, CreationSeedsFromTheClock) {
  platform::ManualClock clock(0xFFFFFF00u);
  platform::SetClock(&clock);
  // The clock value is taken bit for bit, so 0xFFFFFF00 becomes a negative seed. After
  // DestroyInstance, the next Instance reads the clock again.
  EXPECT_EQ(rng().seed(), static_cast<int32_t>(0xFFFFFF00u));
  RandomGenerator::DestroyInstance();
  clock.Set(4242);
  EXPECT_EQ(rng().seed(), 4242);
  platform::SetClock(nullptr);
}

}  // namespace
