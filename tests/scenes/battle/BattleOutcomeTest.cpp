#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/Roster.h"
#include "data/StarRecord.h"
#include "engine/app/SceneChangeRequest.h"
#include "interface/effects/ScreenFades.h"
#include "interface/effects/SpriteEffects.h"
#include "scenes/battle/BattleOutcomeFixture.h"

namespace {

using scenes::BattleKind;
using scenes::BattleState;
using scenes::StarSize;

constexpr int32_t kFirstStageBoss = 328;  // dungeon 1, stage 1: record index 1 + 8 + 319
constexpr int32_t kFirstStageBossKey = 1 << 16 | 1;
constexpr int32_t kNegotiatingArmour = 71;

// Whether a box shows text on its one page: the same pixels as a box just opened with it.
::testing::AssertionResult ShowsText(const interface::TextBox& box, const std::string& text) {
  interface::MessageTextBox reference;
  reference.Open(text);
  if (!box.content || !reference.content) return ::testing::AssertionFailure() << "no image";
  if (box.rect != reference.rect) return ::testing::AssertionFailure() << "another size";
  if (box.content->pixels() != reference.content->pixels()) {
    return ::testing::AssertionFailure() << "another text than " << platform::Cp932ToUtf8(text);
  }
  return ::testing::AssertionSuccess();
}

class BattleOutcomeTest : public test::BattleOutcomeFixture {
 protected:
  void TearDown() override {
    engine::ClearSceneChangeRequest();
    BattleOutcomeFixture::TearDown();
  }

  // The won path of a formation battle that always negotiates, drawn up to the menu: no lucky
  // star, no stage boss, the monster at pick. Then the draws the case goes on with.
  static void SeedNegotiation(
      int32_t pick, const std::function<bool()>& then = [] { return true; }) {
    SeedWhere([&] { return Next600() != 7 && Below(9) != 4 && Below(3) == pick && then(); });
  }
  // A normal battle of formation 36, won and at its negotiation menu with the monster at pick.
  void OpenNegotiation(
      int32_t pick, const std::function<bool()>& then = [] { return true; }) {
    WinFormation(36);
    SeedNegotiation(pick, then);
    start = Random().seed();
    ASSERT_EQ(Step(), 0);
    ASSERT_EQ(In().state(), BattleState::Negotiation);
    ASSERT_EQ(Top(), Out().negotiationMenu().get());
  }

  int32_t start = 0;
};

// A won fight of formation 3 or 7 always goes on to the star battle, whatever the draws: never a
// negotiation or a stage boss.
TEST_F(BattleOutcomeTest, AFormationOfThreeOrSevenLeadsToTheStarBattle) {
  for (int32_t formation : {3, 7}) {
    for (int32_t seed : {1, 2, 3, 1000, 77777}) {
      SCOPED_TRACE(testing::Message() << "formation " << formation << ", seed " << seed);
      battle = std::make_unique<scenes::Battle>();
      WinFormation(formation);
      Random().SetSeed(seed);
      EXPECT_EQ(Step(), 0);
      EXPECT_EQ(In().kind(), BattleKind::Star);
      EXPECT_EQ(In().state(), BattleState::Intro);
      EXPECT_EQ(Out().negotiationMenu(), nullptr);
      EXPECT_EQ(In().spawningEnemies().size(), 1u);
      EXPECT_TRUE(Game().beatenStageBosses.empty());
    }
  }
}

// One normal battle in six hundred turns into the lucky star's battle: the big star, formation 7.
TEST_F(BattleOutcomeTest, TheLuckyStarFollowsANormalBattleAtSevenOfSixHundred) {
  WinFormation(50);
  In().monstersLeave() = true;
  SeedWhere([] { return Next600() == 7; });
  EXPECT_EQ(Step(), 0);
  EXPECT_TRUE(In().luckyStar());
  EXPECT_FALSE(In().monstersLeave());
  EXPECT_EQ(In().kind(), BattleKind::Star);
  EXPECT_EQ(In().formation(), 7);
  EXPECT_EQ(In().star(), StarSize::Big);
  EXPECT_EQ(Out().negotiationMenu(), nullptr);
}

// The stage boss comes straight after a normal battle when NextBelow(odds) is 4, the draw after
// the lucky star's; the seed is one whose first draw would not have called it.
TEST_F(BattleOutcomeTest, TheStageBossFollowsANormalBattleAtFourOfItsOdds) {
  WinFormation(50);
  ASSERT_EQ(Floor().BossOdds(), 9);
  SeedWhere([] {
    const uint32_t first = Random().NextRaw();
    const uint32_t second = Random().NextRaw();
    return first % 600 + 1 != 7 && second % 9 == 4 && first % 9 != 4;
  });
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().kind(), BattleKind::Boss);
  EXPECT_EQ(In().state(), BattleState::Intro);
  ASSERT_EQ(In().allEnemies().size(), 1u);
  EXPECT_EQ(In().allEnemies().front()->record.number, kFirstStageBoss + 1);
  EXPECT_EQ(Out().negotiationMenu(), nullptr);
  EXPECT_EQ(Game().finalBossFlag, 0);
  EXPECT_TRUE(Game().beatenStageBosses.empty()) << "beaten only when it is beaten";
}

