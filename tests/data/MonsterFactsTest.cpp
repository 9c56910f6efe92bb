#include "data/MonsterFacts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace data {
namespace {

namespace fs = std::filesystem;

TEST(FactRanges, ParseLikeTheTokenizer) {
  struct Case {
    const char* line;
    std::vector<FactRange> ranges;
  };
  const Case cases[] = {
      {"1-5,6-9,40-41", {{1, 5}, {6, 9}, {40, 41}}},
      {"3-3,3-3,3-3", {{3, 3}, {3, 3}, {3, 3}}},
      {" 7 - 9 , 10-12", {{7, 9}, {10, 12}}},
      {"1-2,,10-12", {{1, 2}, {0, 12}}},  // the second comma is part of the next start
      {"1-5,6-9", {{1, 5}, {6, 9}}},
      {"1-5,6", {{1, 5}}},  // a range without its end: no further candidates
      {"", {}},
      {"1-5,6-9,40-41,50-60", {{1, 5}, {6, 9}, {40, 41}}},
      {"x-y,2-3", {{0, 0}, {2, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFactRanges(c.line), c.ranges) << c.line;
}

TEST(FactRanges, CandidatesStayInsideTheBook) {
  test::GameServices services;  // a stray range is told through the archive index
  const std::map<int32_t, MonsterKnowledge> known = {{1, 0x1FF}, {2, 0x17F}};
  EXPECT_EQ(FactCandidates({{3, 3}, {3, 3}, {3, 3}}, 10, nullptr), (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(FactCandidates({{1, 3}, {2, 2}}, 10, &known), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(FactCandidates({{1, 3}, {2, 2}}, 10, nullptr), (std::vector<int32_t>{0, 1, 2, 1}));
  // A stray range neither reaches past the records nor builds a huge list.
  EXPECT_EQ(FactCandidates({{-5, 2}, {9, 2000000000}, {5, 4}}, 10, nullptr),
            (std::vector<int32_t>{0, 1, 8, 9}));
  EXPECT_TRUE(FactCandidates({{1, 3}}, 0, nullptr).empty());
}

TEST(FactRanges, TellableFactsAreTheMissingOnesWhenFiltering) {
  const std::map<int32_t, MonsterKnowledge> known = {{4, 0x1FB}};
  const std::vector<MonsterKnowledge> all = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  EXPECT_EQ(TellableFacts(known, 4, true), (std::vector<MonsterKnowledge>{0x04}));
  EXPECT_EQ(TellableFacts(known, 4, false), all);
  EXPECT_EQ(TellableFacts(known, 5, true), all);
}

// Record n's row of a small monster book: HP 30, attack 10, magic 4, speed 6, the given level.
std::string BookRow(int number, const std::string& name, int level = 2,
                    const std::string& texts = "") {
  return std::to_string(number) + "," + name + ",img,30,10,4,6,1,1,1,0," + std::to_string(level) +
         (texts.empty() ? "" : "," + texts) + "\r\n";
}

// The game state over a small monster book and fact list of the test's own, loose in the
// current folder; everything else from the sample data set.
class MonsterKnowledgeTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override { services_.End(); }
  void Write(const char* utf8Name, const std::string& utf8) const {
    folder_.WriteText(utf8Name, platform::Utf8ToCp932(utf8));
  }
  // A book of count monsters named "m<number>", with some rows replaced.
  void WriteBook(int count, const std::map<int, std::string>& rows = {}) const {
    std::string book;
    for (int n = 1; n <= count; ++n) {
      const auto row = rows.find(n);
      book += row != rows.end() ? row->second : BookRow(n, "m" + std::to_string(n));
    }
    Write("モンスター図鑑.txt", book);
  }
  GameData& game() { return *GameData::Instance(); }
  engine::RandomGenerator& random() { return *engine::RandomGenerator::Instance(); }
  const MonsterRecord& record(size_t index) {
    return MonsterDatabase::Instance()->records().at(index);
  }

  test::DataFolder folder_;
};

TEST_F(MonsterKnowledgeTest, AddingBitsRegistersAndReportsWhatWasKnown) {
  WriteBook(5);
  Write("monsterdata.txt", "1-5,1-1,1-1\n");
  EXPECT_EQ(game().AddMonsterKnowledge(5, knowledge::kAttack), 0);
  EXPECT_EQ(game().monsterKnowledge.at(5), 0x104);
  EXPECT_EQ(game().AddMonsterKnowledge(5, knowledge::kMet), 0x104);
  EXPECT_EQ(game().monsterKnowledge.at(5), 0x304);
}

TEST_F(MonsterKnowledgeTest, BookTextsReachTheLaterSameNamedRecordOnly) {
  WriteBook(41, {{11, BookRow(11, "双子")}, {41, BookRow(41, "双子")}});
  GameData& g = game();
  EXPECT_EQ(g.sameNamePartners(), (std::map<int32_t, int32_t>{{10, 40}}));
  g.AddMonsterKnowledge(10, knowledge::kText1);
  EXPECT_EQ(g.monsterKnowledge.at(10), 0x120);
  EXPECT_EQ(g.monsterKnowledge.at(40), 0x120);
  g.AddMonsterKnowledge(10, knowledge::kHp);
  EXPECT_EQ(g.monsterKnowledge.at(10), 0x122);
  EXPECT_EQ(g.monsterKnowledge.at(40), 0x120);
  g.AddMonsterKnowledge(40, knowledge::kText2);
  EXPECT_EQ(g.monsterKnowledge.at(40), 0x160);
  EXPECT_EQ(g.monsterKnowledge.at(10), 0x122);
}

TEST_F(MonsterKnowledgeTest, SameNamedRecordsCompleteEachOthersTexts) {
  WriteBook(5, {{1, BookRow(1, "三つ子", 1, "一,,")},
                {2, BookRow(2, "三つ子", 1, ",二,")},
                {3, BookRow(3, "三つ子", 1, ",,三")},
                {4, BookRow(4, "別")},
                {5, BookRow(4, "別", 1, "同番")}});  // the same number twice: no link
  GameData& g = game();
  EXPECT_EQ(g.sameNamePartners(), (std::map<int32_t, int32_t>{{0, 2}, {1, 2}}));
  const std::array<std::string, 3> all = {SJIS("一"), SJIS("二"), SJIS("三")};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(record(i).texts, all) << i;
  EXPECT_TRUE(record(3).texts[0].empty());
}

TEST_F(MonsterKnowledgeTest, AFullyKnownOnlyCandidateRevealsNothing) {
  WriteBook(5);
  Write("monsterdata.txt", "1-5,1-1,1-1\n3-3,3-3,3-3\n");
  game().monsterKnowledge[2] = 0x1FF;
  random().SetSeed(77);
  std::string text = "unchanged";
  int32_t previous = -9;
  EXPECT_EQ(game().RevealMonsterFact(text, 2, 1, previous), -1);
  EXPECT_EQ(game().HasUnrevealedMonsterFact(2, 1), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(previous, -9);
  EXPECT_EQ(random().seed(), 77);  // nothing drawn

  // Without the filter the known monster is told again, and the previous bits show it.
  EXPECT_EQ(game().HasUnrevealedMonsterFact(2, 0), 1);
  EXPECT_EQ(game().RevealMonsterFact(text, 2, 0, previous), 2);
  EXPECT_EQ(previous, 0x1FF);
  EXPECT_EQ(text.rfind(SJIS("m3"), 0), 0u);
}

TEST_F(MonsterKnowledgeTest, TheOnlyMissingFactIsTheOneRevealed) {
  WriteBook(3, {{2, BookRow(2, "ぷるりん", 2, "甘い,丸い,跳ねる")}});
  Write("monsterdata.txt", "2-2,2-2,2-2\n");
  struct Case {
    MonsterKnowledge fact;
    const char* sentence;
  };
  // HP 30, attack 10, magic 4 and speed 6 at level 2: the level itself is not scaled.
  const Case cases[] = {
      {knowledge::kLevel, "ぷるりんのレベルは2"},  {knowledge::kHp, "ぷるりんのＨＰは60"},
      {knowledge::kAttack, "ぷるりんの攻撃力は2"}, {knowledge::kMagic, "ぷるりんの魔力は0"},
      {knowledge::kSpeed, "ぷるりんの素早さは1"},  {knowledge::kText1, "ぷるりんは甘い"},
      {knowledge::kText2, "ぷるりんは丸い"},       {knowledge::kText3, "ぷるりんは跳ねる"},
  };
  for (const Case& c : cases) {
    const MonsterKnowledge before = 0x1FF & ~c.fact;
    game().monsterKnowledge[1] = before;
    random().SetSeed(c.fact);
    // Two draws: the candidate, then the fact.
    random().NextBelow(3);
    random().NextBelow(1);
    const int32_t seedAfter = random().seed();
    random().SetSeed(c.fact);
    std::string text;
    int32_t previous = 0;
    ASSERT_EQ(game().RevealMonsterFact(text, 1, 1, previous), 1);
    EXPECT_EQ(text, platform::Utf8ToCp932(c.sentence));
    EXPECT_EQ(previous, before);
    EXPECT_EQ(game().monsterKnowledge.at(1), 0x1FF);
    EXPECT_EQ(random().seed(), seedAfter);
  }
}

// From seed 0 the generator's first draws are 60 and 97657 (seeds 123453, then 200002614): among
// seven candidates 60 picks position 4, record 4; among eight facts 97657 picks the second, HP.
TEST_F(MonsterKnowledgeTest, AFixedSeedPicksItsMonsterAndFactInTwoSteps) {
  WriteBook(5);
  Write("monsterdata.txt", "1-5,1-1,1-1\n");  // candidates 0, 1, 2, 3, 4, 0, 0
  game().monsterKnowledge[4] = knowledge::kHp | knowledge::kRegistered;
  random().SetSeed(0);
  std::string text;
  int32_t previous = -1;
  EXPECT_EQ(game().RevealMonsterFact(text, 1, 0, previous), 4);
  EXPECT_EQ(text, SJIS("m5のＨＰは60"));
  EXPECT_EQ(previous, 0x102);  // already known: no filter
  EXPECT_EQ(random().seed(), 200002614);

  random().SetSeed(0);
  EXPECT_EQ(game().HasUnrevealedMonsterFact(1, 0), 1);
  EXPECT_EQ(random().seed(), 123453) << "exactly one step";
  random().SetSeed(0);
  EXPECT_EQ(game().HasUnrevealedMonsterFact(1, 1), 1);
  EXPECT_EQ(random().seed(), 123453) << "exactly one step with the filter too";
}

TEST_F(MonsterKnowledgeTest, NumbersPrintTheirLowThirtyTwoBits) {
  // 4294967298 HP at level 1 prints as 2.
  WriteBook(1, {{1, "1,大,img,4294967298,10,4,6,1,1,1,0,1\r\n"}});
  Write("monsterdata.txt", "1-1,1-1,1-1\n");
  game().monsterKnowledge[0] = 0x1FF & ~knowledge::kHp;
  std::string text;
  int32_t previous = 0;
  ASSERT_EQ(game().RevealMonsterFact(text, 1, 1, previous), 0);
  EXPECT_EQ(text, SJIS("大のＨＰは2"));
}

// A dungeon without its line has no monster to tell of: nothing drawn, nothing written, and the
// file's fault said once a run however often a floor or a negotiation asks.
TEST_F(MonsterKnowledgeTest, ADungeonWithoutALineHasNoFactsAndIsToldOnce) {
  WriteBook(5);
  Write("monsterdata.txt", "1-5,1-1,1-1\n\n2-2,2-2,2-2\n//\n3-3,3-3,3-3\n");
  EXPECT_EQ(game().HasUnrevealedMonsterFact(2, 1), 1);  // the empty line does not count
  platform::ReportCapture reports;
  random().SetSeed(77);
  std::string text = "unchanged";
  int32_t previous = -9;
  for (int round = 0; round < 2; ++round) {
    for (int32_t dungeon : {0, 3, -1}) {
      for (int32_t filter : {0, 1}) {
        EXPECT_EQ(game().HasUnrevealedMonsterFact(dungeon, filter), 0) << dungeon;
        EXPECT_EQ(game().RevealMonsterFact(text, dungeon, filter, previous), -1) << dungeon;
      }
    }
  }
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(previous, -9);
  EXPECT_EQ(random().seed(), 77);
  EXPECT_EQ(reports.Take(),
            "tolvarine: monsterdata.txt: has no line for dungeon 0; no monster facts are told "
            "there\n"
            "tolvarine: monsterdata.txt: has no line for dungeon 3; no monster facts are told "
            "there\n"
            "tolvarine: monsterdata.txt: has no line for dungeon -1; no monster facts are told "
            "there\n");
}

TEST_F(MonsterKnowledgeTest, AMissingFactFileIsToldOnce) {
  WriteBook(5);
  GameData& g = game();  // made over the sample data first
  test::TempDir noArchives;
  engine::ArchiveIndex::Instance()->Build(noArchives.path());
  platform::ReportCapture reports;
  std::string text;
  int32_t previous = 0;
  for (int32_t dungeon : {1, 2, 1}) {
    EXPECT_EQ(g.HasUnrevealedMonsterFact(dungeon, 1), 0);
    EXPECT_EQ(g.RevealMonsterFact(text, dungeon, 0, previous), -1);
  }
  EXPECT_EQ(reports.Take(), "tolvarine: monsterdata.txt: is missing; no monster facts are told\n");
}

// Numbers past the book are left out, and said once, not at every floor that asks.
TEST_F(MonsterKnowledgeTest, RangesPastTheBookAreToldOnce) {
  WriteBook(5);
  Write("monsterdata.txt", "1-900,1-1,1-1\n");
  GameData& g = game();
  platform::ReportCapture reports;
  for (int floor = 0; floor < 3; ++floor) EXPECT_EQ(g.HasUnrevealedMonsterFact(1, 1), 1);
  EXPECT_EQ(reports.Take(),
            "tolvarine: monsterdata.txt: monsters 1 to 900 lie partly outside the book of 5; left "
            "out\n");
}

TEST_F(MonsterKnowledgeTest, SampleDungeonsAllHaveCandidates) {
  GameData& g = game();
  for (int32_t dungeon = 1; dungeon <= 9; ++dungeon) {
    std::string text;
    int32_t previous = 0;
    EXPECT_EQ(g.HasUnrevealedMonsterFact(dungeon, 1), 1) << dungeon;
    const int32_t index = g.RevealMonsterFact(text, dungeon, 1, previous);
    ASSERT_GE(index, 0) << dungeon;
    EXPECT_EQ(text.rfind(record(static_cast<size_t>(index)).name, 0), 0u) << dungeon;
  }
}

}  // namespace
}  // namespace data
