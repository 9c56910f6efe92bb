/*
 * Checks the rolls made after the favourite is chosen against ReferenceRolls, which works out
 * every value from the same seed draw by draw, and against values written down for seed 0 and for
 * each edge of the skill and rate tables. MakeAndCompare drives the creation from a seed through
 * the fields and the favourite to Look. It zeroes the rolled fields of the result and fills them
 * again with the reference. Both the record and the generator's final seed must match, so the
 * order and the number of draws count as well as the values.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "CreationFixture.h"
#include "TestSupport.h"
#include "engine/files/FileFixtures.h"
#include "platform/Sjis.h"
#include "scenes/club/CharacterRolls.h"

namespace {

using State = scenes::CharacterCreationState;

// The rolls as the rules give them, draw by draw, counting the draws.
class ReferenceRolls {
 public:
  // Seeds the shared generator; the reference runs only after the creation has drawn, and it must
  // leave the generator on the seed the creation left.
  explicit ReferenceRolls(int32_t seed) { random().SetSeed(seed); }

  int32_t Below(int32_t n) {
    // Every draw is counted so that tests can compare how many draws two cases make.
    ++draws;
    return random().NextBelow(n);
  }

  // Drawn in this order: max HP 10 to 25, then charge, attack, magic, speed and guard 5 to 20
  // each; HP and charge start full.
  void Base(data::MemberRecord& r) {
    r.maxHp = 10 + Below(16);
    r.maxCharge = 5 + Below(16);
    r.attack = 5 + Below(16);
    r.magic = 5 + Below(16);
    r.speed = 5 + Below(16);
    r.guard = 5 + Below(16);
    r.hp = r.maxHp;
    r.charge = r.maxCharge;
  }

  // One draw below 100 picks the row: 0 gives 150 and 99 gives 50 with no second draw; the other
  // rows add a draw below 20 to their base. For example a first draw of 20 falls in 16 to 83, and
  // a second of 18 gives 109.
  int64_t Skill() {
    const int32_t r = Below(100);
    if (r == 0) return 150;
    if (r >= 1 && r <= 5) return 130 + Below(20);
    if (r >= 6 && r <= 15) return 110 + Below(20);
    if (r >= 16 && r <= 83) return 91 + Below(20);
    if (r >= 84 && r <= 93) return 71 + Below(20);
    if (r >= 94 && r <= 98) return 51 + Below(20);
    return 50;
  }

  // One draw below 10000, checked in this order. The single values (7 gives 100, 3333 gives 40)
  // and 1000 to 1999 (giving 10) take no second draw. The 5200 to 6999 rows add a draw below 5.
  // Anything left, such as 2000, is replaced by a draw below 10, giving 0 to 9.
  int32_t Rate() {
    const int32_t r = Below(10000);
    if (r == 7) return 100;
    if (r == 77) return 85;
    if (r == 777) return 77;
    if (r == 7777) return 60;
    if (r >= 70 && r <= 76) return 50;
    if (r == 3 || r == 33 || r == 333 || r == 3333) return 40;
    if (r >= 5000 && r <= 5199) return 25;
    if (r >= 5200 && r <= 5499) return 20 + Below(5);
    if (r >= 5500 && r <= 5999) return 16 + Below(5);
    if (r >= 6000 && r <= 6999) return 11 + Below(5);
    if (r >= 1000 && r <= 1999) return 10;
    return Below(10);
  }

  // The favourite gains 5 growth first. Each round then gives every one of the six stats a 1-in-6
  // chance of a point, and the pool is checked only between rounds. The last round can give up to
  // five points beyond the 20, so the total gain is 25 to 30.
  void Rest(data::MemberRecord& r, int titleBound, int32_t titleRows) {
    r.growth[static_cast<size_t>(r.favouriteStat)] += 5;
    int pool = 20;
    // Bounded: a generator that never gives 3 must not hang the test.
    for (int rounds = 0; pool > 0 && rounds < 100000; ++rounds) {
      for (int i = 0; i < 6; ++i) {
        if (Below(6) == 3) {
          ++r.growth[static_cast<size_t>(i)];
          --pool;
        }
      }
    }
    r.swordSkill = Skill();
    r.gunSkill = Skill();
    r.fireAffinity = Skill();
    r.iceAffinity = Skill();
    r.thunderAffinity = Skill();
    r.swordCriticalRate = Rate();
    r.gunCriticalRate = Rate();
    r.physicalNullifyRate = Rate();
    r.magicNullifyRate = Rate();
    r.guts = 50 + Below(101);
    int handed = 0;
    // Points of 1 to 10 go to one of seven weights until at least 100 are handed out, which can
    // overshoot to 109. The trim then takes one point at a time from the last non-zero weight; a
    // sum of 106, for example, loses six points.
    while (handed < 100) {
      const int points = Below(10) + 1;
      r.actionWeights[static_cast<size_t>(Below(7))] += points;
      handed += points;
    }
    while (std::accumulate(r.actionWeights.begin(), r.actionWeights.end(), 0) > 100) {
      for (int k = 6; k >= 0; --k) {
        if (r.actionWeights[static_cast<size_t>(k)] > 0) {
          --r.actionWeights[static_cast<size_t>(k)];
          break;
        }
      }
    }
    // With a title bound the title is 1 to 10. Otherwise it is 1 to titleRows - 1 from the table.
    // A one-row table still makes one draw, whose result goes unused, so the number of draws stays
    // the same.
    int32_t title = 0;
    if (titleBound >= 0) {
      title = 1 + Below(10);
    } else if (titleRows >= 2) {
      title = 1 + Below(titleRows - 1);
    } else {
      Below(1);
    }
    // The title sits in bits 8 and up, leaving the low byte of flags zero.
    r.flags = static_cast<uint32_t>(title) << 8;
  }

  // Draws made so far by Below.
  int draws = 0;

 private:
  static engine::RandomGenerator& random() { return *engine::RandomGenerator::Instance(); }
};

class CharacterRollTest : public test::CreationTest {
 protected:
  // A member made from seed with the given favourite, compared with the reference rolls made
  // from the same seed; the number of draws the reference made.
  int MakeAndCompare(int32_t seed, int favourite, int titleBound, int32_t titleRows) {
    // Seeded before StartTyping because the base values are rolled when the surname opens, and the
    // rest once the favourite is decided.
    engine::RandomGenerator::Instance()->SetSeed(seed);
    StartTyping(titleBound);
    ThroughTheFields();
    // Each down moves the choice one on from 0, so favourite presses reach that statistic.
    for (int i = 0; i < favourite; ++i) Update(kDown);
    Update(kDecide);
    // One update after Decide does the whole roll and shows the look.
    Update();
    EXPECT_EQ(creation->state(), State::Look);
    const int32_t after = engine::RandomGenerator::Instance()->seed();

    // Names, id and the other fields carry over from the creation's record. The rolled fields are
    // cleared, and growth and the weights emptied, because Rest adds to them.
    data::MemberRecord expected = creation->record();
    expected.maxHp = expected.maxCharge = expected.attack = expected.magic = expected.speed =
        expected.guard = expected.hp = expected.charge = 0;
    expected.growth = {};
    expected.actionWeights = {};
    expected.favouriteStat = favourite;
    ReferenceRolls reference(seed);
    reference.Base(expected);
    reference.Rest(expected, titleBound, titleRows);
    EXPECT_EQ(creation->record(), expected) << "seed " << seed;
    // The reference must end on the same seed, which holds only if it made the same number of
    // draws.
    EXPECT_EQ(engine::RandomGenerator::Instance()->seed(), after) << "seed " << seed;
    return reference.draws;
  }
};

// Seed 0, the first statistic favoured, a new game's titles: every rolled value, written down
// once rather than worked out again here.
TEST_F(CharacterRollTest, SeedZeroGivesTheseValues) {
  engine::RandomGenerator::Instance()->SetSeed(0);
  // A title bound of 10, so the title is 1 to 10; the 0x500 below is title 5.
  StartTyping(10);
  ToTheLook();
  const data::MemberRecord& r = creation->record();
  EXPECT_EQ((std::array<int64_t, 6>{r.maxHp, r.maxCharge, r.attack, r.magic, r.speed, r.guard}),
            (std::array<int64_t, 6>{22, 14, 15, 7, 16, 18}));
  EXPECT_EQ(r.hp, 22);
  EXPECT_EQ(r.charge, 14);
  EXPECT_EQ(r.growth, (std::array<int32_t, 6>{7, 4, 2, 3, 6, 3}));
  EXPECT_EQ((std::array<int64_t, 5>{r.swordSkill, r.gunSkill, r.fireAffinity, r.iceAffinity,
                                    r.thunderAffinity}),
            (std::array<int64_t, 5>{91, 91, 109, 56, 115}));
  EXPECT_EQ((std::array<int32_t, 4>{r.swordCriticalRate, r.gunCriticalRate, r.physicalNullifyRate,
                                    r.magicNullifyRate}),
            (std::array<int32_t, 4>{14, 8, 15, 3}));
  EXPECT_EQ(r.guts, 90);
  // These weights sum to 100, and the growth above sums to 25, with 7 on the favourite.
  EXPECT_EQ(r.actionWeights, (std::array<int32_t, 7>{16, 20, 21, 29, 2, 3, 9}));
  EXPECT_EQ(r.flags, 0x500u);
  // In 138 draws.
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  const int32_t after = random.seed();
  random.SetSeed(0);
  // Stepping a fresh seed-0 generator 138 raw times reaches the creation's final seed, which fixes
  // the draw count, with each bounded draw taken as one raw step.
  for (int i = 0; i < 138; ++i) (void)random.NextRaw();
  EXPECT_EQ(after, random.seed());
}

// Seeds whose first draw lands on each edge of the skill and rate tables: the row it picks, and
// its spread (0 for a fixed value) drawn next.
TEST_F(CharacterRollTest, EachEdgeOfTheTablesPicksItsRow) {
  // A seed whose first draw, below 100 for a skill or 10000 for a rate, is firstDraw; the roll
  // must give base plus a further draw below spread. For example seed 8778 draws 5200, so the rate
  // is 20 plus a draw below 5.
  struct Edge {
    bool rate;  // else a skill
    int32_t seed, firstDraw;
    int64_t base;
    int32_t spread;
  };
  const Edge edges[] = {
      {false, 51, 0, 150, 0},     {false, 69, 1, 130, 20},    {false, 67, 5, 130, 20},
      {false, 85, 6, 110, 20},    {false, 30, 15, 110, 20},   {false, 20, 16, 91, 20},
      {false, 92, 83, 91, 20},    {false, 82, 84, 71, 20},    {false, 25, 93, 71, 20},
      {false, 45, 94, 51, 20},    {false, 130, 98, 51, 20},   {false, 61, 99, 50, 0},
      {true, 583, 0, 0, 10},      {true, 5243, 2, 0, 10},     {true, 1876, 3, 40, 0},
      {true, 14148, 4, 0, 10},    {true, 20564, 6, 0, 10},    {true, 31958, 7, 100, 0},
      {true, 29469, 8, 0, 10},    {true, 175, 32, 0, 10},     {true, 11569, 33, 40, 0},
      {true, 4835, 34, 0, 10},    {true, 6598, 69, 0, 10},    {true, 3231, 70, 50, 0},
      {true, 26579, 76, 50, 0},   {true, 4291, 77, 85, 0},    {true, 924, 78, 0, 10},
      {true, 7591, 332, 0, 10},   {true, 857, 333, 40, 0},    {true, 34013, 777, 77, 0},
      {true, 6528, 999, 0, 10},   {true, 3161, 1000, 10, 0},  {true, 9984, 1999, 10, 0},
      {true, 3250, 2000, 0, 10},  {true, 11225, 3333, 40, 0}, {true, 5591, 4999, 0, 10},
      {true, 17863, 5000, 25, 0}, {true, 751, 5199, 25, 0},   {true, 8778, 5200, 20, 5},
      {true, 4800, 5499, 20, 5},  {true, 1433, 5500, 16, 5},  {true, 23808, 5999, 16, 5},
      {true, 21319, 6000, 11, 5}, {true, 28142, 6999, 11, 5}, {true, 39536, 7000, 0, 10},
      {true, 8884, 7777, 60, 0},  {true, 3072, 9999, 0, 10},
  };
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  for (const Edge& e : edges) {
    random.SetSeed(e.seed);
    // Confirms the table still fits the generator before the row is trusted.
    ASSERT_EQ(random.NextBelow(e.rate ? 10000 : 100), e.firstDraw) << "seed " << e.seed;
    // The spread comes from the generator as it stands after the first draw, exactly as the roll
    // would take it.
    const int64_t spread = e.spread > 0 ? random.NextBelow(e.spread) : 0;
    const int32_t after = random.seed();
    random.SetSeed(e.seed);
    const int64_t rolled = e.rate ? scenes::RollRate(random) : scenes::RollSkill(random);
    EXPECT_EQ(rolled, e.base + spread) << (e.rate ? "rate" : "skill") << " from " << e.firstDraw;
    // The final seed shows the fixed rows take one draw and the spread rows two.
    EXPECT_EQ(random.seed(), after) << "draws for " << e.firstDraw;
  }
}

// Over many seeds: the weights always make 100, the growth values gain 25 to 30 in all, every
// value stays in its range, and the record matches the rules draw for draw.
TEST_F(CharacterRollTest, EverySeedFollowsTheRules) {
  constexpr int kSampleTitles = 100;  // rows of the sample "称号.csv"
  for (int32_t seed = 1; seed <= 60; ++seed) {
    // The favourite cycles through 0 to 5, and multiplying by 7919 spreads the seeds apart.
    const int favourite = seed % 6;
    // Odd seeds use a title bound of 10, and even ones the 100-row table.
    MakeAndCompare(seed * 7919, favourite, seed % 2 ? 10 : -1, kSampleTitles);
    const data::MemberRecord& r = creation->record();
    EXPECT_EQ(std::accumulate(r.actionWeights.begin(), r.actionWeights.end(), 0), 100) << seed;
    const int gained = std::accumulate(r.growth.begin(), r.growth.end(), 0);
    EXPECT_GE(gained, 25) << seed;
    EXPECT_LE(gained, 30) << seed;
    EXPECT_GE(r.growth[static_cast<size_t>(favourite)], 5) << seed;
    EXPECT_GE(r.maxHp, 10);
    EXPECT_LE(r.maxHp, 25);
    for (int64_t v : {r.maxCharge, r.attack, r.magic, r.speed, r.guard}) {
      EXPECT_GE(v, 5);
      EXPECT_LE(v, 20);
    }
    for (int64_t v : {r.swordSkill, r.gunSkill, r.fireAffinity, r.iceAffinity, r.thunderAffinity}) {
      EXPECT_GE(v, 50);
      EXPECT_LE(v, 150);
    }
    EXPECT_GE(r.guts, 50);
    EXPECT_LE(r.guts, 150);
    EXPECT_GE(r.TitleIndex(), 1u);
    // The table's titles run 1 to 99, since title 0 is never drawn from it.
    EXPECT_LE(r.TitleIndex(), seed % 2 ? 10u : kSampleTitles - 1u);
    // The low byte of flags stays clear, as ReferenceRolls sets it.
    EXPECT_EQ(r.flags & 0xFF, 0u);
  }
}

// A recruit from a table of one title gets title 0, with the same number of draws as from a
// table of two (where the only title to give is 1).
TEST_F(CharacterRollTest, ARecruitFromATinyTitleTableStillDrawsOnce) {
  std::vector<int> draws;
  // One row gives title 0. Two rows give 1, the draw below 1 plus one.
  for (const auto& [rows, title] : {std::pair{1, 0u}, std::pair{2, 1u}}) {
    std::string table;
    // One CP932 row per title, written fresh for each case.
    for (int i = 0; i < rows; ++i) table += SJIS("称号") + std::to_string(i) + ",1\n";
    folder_.WriteText(platform::Cp932ToUtf8(SJIS("称号.csv")), table);
    // Dropping GameData makes the next Instance load the new table.
    data::GameData::DestroyInstance();
    ASSERT_EQ(data::GameData::Instance()->titles().size(), static_cast<size_t>(rows));
    draws.push_back(MakeAndCompare(4242, 0, -1, rows));
    EXPECT_EQ(creation->record().TitleIndex(), title) << rows;
  }
  // Both tables cost the same number of draws.
  EXPECT_EQ(draws[0], draws[1]);
}

}  // namespace