// No boss draw while a star mode runs or once the stage's boss is beaten; odds below 5 draw but
// never call it. The battle then simply ends (formation 50 does not negotiate).
TEST_F(BattleOutcomeTest, TheStageBossNeedsNoStarModeAPendingBossAndOddsOfFive) {
  struct Case {
    const char* what;
    int32_t mode;
    bool beaten;
    const char* stages;  // a loose "dungeon.txt", or null for the sample's
    int draws;
  };
  const Case cases[] = {
      {"star rush", 1, false, nullptr, 1},
      {"star chance", 2, false, nullptr, 1},
      {"boss beaten", 0, true, nullptr, 1},
      {"odds of 4", 0, false, "＜1\r\n洞窟,上,0,-1,4,0,1,4\r\n//\r\n", 2},
      {"odds of 1", 0, false, "＜1\r\n洞窟,上,0,-1,0,0,1,4\r\n//\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stages) {
      LooseText("dungeon.txt", c.stages);
      Game().dungeonTable().Load();
      ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    }
    battle = std::make_unique<scenes::Battle>();
    WinFormation(50);
    Game().starRecord.mode = c.mode;
    Game().beatenStageBosses.clear();
    if (c.beaten) Game().beatenStageBosses.insert(kFirstStageBossKey);
    // Draws that would call the boss if they were made.
    SeedWhere([] { return Next600() != 7 && Below(9) == 4; });
    const int32_t seed = Random().seed();
    EXPECT_EQ(Step(), scenes::kBattleOver);
    EXPECT_EQ(DrawsSince(seed), c.draws);
    EXPECT_EQ(In().kind(), BattleKind::Normal);
  }
}

// The boss of dungeon 9 that follows a normal battle is the final one.
TEST_F(BattleOutcomeTest, TheBossOfDungeonNineIsTheFinalBoss) {
  ASSERT_TRUE(Floor().EnterDungeon(9, 0));
  WinFormation(50);
  SeedWhere([] { return Next600() != 7 && Below(Floor().BossOdds()) == 4; });
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().kind(), BattleKind::Boss);
  EXPECT_EQ(Game().finalBossFlag, 1);
  ASSERT_EQ(In().allEnemies().size(), 1u);
  EXPECT_EQ(In().allEnemies().front()->record.number, Floor().StageBossId() + 1);
}

// Which normal battles negotiate: the listed formations always, any other only with the armour
// worn and NextBelow(3) = 0, a draw made only while it is worn; never three styles or a star.
TEST_F(BattleOutcomeTest, NegotiationOpensForItsFormationsOrWithTheArmour) {
  struct Case {
    int32_t formation;
    bool armour;
    bool threeStyles;
    int32_t armourDraw;
    int opened;
    int draws;
  };
  const Case cases[] = {
      {36, false, false, 0, 1, 1},  {48, false, false, 0, 1, 1},  {60, false, false, 0, 1, 1},
      {72, false, false, 0, 1, 1},  {84, false, false, 0, 1, 1},  {96, false, false, 0, 1, 1},
      {105, false, false, 0, 1, 1}, {110, false, false, 0, 1, 1}, {118, false, false, 0, 1, 1},
      {0, false, false, 0, 0, 0},   {24, false, false, 0, 0, 0},  {35, false, false, 0, 0, 0},
      {37, false, false, 0, 0, 0},  {50, false, false, 0, 0, 0},  {104, false, false, 0, 0, 0},
      {108, false, true, 0, 0, 0},  {119, false, false, 0, 0, 0}, {50, true, false, 0, 1, 2},
      {50, true, false, 1, 0, 1},   {50, true, false, 2, 0, 1},   {36, true, false, 1, 1, 1},
      {50, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "formation " << c.formation << (c.armour ? " armour" : "")
                                    << (c.threeStyles ? " three styles" : ""));
    battle = std::make_unique<scenes::Battle>();
    battle->StartNormalBattle(c.formation);
    RunIntro();
    In().monstersLeave() = c.threeStyles;
    Member(2).record.armourItem = c.armour ? kNegotiatingArmour : 3;
    const int32_t draw = c.armourDraw;
    SeedWhere([draw] { return Below(3) == draw && Below(3) == 2; });
    const int32_t seed = Random().seed();
    EXPECT_EQ(In().outcome().StartNegotiation(), c.opened);
    EXPECT_EQ(DrawsSince(seed), c.draws);
    if (c.opened) {
      // The monster at the draw that follows the armour's, revived to be drawn again.
      const size_t pick = c.draws == 2 ? 2 : static_cast<size_t>(c.armourDraw);
      ASSERT_EQ(Out().negotiationMonster(), In().allEnemies().at(pick).get());
      EXPECT_EQ(Out().negotiationMonster()->record.currentHp, 1);
      EXPECT_EQ(Out().resultWindows(),
                (std::deque<interface::Window*>{Out().negotiationMenu().get()}));
      EXPECT_EQ(Out().negotiationMenu()->rows.size(), 4u);
      EXPECT_NE(Out().itemReceiverPicker(), nullptr);
      EXPECT_NE(Out().negotiationPicker(), nullptr);
      EXPECT_NE(Out().levelUpWindow(), nullptr);
    } else {
      EXPECT_EQ(Out().negotiationMonster(), nullptr);
      EXPECT_TRUE(Out().resultWindows().empty());
    }
  }
  // A star battle never negotiates.
  battle = std::make_unique<scenes::Battle>();
  battle->StartEventStarBattle();
  RunIntro();
  const int32_t seed = Random().seed();
  EXPECT_EQ(In().outcome().StartNegotiation(), 0);
  EXPECT_EQ(DrawsSince(seed), 0);
}

