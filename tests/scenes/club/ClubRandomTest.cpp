/*
 * Tests the club's random choices on the shared generator: a random party member, the member
 * picked for awakening, and the roster's stat hints. Each test seeds the generator and works out
 * the draws the rule should make. It then seeds again, calls the code, and checks both the result
 * and, through Seed and SeedAfter, how many draws were taken.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClubFixture.h"

namespace {

class ClubRandomTest : public test::ClubTest {
 protected:
  engine::RandomGenerator* random = engine::RandomGenerator::Instance();
};

TEST_F(ClubRandomTest, RandomPartyMemberTakesOneDrawBelowThePartySize) {
  FillParty(3);
  for (int32_t seed : {1, 77, 12345, 99999}) {
    random->SetSeed(seed);
    // The member's index is one draw below the party size of 3.
    const int32_t expected = random->NextBelow(3);
    random->SetSeed(seed);
    EXPECT_EQ(club->RandomPartyMember(), &club->PartyMemberAt(static_cast<size_t>(expected)));
    EXPECT_EQ(Seed(), SeedAfter(seed, 1));
  }
  // With a fixed seed, a fixed member.
  random->SetSeed(12345);
  // Seed 12345 gives the member with id 2.
  EXPECT_EQ(club->RandomPartyMember()->record.id, 2);
}

TEST_F(ClubRandomTest, RandomPartyMemberOfAnEmptyPartyIsARangeError) {
  // An empty party throws rather than returning a member.
  EXPECT_THROW((void)club->RandomPartyMember(), std::out_of_range);
}

TEST_F(ClubRandomTest, AwakeningDrawsOncePerUnawakenedMemberUntilOneQualifies) {
  FillParty(4);
  const auto m = [this](size_t n) -> data::MemberRecord& { return club->PartyMemberAt(n).record; };
  // Awakened members are passed over without a draw.
  m(0).flags = data::MemberRecord::kAwakenedFlag;
  m(0).kills = 250000;  // would always qualify, but is never tested
  m(1).kills = 0;       // never: every draw is at least 1
  m(2).kills = 250000;  // always: no draw is above 250000
  m(3).kills = 250000;
  random->SetSeed(4321);
  // Member 1 draws and fails and member 2 draws and qualifies, so two draws are made and member 3
  // is never reached.
  EXPECT_EQ(club->PickAwakeningMember(), &club->PartyMemberAt(2));
  EXPECT_EQ(Seed(), SeedAfter(4321, 2));

  m(2).kills = 0;
  m(3).kills = 0;
  random->SetSeed(4321);
  // Members 1 to 3 each draw and fail, so three draws are made and no member is returned.
  EXPECT_EQ(club->PickAwakeningMember(), nullptr);
  EXPECT_EQ(Seed(), SeedAfter(4321, 3));
}

TEST_F(ClubRandomTest, AwakeningComparesTheKillsWithADrawOfOneTo250000) {
  FillParty(1);
  random->SetSeed(2024);
  // A member qualifies when its kills are at least this draw; kills one below it fail.
  const int32_t r = random->Next(250000);
  club->PartyMemberAt(0).record.kills = r;
  random->SetSeed(2024);
  EXPECT_NE(club->PickAwakeningMember(), nullptr);
  club->PartyMemberAt(0).record.kills = r - 1;
  random->SetSeed(2024);
  EXPECT_EQ(club->PickAwakeningMember(), nullptr);
}

// The hint of draw r: member r / 10, sentence r mod 10.
std::string ExpectedHint(const data::MemberRecord& m, int32_t r) {
  const std::array<std::pair<const char*, int64_t>, 10> sentences = {{
      {"剣の扱いのうまさは%", m.swordSkill},
      {"銃の扱いのうまさは%", m.gunSkill},
      {"火の魔法との相性は%", m.fireAffinity},
      {"氷の魔法との相性は%", m.iceAffinity},
      {"雷の魔法との相性は%", m.thunderAffinity},
      {"剣攻撃でのクリティカル率は%%", m.swordCriticalRate},
      {"銃攻撃でのクリティカル率は%%", m.gunCriticalRate},
      {"物理攻撃無効化率は%", m.physicalNullifyRate},
      {"魔法攻撃無効化率は%", m.magicNullifyRate},
      {"根性は%", m.guts},
  }};
  std::string sentence = platform::Utf8ToCp932(sentences[static_cast<size_t>(r % 10)].first);
  // Truncated to 32 bits, so 0x1'0000'0007 prints as 7.
  const std::string value = std::to_string(static_cast<int32_t>(sentences[r % 10].second));
  sentence.replace(sentence.find('%'), 1, value);
  return m.Surname() + m.GivenName() + SJIS("の") + sentence;
}

TEST_F(ClubRandomTest, StatHintsMakeThreeDrawsFirstAndNameMemberAndSentenceByEach) {
  FillParty(4);
  club->PartyMemberAt(1).record.swordSkill = 0x1'0000'0007;  // prints its low 32 bits: 7
  club->PartyMemberAt(2).record.gunSkill = -3;
  for (int32_t seed : {1, 5, 12345, 777777, 31337}) {
    random->SetSeed(seed);
    std::array<int32_t, 3> r{};
    // All three draws come before any text, each below 4 members × 10 sentences = 40; draw 27, for
    // example, gives member 2's eighth sentence.
    for (int32_t& draw : r) draw = random->NextBelow(40);
    std::string expected = "前置き";
    for (size_t i = 0; i < 3; ++i) {
      expected += ExpectedHint(club->PartyMemberAt(static_cast<size_t>(r[i] / 10)).record, r[i]);
      // The hints are joined by commas, with no comma after the last, and appended after the
      // existing text.
      if (i < 2) expected += ",";
    }
    random->SetSeed(seed);
    engine::TextWithData text("前置き");
    roster->BuildStatHints(text);
    EXPECT_EQ(text.bytes, expected) << seed;
    EXPECT_EQ(Seed(), SeedAfter(seed, 3));
  }
}

TEST_F(ClubRandomTest, StatHintsForOneMemberWithAFixedSeed) {
  roster->AddPartyMember(test::SampleClubMember(1, "山田", "太郎", 0, 0));
  random->SetSeed(5);
  // With one member each draw is below 10, so it picks only the sentence.
  const std::array<int32_t, 3> draws = {random->NextBelow(10), random->NextBelow(10),
                                        random->NextBelow(10)};
  random->SetSeed(5);
  engine::TextWithData text;
  roster->BuildStatHints(text);
  const std::string name = SJIS("山田太郎の");
  std::string expected;
  std::vector<engine::Span> names;
  const std::array<std::string, 10> sentences = {
      SJIS("剣の扱いのうまさは101"),         SJIS("銃の扱いのうまさは91"),
      SJIS("火の魔法との相性は81"),          SJIS("氷の魔法との相性は71"),
      SJIS("雷の魔法との相性は61"),          SJIS("剣攻撃でのクリティカル率は11%"),
      SJIS("銃攻撃でのクリティカル率は21%"), SJIS("物理攻撃無効化率は31"),
      SJIS("魔法攻撃無効化率は41"),          SJIS("根性は51")};
  for (size_t i = 0; i < 3; ++i) {
    // The name is data, "の" and the sentence are words.
    names.push_back({expected.size(), expected.size() + name.size() - SJIS("の").size()});
    expected += name + sentences[static_cast<size_t>(draws[i])];
    if (i < 2) expected += ",";
  }
  EXPECT_EQ(text.bytes, expected);
  EXPECT_EQ(text.data, names);
}

TEST_F(ClubRandomTest, CriticalRateHintsEndInAPercentSign) {
  roster->AddPartyMember(test::SampleClubMember(1, "山田", "太郎", 0, 0));
  // A seed whose first draw below 10 is 5, the sword critical rate.
  int32_t seed = 1;
  // Searches for the first seed whose first draw is 5, the sword critical rate.
  for (;; ++seed) {
    random->SetSeed(seed);
    if (random->NextBelow(10) == 5) break;
  }
  random->SetSeed(seed);
  engine::TextWithData text;
  roster->BuildStatHints(text);
  // An rfind at position 0 finds the text only as a prefix, so the first hint must be this
  // sentence ending in '%'.
  EXPECT_EQ(text.bytes.rfind(SJIS("山田太郎の剣攻撃でのクリティカル率は11%,"), 0), 0u);
}

TEST_F(ClubRandomTest, StatHintsOfAnEmptyPartyAppendNothingAndDrawNothing) {
  engine::TextWithData text("x");
  roster->BuildStatHints(text);
  EXPECT_EQ(text, engine::TextWithData("x"));
  // The seed stays at the fixture's starting 12345, so an empty party makes no draws.
  EXPECT_EQ(Seed(), 12345);
}

}  // namespace
