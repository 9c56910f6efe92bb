/*
 * Checks that a created member's rolled values match a reference written from the rules, draw by
 * draw, on the shared random generator. ReferenceRolls reseeds the singleton generator and
 * reproduces the base stats, growth spread, skills, rates, guts, action weights and title in the
 * creation's order, counting its draws. MakeAndCompare drives a creation from a seed through the
 * fields and the favourite choice. It then zeroes the rolled fields of the record, refills them
 * from the reference, and compares both the record and the generator's seed afterwards, so an
 * extra or missing draw shows.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "CreationFixture.h"
#include "TestSupport.h"
#include "engine/files/FileFixtures.h"
#include "platform/Sjis.h"

namespace {

using State = scenes::CharacterCreationState;

// The rolls as the rules give them, draw by draw, counting the draws.
class ReferenceRolls {
 public:
  // Reseeds the same singleton the creation used, so that both sequences start from one seed.
  explicit ReferenceRolls(int32_t seed) { random().SetSeed(seed); }

  int32_t Below(int32_t n) {
    ++draws;
    return random().NextBelow(n);
  }

  void Base(data::MemberRecord& r) {
    // Below(16) gives 0 to 15, so max HP lies in 10 to 25 and the other five stats in 5 to 20; HP
    // and charge start full.
    r.maxHp = 10 + Below(16);
    r.maxCharge = 5 + Below(16);
    r.attack = 5 + Below(16);
    r.magic = 5 + Below(16);
    r.speed = 5 + Below(16);
    r.guard = 5 + Below(16);
    r.hp = r.maxHp;
    r.charge = r.maxCharge;
  }

  // One draw out of 100 picks a band, and most bands need a second draw. r 0 gives 150 and r 99
  // gives 50 with one draw each; r 50 falls in 16 to 83 and gives 91 plus 0 to 19.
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

  // Single values out of 10000 give fixed rates, and none of them lies inside a later band. For
  // example, r 77 gives 85, r 5300 gives 20 to 24 with a second draw, and r 4000 falls through to
  // 0 to 9 with a second draw.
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

  void Rest(data::MemberRecord& r, int titleBound, int32_t titleRows) {
    // The favourite stat gets 5 first. Each round then gives a stat one point per 1-in-6 draw
    // until the pool of 20 is spent. A round that starts with a pool of 1 can still hand out six
    // points, so the total gain is 25 to 30.
    r.growth[static_cast<size_t>(r.favouriteStat)] += 5;
    int pool = 20;
    do {
      for (int i = 0; i < 6; ++i) {
        if (Below(6) == 3) {
          ++r.growth[static_cast<size_t>(i)];
          --pool;
        }
      }
    } while (pool > 0);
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
    // Hands 1 to 10 points to a random one of seven actions until at least 100 are given, so the
    // last handout can overshoot by up to 9.
    while (handed < 100) {
      const int points = Below(10) + 1;
      r.actionWeights[static_cast<size_t>(Below(7))] += points;
      handed += points;
    }
    // Trims the overshoot one point at a time from the highest-index action that still has points.
    // A total of 105 takes five points off action 6, or off action 5 once 6 is empty.
    while (std::accumulate(r.actionWeights.begin(), r.actionWeights.end(), 0) > 100) {
      for (int k = 6; k >= 0; --k) {
        if (r.actionWeights[static_cast<size_t>(k)] > 0) {
          --r.actionWeights[static_cast<size_t>(k)];
          break;
        }
      }
    }
    int32_t title = 0;
    // A non-negative bound gives title 1 to 10. Otherwise the table's rows minus one bound the
    // title, and a one-row table still spends a draw, so the draw counts match.
    if (titleBound >= 0) {
      title = 1 + Below(10);
    } else if (titleRows >= 2) {
      title = 1 + Below(titleRows - 1);
    } else {
      Below(1);
    }
    // The title goes into bits 8 and up of the flags, which leaves the low byte 0.
    r.flags = static_cast<uint32_t>(title) << 8;
  }

  int draws = 0;

 private:
  static engine::RandomGenerator& random() { return *engine::RandomGenerator::Instance(); }
};

class CharacterRollTest : public test::CreationTest {
 protected:
  // A member made from seed with the given favourite, compared with the reference rolls made
  // from the same seed; the number of draws the reference made.
  int MakeAndCompare(int32_t seed, int favourite, int titleBound, int32_t titleRows) {
    // Seeded before the creation starts, so its rolls begin from this seed, as the reference's do.
    engine::RandomGenerator::Instance()->SetSeed(seed);
    StartTyping(titleBound);
    ThroughTheFields();
    for (int i = 0; i < favourite; ++i) Update(kDown);
    Update(kDecide);
    Update();
    EXPECT_EQ(creation->state(), State::Look);
    // The generator's state after the creation; the reference must end at the same state, or the
    // draw counts differ.
    const int32_t after = engine::RandomGenerator::Instance()->seed();

    data::MemberRecord expected = creation->record();
    // Only the rolled fields are cleared; names, id and the other typed fields stay as the
    // creation set them.
    expected.maxHp = expected.maxCharge = expected.attack = expected.magic = expected.speed =
        expected.guard = expected.hp = expected.charge = 0;
    expected.growth = {};
    expected.actionWeights = {};
    expected.favouriteStat = favourite;
    ReferenceRolls reference(seed);
    reference.Base(expected);
    reference.Rest(expected, titleBound, titleRows);
    EXPECT_EQ(creation->record(), expected) << "seed " << seed;
    EXPECT_EQ(engine::RandomGenerator::Instance()->seed(), after) << "seed " << seed;
    return reference.draws;
  }
};

TEST_F(CharacterRollTest, AFixedSeedGivesTheseValues) {
  // Seed 12345, favourite 3, title bound 10; the 17 rows go unused because the bound is
  // non-negative.
  const int draws = MakeAndCompare(12345, 3, 10, 17);
  const data::MemberRecord& r = creation->record();
  // Pinned once from the rules above, so a change to both shows too.
  EXPECT_EQ(draws, 185);
  EXPECT_EQ(r.maxHp, 20);
  EXPECT_EQ(r.hp, r.maxHp);
  EXPECT_EQ(r.charge, r.maxCharge);
  EXPECT_EQ(r.growth, (std::array<int32_t, 6>{4, 6, 4, 6, 2, 3}));
  EXPECT_EQ(r.actionWeights, (std::array<int32_t, 7>{22, 30, 11, 18, 9, 8, 2}));
  EXPECT_EQ(r.guts, 82);
  EXPECT_EQ(r.TitleIndex(), 8u);
}

// Over many seeds: the weights always make 100, the growth values gain 25 to 30 in all, every
// value stays in its range, and the record matches the rules draw for draw.
TEST_F(CharacterRollTest, EverySeedFollowsTheRules) {
  constexpr int kSampleTitles = 100;  // rows of the sample "称号.csv"
  for (int32_t seed = 1; seed <= 60; ++seed) {
    const int favourite = seed % 6;
    // Odd seeds use the bound 10 and even seeds the table of 100 rows, so titles run from 1 to 99.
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
    EXPECT_LE(r.TitleIndex(), seed % 2 ? 10u : kSampleTitles - 1u);
    EXPECT_EQ(r.flags & 0xFF, 0u);
  }
}

// A recruit from a table of one title gets title 0, with the same number of draws as from a
// table of two (where the only title to give is 1).
TEST_F(CharacterRollTest, ARecruitFromATinyTitleTableStillDrawsOnce) {
  std::vector<int> draws;
  for (const auto& [rows, title] : {std::pair{1, 0u}, std::pair{2, 1u}}) {
    std::string table;
    // Each row is a title name with its index, then ",1".
    for (int i = 0; i < rows; ++i) table += SJIS("称号") + std::to_string(i) + ",1\n";
    folder_.WriteText(platform::Cp932ToUtf8(SJIS("称号.csv")), table);
    // Dropping the game data makes the next Instance reload the titles from the table just
    // written.
    data::GameData::DestroyInstance();
    ASSERT_EQ(data::GameData::Instance()->titles().size(), static_cast<size_t>(rows));
    draws.push_back(MakeAndCompare(4242, 0, -1, rows));
    EXPECT_EQ(creation->record().TitleIndex(), title) << rows;
  }
  EXPECT_EQ(draws[0], draws[1]);
}

}  // namespace