// The whole negotiation for an item: the menu's first row, a rare item (NextBelow(500) from 400
// on, then the pick among items 5 to 20), the receiver chosen in the picker; five draws in all.
TEST_F(BattleOutcomeTest, SpoilsGiveAnItemToTheMemberChosen) {
  OpenNegotiation(1, [] { return Below500() >= 400 && Below(16) == 4; });
  EXPECT_EQ(Out().negotiationMonster(), In().allEnemies().at(1).get());
  EXPECT_EQ(DrawsSince(start), 3);

  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(Out().rewardItemId(), 9);
  ASSERT_EQ(Top(), Out().itemReceiverPicker().get());
  EXPECT_EQ(Out().itemReceiverPicker()->itemId, 9);
  EXPECT_EQ(Out().resultWindows().size(), 2u) << "the menu stays under the picker";
  EXPECT_EQ(DrawsSince(start), 5);

  // The third member, two rows down.
  EXPECT_EQ(Choose(2), 0);
  EXPECT_EQ(Member(2).record.swordItem, 9);
  EXPECT_EQ(Member(0).record.swordItem, 1);
  EXPECT_EQ(In().state(), BattleState::End);
  EXPECT_EQ(Step(), scenes::kBattleOver);
  EXPECT_EQ(DrawsSince(start), 5);
  EXPECT_EQ(Game().winCounter, 0);
}

// "いらない", the row after the party, takes nothing; with a smaller party it comes sooner.
TEST_F(BattleOutcomeTest, TheRowAfterThePartyTakesNoItem) {
  for (size_t members : {4u, 2u, 1u}) {
    SCOPED_TRACE(members);
    KeepMembers(members);
    battle = std::make_unique<scenes::Battle>();
    OpenNegotiation(0, [] { return Below500() >= 400; });
    Decide();
    ASSERT_EQ(Top(), Out().itemReceiverPicker().get());
    std::vector<int32_t> before;
    for (const auto& m : TheClub().party()) before.push_back(m->record.swordItem);
    EXPECT_EQ(Choose(-1), 0) << "up from the first row";
    EXPECT_EQ(In().state(), BattleState::End);
    std::vector<int32_t> after;
    for (const auto& m : TheClub().party()) after.push_back(m->record.swordItem);
    EXPECT_EQ(after, before);
  }
}

// The spoils' bands of NextBelow(500): 6 the rarest items, 100 to 149 the middle ones, 400 on the
// common ones, any other value nothing.
TEST_F(BattleOutcomeTest, RollSpoilsTakesItsBands) {
  struct Case {
    int32_t r;
    int result;
    int32_t lowest, highest;
  };
  const Case cases[] = {{6, 1, 33, 36},   {5, 0, -1, -1},   {7, 0, -1, -1},   {0, 0, -1, -1},
                        {99, 0, -1, -1},  {100, 1, 21, 24}, {149, 1, 21, 24}, {150, 0, -1, -1},
                        {399, 0, -1, -1}, {400, 1, 5, 20},  {499, 1, 5, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    for (int32_t pick : {0, 3}) {
      const int32_t r = c.r;
      SeedWhere([r, pick] { return Below500() == r && Random().NextBelow(16) % 4 == pick; });
      const int32_t seed = Random().seed();
      Out().rewardItemId() = 77;
      EXPECT_EQ(In().outcome().RollSpoils(), c.result);
      EXPECT_GE(Out().rewardItemId(), c.lowest);
      EXPECT_LE(Out().rewardItemId(), c.highest);
      EXPECT_EQ(DrawsSince(seed), c.result == 1 ? 2 : 1);
    }
  }
  // The wins of this visit: after five the dungeon's diary comes first, and takes no draw.
  struct Diary {
    int32_t wins;
    bool found;
    int result;
  };
  for (const Diary& d : {Diary{5, false, 2}, Diary{4, false, -1}, Diary{9, true, -1}}) {
    SCOPED_TRACE(d.wins);
    Game().winCounter = d.wins;
    Game().diaryBits = d.found ? 1 : 0;
    SeedWhere([] { return Below500() == 200; });
    const int32_t seed = Random().seed();
    const int result = In().outcome().RollSpoils();
    EXPECT_EQ(Out().rewardItemId(), -1);
    EXPECT_EQ(result, d.result < 0 ? 0 : d.result);
    EXPECT_EQ(DrawsSince(seed), d.result == 2 ? 0 : 1);
  }
}

// After five wins the monster hands over the dungeon's diary.
TEST_F(BattleOutcomeTest, AfterFiveWinsTheSpoilsAreTheDiary) {
  Game().winCounter = 5;
  OpenNegotiation(2);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(Game().IsDiaryFound(1), 1);
  ASSERT_EQ(Top(), Out().messageBox().get());
  EXPECT_TRUE(ShowsText(*Out().messageBox(), SJIS("モンスターは日記を差し出した")));
  EXPECT_EQ(DrawsSince(start), 3);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::End);
  EXPECT_EQ(Step(), scenes::kBattleOver);
}

// Without spoils a random line of "メッセージ2.txt" speaks, the leader's given name in its first
// "%s"; an empty list takes its draw all the same and shows an empty box.
TEST_F(BattleOutcomeTest, NoSpoilsGiveARandomLineWithTheLeadersName) {
  LooseText("メッセージ2.txt", "よくやった/一言,%sよ、%sも%dも見事だ/三");
  Game().randomMessages().Load(SJIS("メッセージ2.txt"));
  ASSERT_EQ(Game().randomMessages().size(), 3u);
  OpenNegotiation(0, [] { return Below500() == 300 && Below(3) == 1; });
  EXPECT_EQ(Decide(), 0);
  ASSERT_EQ(Top(), Out().messageBox().get());
  EXPECT_EQ(DrawsSince(start), 5);
  EXPECT_TRUE(ShowsText(*Out().messageBox(), SJIS("一言")));
  EXPECT_EQ(Out().messageBox()->pages, (std::deque<std::string>{SJIS("太郎よ、%sも%dも見事だ")}));
  EXPECT_EQ(Decide(), 0) << "the second page";
  EXPECT_EQ(In().state(), BattleState::Negotiation);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::End);

  LooseText("メッセージ2.txt", "");
  Game().randomMessages().Load(SJIS("メッセージ2.txt"));
  ASSERT_EQ(Game().randomMessages().size(), 0u);
  battle = std::make_unique<scenes::Battle>();
  OpenNegotiation(0, [] { return Below500() == 300; });
  EXPECT_EQ(Decide(), 0);
  ASSERT_EQ(Top(), Out().messageBox().get());
  EXPECT_EQ(DrawsSince(start), 5);
  EXPECT_TRUE(Out().messageBox()->pages.empty());
  EXPECT_EQ(Step(kCancel), 0);
  EXPECT_EQ(In().state(), BattleState::End) << "closed by the first press";
}

TEST_F(BattleOutcomeTest, TheLeadersGivenNameTakesTheFirstMark) {
  struct Case {
    const char* text;
    const char* out;
  };
  const Case cases[] = {{"%sよ、進め", "太郎よ、進め"},
                        {"前へ%s、%sと", "前へ太郎、%sと"},
                        {"%d%%の力で%s", "%d%%の力で太郎"},
                        {"印のない言葉", "印のない言葉"},
                        {"", ""},
                        {"%", "%"},
                        {"ソ%s表", "ソ太郎表"}};  // ソ and 表 end in the byte of a backslash
  for (const Case& c : cases) {
    std::string out = "old";
    scenes::BattleOutcome::FormatWithLeaderName(out, platform::Utf8ToCp932(c.text));
    EXPECT_EQ(Utf8(out), c.out) << c.text;
  }
  KeepMembers(0);
  std::string out;
  scenes::BattleOutcome::FormatWithLeaderName(out, SJIS("%sよ"));
  EXPECT_EQ(Utf8(out), "よ") << "nobody to name";
}

// The finishing blow: the chosen member strikes the monster, the experience of the normal line
// (6 + raw % 6 in dungeon 1) is its own, its box follows the blow, and every member with a level
// pending goes up in party order in one window, seven presses each.
TEST_F(BattleOutcomeTest, TheFinishingBlowGivesExperienceThenLevelUpsInPartyOrder) {
  Member(0).record.experienceToNext = 17;
  Member(1).record.experienceToNext = 16;
  Member(2).record.experienceToNext = 0;
  Member(3).record.experienceToNext = 40;
  Member(1).record.totalExperience = 100;
  OpenNegotiation(2);
  const scenes::LevelUpWindow* window = Out().levelUpWindow().get();
  EXPECT_EQ(Choose(2), 0);
  ASSERT_EQ(Top(), Out().negotiationPicker().get());
  EXPECT_EQ(Out().negotiationPicker()->ids, (std::vector<int32_t>{0, 1, 2, 3}));

  const int32_t beforeBlow = Random().seed();
  const int32_t points = 6 + static_cast<int32_t>(NextRawFrom(beforeBlow) % 6);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(In().state(), BattleState::FinishingBlow);
  EXPECT_EQ(In().currentActor(), &Member(1));
  EXPECT_EQ(Member(1).record.experienceToNext, 16 + points);
  EXPECT_EQ(Member(1).record.totalExperience, 100 + points);
  ASSERT_NE(Out().experienceBox(), nullptr);
  EXPECT_TRUE(ShowsText(*Out().experienceBox(), SJIS("佐藤 花子は") + std::to_string(points) +
                                                    SJIS("ポイントの経験値を獲得！")));
  EXPECT_EQ(Top(), Out().negotiationPicker().get()) << "the box waits for the blow";

  // The blow runs; the box comes up once the member is back.
  int frames = 0;
  while (In().currentActor() && frames < 500) {
    Step();
    ++frames;
  }
  EXPECT_GT(frames, 10);
  EXPECT_EQ(Top(), Out().experienceBox().get());
  EXPECT_LE(Out().negotiationMonster()->record.currentHp, 0);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Top(), Out().experienceBox().get()) << "until a press";
  EXPECT_EQ(Decide(), 0);
  EXPECT_TRUE(Out().resultWindows().empty());

  std::vector<int32_t> order;
  std::vector<int32_t> levels;
  EXPECT_EQ(Step(), 0);
  while (In().state() == BattleState::LevelUp) {
    ASSERT_EQ(Top(), Out().levelUpWindow().get());
    EXPECT_EQ(Out().levelUpWindow().get(), window) << "the negotiation's window throughout";
    order.push_back(window->record.id);
    levels.push_back(window->record.lastLevelsGained);
    for (int press = 1; press <= 6; ++press) {
      ASSERT_EQ(Decide(), 0);
      ASSERT_EQ(Out().levelUpWindow()->record.id, order.back()) << press;
    }
    ASSERT_EQ(Decide(), 0);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(levels, (std::vector<int32_t>{1, 1, 2}));
  EXPECT_EQ(Member(0).record.level, 2);
  EXPECT_EQ(Member(1).record.level, 2);
  EXPECT_EQ(Member(2).record.level, 1);
  EXPECT_EQ(Member(3).record.level, 3);
  EXPECT_EQ(Member(1).record.experienceToNext, (16 + points) % 17);
  EXPECT_EQ(Member(3).record.experienceToNext, 6);
  EXPECT_EQ(In().state(), BattleState::End);
  EXPECT_EQ(Step(), scenes::kBattleOver);
}

// Sparing a normal monster counts a win of this visit; nothing else changes.
TEST_F(BattleOutcomeTest, SparingAMonsterCountsAWin) {
  Game().winCounter = 2;
  const auto allies = Game().bossAllies;
  OpenNegotiation(0);
  EXPECT_EQ(Choose(3), 0);
  EXPECT_EQ(Game().winCounter, 3);
  EXPECT_EQ(Game().bossAllies, allies);
  EXPECT_EQ(Step(), scenes::kBattleOver);
  EXPECT_EQ(DrawsSince(start), 3);
}

// A fact from a beaten monster: the drum window shows the monster as it was known, the first
// press the new fact with the drum-stop sound, the second closes; two draws pick monster and fact.
TEST_F(BattleOutcomeTest, AFactIsToldInTheDrumWindow) {
  OpenNegotiation(0);
  Game().monsterKnowledge.clear();
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 5);
  ASSERT_EQ(Top(), Out().drumWindow().get());
  ASSERT_EQ(Game().monsterKnowledge.size(), 1u);
  const auto [monster, bits] = *Game().monsterKnowledge.begin();
  EXPECT_EQ(Out().drumWindow()->monster, monster);
  EXPECT_LT(monster, 25) << "one of dungeon 1's";
  EXPECT_EQ(Out().drumWindow()->masks.size(), 1u) << "the present bits wait";
  EXPECT_EQ(Out().drumWindow()->masks.front(), bits);
  ASSERT_NE(Out().drumWindow()->child, nullptr);
  sounds.clear();
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{SJIS("ドラム停止音")}));
  EXPECT_TRUE(Out().drumWindow()->masks.empty());
  EXPECT_EQ(In().state(), BattleState::Negotiation);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::End);
  EXPECT_EQ(Step(), scenes::kBattleOver);
}

// With the armour the fact is one not yet known; when every candidate is known the plain draw
// follows. With nothing to tell at all, an empty box stands in and closes at the first press.
TEST_F(BattleOutcomeTest, TheArmourAsksForANewFactAndNoFactGivesAnEmptyBox) {
  // Dungeon 1's first range only, its monsters known but for their speed.
  LooseText("monsterdata.txt", "1-2,1-2,1-2\r\n//\r\n");
  Member(3).record.shieldItem = kNegotiatingArmour;
  Game().monsterKnowledge = {{0, 0x3EF}, {1, 0x3EF}};
  // A seed on which a plain reveal (any of the eight facts) would not tell the speed.
  OpenNegotiation(1, [] {
    (void)Below(6);
    return Below(8) != 4;
  });
  EXPECT_EQ(DrawsSince(start), 3) << "formation 36 needs no draw for the armour";
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 5);
  ASSERT_EQ(Top(), Out().drumWindow().get());
  const int32_t told = Out().drumWindow()->monster;
  EXPECT_EQ(Game().monsterKnowledge.at(told), 0x3FF) << "the speed, the one fact not known";

  // Everything known: the filtered reveal finds nobody, the plain one tells a known fact again.
  Game().monsterKnowledge = {{0, 0x3FF}, {1, 0x3FF}};
  battle = std::make_unique<scenes::Battle>();
  OpenNegotiation(1);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 5);
  ASSERT_EQ(Top(), Out().drumWindow().get());
  EXPECT_EQ(Out().drumWindow()->masks.front(), 0x3FF);

  // No candidate at all: no draw, no drum window.
  LooseText("monsterdata.txt", "900-901,900-901,900-901\r\n//\r\n");
  battle = std::make_unique<scenes::Battle>();
  OpenNegotiation(1);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 3);
  EXPECT_EQ(Out().drumWindow(), nullptr);
  ASSERT_EQ(Top(), Out().messageBox().get());
  EXPECT_TRUE(Out().messageBox()->pages.empty());
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::End);
}

// A stage boss of dungeons 1 to 7: beaten when the negotiation opens; spared, it becomes a boss
// ally; then the screen fades to white and the battle asks for the school and reports its end.
TEST_F(BattleOutcomeTest, ASparedStageBossBecomesAnAllyAndThePartyGoesBackToSchool) {
  WinBoss(Floor().StageBossId());
  ASSERT_EQ(Floor().StageBossId(), kFirstStageBoss);
  Random().SetSeed(99);
  start = Random().seed();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(DrawsSince(start), 1) << "only the negotiating monster's pick";
  EXPECT_EQ(In().state(), BattleState::Negotiation);
  EXPECT_EQ(Game().beatenStageBosses, (std::set<int32_t>{kFirstStageBossKey}));
  EXPECT_EQ(Game().bossBits, 1);
  ASSERT_EQ(Out().negotiationMonster(), In().allEnemies().front().get());
  EXPECT_EQ(Out().negotiationMonster()->record.currentHp, 1);

  ASSERT_EQ(Game().bossAllies.count(kFirstStageBoss), 0u);
  EXPECT_EQ(Choose(-1), 0) << "up from the first row: the last";
  EXPECT_EQ(Game().bossAllies.count(kFirstStageBoss), 1u);
  EXPECT_EQ(Game().winCounter, 0);
  EXPECT_EQ(In().state(), BattleState::End);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::StageBossBeaten);
  const auto fades = Running<interface::LinearFade>();
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_FLOAT_EQ(fades[0]->speed, 0.05f);
  EXPECT_EQ(fades[0]->rgb, 0xFFFFFFu);
  EXPECT_EQ(fades[0]->layer, 0);
  int frames = 1;
  int result = 0;
  while (result == 0 && frames < 100) {
    EXPECT_EQ(engine::g_sceneChangeRequest.pending, 0);
    result = Step();
    ++frames;
  }
  EXPECT_EQ(result, scenes::kBattleOver);
  EXPECT_EQ(frames, 21) << "the end, then twenty updates of the fade, the last with the request";
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 1);
  EXPECT_EQ(engine::g_sceneChangeRequest.sceneName, "SCHOOL");
  EXPECT_EQ(DrawsSince(start), 1);

  // The dungeon scene leaves, its floor deleted, and keeps the battle until the next one.
  Member(0).record.hp = 1;
  scenes::DungeonFloor::DestroyInstance();
  battle.reset();
  EXPECT_EQ(Member(0).record.hp, 1) << "refilled already when the end was reported";
  EXPECT_EQ(Member(0).record.battlesFought, 1);
}

// A beaten boss gives a rare item of its dungeon or three hints on the party's numbers.
TEST_F(BattleOutcomeTest, ABeatenBossGivesARareItemOrHints) {
  WinBoss(kFirstStageBoss);
  Step();
  start = Random().seed();
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(DrawsSince(start), 1);
  EXPECT_GE(Out().rewardItemId(), 33);
  EXPECT_LE(Out().rewardItemId(), 36);
  ASSERT_EQ(Top(), Out().itemReceiverPicker().get());
  EXPECT_EQ(Choose(0), 0);
  EXPECT_EQ(In().state(), BattleState::End);

  battle = std::make_unique<scenes::Battle>();
  WinBoss(kFirstStageBoss);
  Step();
  start = Random().seed();
  std::string hints;
  TheRoster().BuildStatHints(hints);
  Random().SetSeed(start);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 3);
  ASSERT_EQ(Top(), Out().messageBox().get());
  EXPECT_EQ(Out().drumWindow(), nullptr);
  EXPECT_TRUE(ShowsText(*Out().messageBox(), hints));
  EXPECT_EQ(Out().messageBox()->pages.size(), 2u) << "three hints, a page each";
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::Negotiation);
  EXPECT_EQ(Step(kCancel), 0);
  EXPECT_EQ(In().state(), BattleState::End);
}

// The final boss has no negotiation: the screen fades to white at 0.0125 a frame and the battle
// ends; nothing drawn, nothing recorded.
TEST_F(BattleOutcomeTest, TheFinalBossEndsInAWhiteFade) {
  ASSERT_TRUE(Floor().EnterDungeon(9, 0));
  WinBoss(Floor().StageBossId());
  start = Random().seed();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::FinalBossBeaten);
  EXPECT_EQ(Out().negotiationMenu(), nullptr);
  const auto fades = Running<interface::LinearFade>();
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_FLOAT_EQ(fades[0]->speed, 0.0125f);
  EXPECT_EQ(fades[0]->rgb, 0xFFFFFFu);
  int frames = 1;
  while (Step() == 0 && frames < 200) ++frames;
  EXPECT_EQ(frames, 81);
  EXPECT_EQ(DrawsSince(start), 0);
  EXPECT_TRUE(Game().beatenStageBosses.empty());
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 0);
}

// The star battle won: every living member gains the star line's experience (20 + raw % 16), the
// box waits for any new press, the level-ups follow, then star chance begins with its banner.
TEST_F(BattleOutcomeTest, AStarBattleGivesExperienceLevelUpsAndThenTheStarMode) {
  WinFormation(3);
  ASSERT_EQ(Step(), 0);
  ASSERT_EQ(In().kind(), BattleKind::Star);
  RunIntro();
  MarkWon();
  Member(2).record.hp = 0;
  for (size_t i = 0; i < 4; ++i) Member(i).record.experienceToNext = 0;
  start = Random().seed();
  const int32_t points = 20 + static_cast<int32_t>(NextRawFrom(start) % 16);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(DrawsSince(start), 1);
  EXPECT_EQ(In().state(), BattleState::StarExperience);
  ASSERT_EQ(Top(), Out().experienceBox().get());
  EXPECT_TRUE(ShowsText(*Out().experienceBox(), SJIS("パーティは") + std::to_string(points) +
                                                    SJIS("ポイントの経験値を獲得！")));
  for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(Member(i).record.experienceToNext, points) << i;
  EXPECT_EQ(Member(2).record.experienceToNext, 0) << "a fallen member gains nothing";

  // A decide that is no new press of a key (the window's pressed state alone) does not close it.
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::StarExperience);
  EXPECT_EQ(Tap(), 0);
  std::vector<int32_t> order;
  while (In().state() == BattleState::LevelUp) {
    order.push_back(Out().levelUpWindow()->record.id);
    for (int press = 0; press < 7; ++press) ASSERT_EQ(Decide(), 0);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(In().state(), BattleState::End);

  sounds.clear();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::StarModeBanner);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 10, 2}));
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::BannerWait);
  EXPECT_EQ(sounds, (std::vector<std::string>{SJIS("スターチャンス突入")}));
  const auto banners = Running<interface::ScaledTimedSpriteEffect>();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0]->pack, "effects2.qvt");
  EXPECT_EQ(Utf8(banners[0]->image), "スターチャンス突入.png");
  EXPECT_EQ(banners[0]->position.x, 320.0f);
  EXPECT_EQ(banners[0]->position.y, 240.0f);
  EXPECT_EQ(banners[0]->colour, 0xFFFFFFu);
  EXPECT_EQ(banners[0]->frames, 60);
  int frames = 0;
  while (Step() == 0 && frames < 200) ++frames;
  EXPECT_EQ(frames, 60);
}

// The end of a star battle by its star and the star mode already on.
TEST_F(BattleOutcomeTest, TheStarBattlesEndSetsTheStarMode) {
  struct Case {
    const char* what;
    int32_t formation;
    StarSize star;
    bool lucky;
    data::StarRecord before, after;
    const char* banner;  // null: the battle ends at once
  };
  constexpr data::StarRecord kNone{3, 20, 0}, kRush{5, 20, 1}, kChance{4, 10, 2};
  constexpr data::StarRecord kRushOn{0, 20, 1}, kChanceOn{0, 10, 2};
  const Case cases[] = {
      {"big star", 7, StarSize::Big, false, kNone, kRushOn, "スターラッシュ突入"},
      {"small star", 7, StarSize::Small, false, kNone, kRushOn, "スターラッシュ突入"},
      {"lucky star", 7, StarSize::Big, true, kNone, kRushOn, "スターラッシュ突入"},
      {"lucky star alone", 50, StarSize::None, true, kChance, kRushOn, "スターチャンス突入"},
      {"big star in star chance", 7, StarSize::Big, false, kChance, kRushOn, "スターラッシュ突入"},
      {"big star in star rush", 7, StarSize::Big, false, kRush, kRush, nullptr},
      {"plain star", 3, StarSize::None, false, kNone, kChanceOn, "スターチャンス突入"},
      {"plain star in star rush", 3, StarSize::None, false, kRush, kChanceOn, "スターチャンス突入"},
      {"plain star in star chance", 7, StarSize::None, false, kChance, kChanceOn, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    interface::EffectManager::Instance()->Clear();
    In().kind() = BattleKind::Star;
    In().formation() = c.formation;
    In().star() = c.star;
    In().luckyStar() = c.lucky;
    Out().SetState(BattleState::End);
    Game().starRecord = c.before;
    sounds.clear();
    const int result = Step();
    EXPECT_EQ(Game().starRecord, c.after);
    if (!c.banner) {
      EXPECT_EQ(result, scenes::kBattleOver);
      EXPECT_TRUE(sounds.empty());
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{platform::Utf8ToCp932(c.banner)}));
    const auto banners = Running<interface::ScaledTimedSpriteEffect>();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(Utf8(banners[0]->image), std::string(c.banner) + ".png");
  }
  // A normal battle's end leaves the star mode alone.
  battle = std::make_unique<scenes::Battle>();
  In().kind() = BattleKind::Normal;
  In().formation() = 50;
  Out().SetState(BattleState::End);
  Game().starRecord = kChance;
  EXPECT_EQ(Step(), scenes::kBattleOver);
  EXPECT_EQ(Game().starRecord, kChance);
}

TEST_F(BattleOutcomeTest, AReplacedResultWindowLeavesTheResultStack) {
  Out().levelUpWindow() = std::make_unique<scenes::LevelUpWindow>();
  scenes::LevelUpWindow* old = Out().levelUpWindow().get();
  Out().messageBox() = std::make_unique<interface::MessageTextBox>();
  Out().resultWindows() = {old, Out().messageBox().get(), old};
  In().outcome().ReplaceResultWindow(Out().levelUpWindow(),
                                     std::make_unique<scenes::LevelUpWindow>());
  EXPECT_EQ(Out().resultWindows(), (std::deque<interface::Window*>{Out().messageBox().get()}));
  EXPECT_NE(Out().levelUpWindow().get(), nullptr);
  Out().resultWindows().push_back(Out().levelUpWindow().get());
  battle->Draw();  // the top one, alive
}

// A window on top of the result stack that answers what it is told.
class CodeWindow : public interface::Window {
 public:
  void Open(const interface::WindowArgument&) override {}
  void Draw() override {}
  int Update() override { return code; }
  int code = 0;
};

// What each result does that the windows may give, for parties of one to four.
TEST_F(BattleOutcomeTest, TheResultCodesOfTheWindows) {
  OpenNegotiation(0);
  CodeWindow window;
  Out().rewardItemId() = 9;  // a sword
  for (int code : {0, 6, 7, 12, 15, 19, 24, 30, -2, 100}) {
    SCOPED_TRACE(code);
    Out().resultWindows() = {Out().negotiationMenu().get(), &window};
    Out().SetState(BattleState::Negotiation);
    window.code = code;
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(In().state(), BattleState::Negotiation);
    EXPECT_EQ(Out().resultWindows().size(), 2u);
  }
  for (size_t members : {4u, 3u, 2u, 1u}) {
    KeepMembers(members);
    for (int code = 1; code <= 5; ++code) {
      SCOPED_TRACE(testing::Message() << members << " members, code " << code);
      for (const auto& m : TheClub().party()) m->record.swordItem = 1;
      Out().resultWindows() = {&window};
      Out().SetState(BattleState::Negotiation);
      window.code = code;
      EXPECT_EQ(Step(), 0);
      EXPECT_EQ(In().state(), BattleState::End);
      for (size_t i = 0; i < members; ++i) {
        EXPECT_EQ(Member(i).record.swordItem, i + 1 == static_cast<size_t>(code) ? 9 : 1) << i;
      }
    }
  }
  window.code = -1;
  Out().resultWindows() = {&window};
  Out().SetState(BattleState::Negotiation);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::End);
  // An empty stack ends the negotiation too.
  Out().resultWindows().clear();
  Out().SetState(BattleState::Negotiation);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::End);
}

// A won battle with nobody to negotiate and no level pending simply ends; one with a level
// pending shows it first.
TEST_F(BattleOutcomeTest, WithoutNegotiationTheLevelUpsStillFollow) {
  WinFormation(50);
  Member(3).record.experienceToNext = 20;
  SeedWhere([] { return Next600() != 7 && Below(9) != 4; });
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(In().state(), BattleState::LevelUp);
  ASSERT_EQ(Top(), Out().levelUpWindow().get());
  EXPECT_EQ(Out().levelUpWindow()->record.id, 4);
  for (int press = 0; press < 7; ++press) EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(In().state(), BattleState::End);
  EXPECT_EQ(Step(), scenes::kBattleOver);
}

// Experience at the edge of its 32 bits: a gain that wraps leaves no level pending, a member
// holding the most takes all its levels in one go, and the outcome ends without a hang.
TEST_F(BattleOutcomeTest, ExperienceAtTheEdgeWrapsAndTheLevelUpsStillEnd) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  Member(0).record.experienceToNext = kMost;
  Member(1).record.experienceToNext = kMost - 3;
  Member(1).record.totalExperience = std::numeric_limits<int64_t>::max();
  OpenNegotiation(0);
  Choose(2);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_LT(Member(1).record.experienceToNext, 0) << "wrapped";
  EXPECT_LT(Member(1).record.totalExperience, 0) << "wrapped";
  int frames = 0;
  while (In().state() == BattleState::FinishingBlow && frames++ < 500) Step(kDecide);
  std::vector<int32_t> order;
  while (In().state() == BattleState::LevelUp && frames++ < 1000) {
    if (order.empty() || order.back() != Out().levelUpWindow()->record.id) {
      order.push_back(Out().levelUpWindow()->record.id);
    }
    Decide();
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1}));
  EXPECT_EQ(Member(0).record.level, 1 + kMost / 17);
  EXPECT_EQ(Member(0).record.experienceToNext, kMost % 17);
  EXPECT_EQ(StepToEnd(), scenes::kBattleOver);
}

}  // namespace
