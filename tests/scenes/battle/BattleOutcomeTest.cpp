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
#include "engine/text/TextFixtures.h"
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

// A fight that only answers, for an outcome run on its own: one step of the outcome tried alone,
// outside any battle's states.
class NoFight : public scenes::OutcomeHost {
 public:
  scenes::BattleKind kind() const override { return scenes::BattleKind::Normal; }
  int32_t formation() const override { return 0; }
  scenes::StarSize star() const override { return scenes::StarSize::None; }
  bool luckyStar() const override { return false; }
  bool monstersLeave() const override { return false; }
  const scenes::EnemyList& enemies() const override { return enemies_; }
  scenes::BattleActor* actor() const override { return nullptr; }
  void SetActor(scenes::BattleActor* /*actor*/) override {}
  void StartStarBattle() override {}
  void StartLuckyStarBattle() override {}
  void StartBossBattle(int32_t /*monsterId*/) override {}

 private:
  scenes::EnemyList enemies_;
};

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
    ASSERT_EQ(battle->state(), BattleState::Negotiation);
    ASSERT_NE(TopAs<interface::NegotiationMenu>(), nullptr);
  }
  const scenes::BattleOutcome& Outcome() const { return battle->outcome(); }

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
      EXPECT_EQ(battle->kind(), BattleKind::Star);
      EXPECT_EQ(battle->state(), BattleState::Intro);
      EXPECT_TRUE(Outcome().resultWindows().empty()) << "no negotiation";
      EXPECT_EQ(battle->spawningEnemies().size(), 1u);
      EXPECT_TRUE(Game().beatenStageBosses.empty());
    }
  }
}

// One normal battle in six hundred turns into the lucky star's battle: the big star, formation 7;
// a star-mode battle of three styles, whose monsters left, takes the draw as well.
TEST_F(BattleOutcomeTest, TheLuckyStarFollowsANormalBattleAtSevenOfSixHundred) {
  battle->StartStarModeBattle(50);
  RunIntro();
  ASSERT_TRUE(battle->monstersLeave());
  MarkWon();
  SeedWhere([] { return Next600() == 7; });
  EXPECT_EQ(Step(), 0);
  EXPECT_TRUE(battle->luckyStar());
  EXPECT_FALSE(battle->monstersLeave());
  EXPECT_EQ(battle->kind(), BattleKind::Star);
  EXPECT_EQ(battle->formation(), 7);
  EXPECT_EQ(battle->star(), StarSize::Big);
  EXPECT_TRUE(Outcome().resultWindows().empty()) << "no negotiation";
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
  EXPECT_EQ(battle->kind(), BattleKind::Boss);
  EXPECT_EQ(battle->state(), BattleState::Intro);
  ASSERT_EQ(battle->enemies().size(), 1u);
  EXPECT_EQ(battle->enemies().front()->record.number, kFirstStageBoss + 1);
  EXPECT_TRUE(Outcome().resultWindows().empty()) << "no negotiation";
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
    EXPECT_EQ(battle->kind(), BattleKind::Normal);
  }
}

// The boss of dungeon 9 that follows a normal battle is the final one.
TEST_F(BattleOutcomeTest, TheBossOfDungeonNineIsTheFinalBoss) {
  ASSERT_TRUE(Floor().EnterDungeon(9, 0));
  WinFormation(50);
  SeedWhere([] { return Next600() != 7 && Below(Floor().BossOdds()) == 4; });
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->kind(), BattleKind::Boss);
  EXPECT_EQ(Game().finalBossFlag, 1);
  ASSERT_EQ(battle->enemies().size(), 1u);
  EXPECT_EQ(battle->enemies().front()->record.number, Floor().StageBossId() + 1);
}

// Which won normal battles negotiate: the listed formations always, any other only with the armour
// worn and NextBelow(3) = 0, a draw made only while it is worn; never three styles or a star. The
// stage's boss is beaten, so the lucky star's draw alone comes before.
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
    Game().beatenStageBosses.insert(kFirstStageBossKey);
    // Three styles are the star modes' (whatever formation they are given).
    if (c.threeStyles) {
      battle->StartStarModeBattle(c.formation);
    } else {
      battle->StartNormalBattle(c.formation);
    }
    RunIntro();
    ASSERT_EQ(battle->monstersLeave(), c.threeStyles);
    MarkWon();
    Member(2).record.armourItem = c.armour ? kNegotiatingArmour : 3;
    const int32_t draw = c.armourDraw;
    SeedWhere([draw] { return Next600() != 7 && Below(3) == draw && Below(3) == 2; });
    const int32_t seed = Random().seed();
    const int result = Step();
    EXPECT_EQ(DrawsSince(seed), 1 + c.draws);
    if (c.opened) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(battle->state(), BattleState::Negotiation);
      // The monster at the draw that follows the armour's, revived to be drawn again.
      const size_t pick = c.draws == 2 ? 2 : static_cast<size_t>(c.armourDraw);
      ASSERT_GT(battle->enemies().size(), pick);
      ASSERT_EQ(Outcome().negotiationMonster(), battle->enemies().at(pick).get());
      EXPECT_EQ(Outcome().negotiationMonster()->record.currentHp, 1);
      EXPECT_EQ(Outcome().resultWindows().size(), 1u);
      const auto* menu = TopAs<interface::NegotiationMenu>();
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->rows.size(), 4u);
    } else {
      EXPECT_EQ(result, scenes::kBattleOver) << "nobody has a level pending either";
      EXPECT_EQ(Outcome().negotiationMonster(), nullptr);
      EXPECT_TRUE(Outcome().resultWindows().empty());
    }
  }
  // A star battle never negotiates, whatever formation it followed.
  battle = std::make_unique<scenes::Battle>();
  WinFormation(50);
  In().SetKind(BattleKind::Star);
  const int32_t seed = Random().seed();
  EXPECT_EQ(Step(), scenes::kBattleOver);
  EXPECT_EQ(DrawsSince(seed), 0);
  EXPECT_EQ(Outcome().negotiationMonster(), nullptr);
}

// The whole negotiation for an item: the menu's first row, a rare item (NextBelow(500) from 400
// on, then the pick among items 5 to 20), the receiver chosen in the picker; five draws in all.
TEST_F(BattleOutcomeTest, SpoilsGiveAnItemToTheMemberChosen) {
  OpenNegotiation(1, [] { return Below500() >= 400 && Below(16) == 4; });
  ASSERT_EQ(battle->enemies().size(), 3u);
  EXPECT_EQ(Outcome().negotiationMonster(), battle->enemies().at(1).get());
  EXPECT_EQ(DrawsSince(start), 3);

  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(Outcome().rewardItemId(), 9);
  const auto* picker = TopAs<scenes::ItemReceiverPicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->itemId, 9);
  EXPECT_EQ(Outcome().resultWindows().size(), 2u) << "the menu stays under the picker";
  EXPECT_EQ(DrawsSince(start), 5);

  // The third member, two rows down.
  EXPECT_EQ(Choose(2), 0);
  EXPECT_EQ(Member(2).record.swordItem, 9);
  EXPECT_EQ(Member(0).record.swordItem, 1);
  EXPECT_EQ(battle->state(), BattleState::End);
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
    ASSERT_NE(TopAs<scenes::ItemReceiverPicker>(), nullptr);
    std::vector<int32_t> before;
    for (const auto& m : TheClub().party()) before.push_back(m->record.swordItem);
    EXPECT_EQ(Choose(-1), 0) << "up from the first row";
    EXPECT_EQ(battle->state(), BattleState::End);
    std::vector<int32_t> after;
    for (const auto& m : TheClub().party()) after.push_back(m->record.swordItem);
    EXPECT_EQ(after, before);
  }
}

// The spoils' bands of NextBelow(500): 6 the rarest items, 100 to 149 the middle ones, 400 on the
// common ones, any other value nothing; rolled alone, on an outcome of its own.
TEST_F(BattleOutcomeTest, RollSpoilsTakesItsBands) {
  NoFight fight;
  scenes::BattleOutcome outcome(fight);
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
      test::BattleOutcomePeer(outcome).SetRewardItem(77);
      EXPECT_EQ(outcome.RollSpoils(), c.result);
      EXPECT_GE(outcome.rewardItemId(), c.lowest);
      EXPECT_LE(outcome.rewardItemId(), c.highest);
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
    test::BattleOutcomePeer(outcome).SetRewardItem(77);
    const int result = outcome.RollSpoils();
    EXPECT_EQ(outcome.rewardItemId(), -1);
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
  const auto* box = TopAs<interface::MessageTextBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(ShowsText(*box, SJIS("モンスターは日記を差し出した")));
  EXPECT_EQ(DrawsSince(start), 3);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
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
  const auto* line = TopAs<interface::MessageTextBox>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(DrawsSince(start), 5);
  EXPECT_TRUE(ShowsText(*line, SJIS("一言")));
  EXPECT_EQ(line->pages, (std::deque<std::string>{SJIS("太郎よ、%sも%dも見事だ")}));
  EXPECT_EQ(Decide(), 0) << "the second page";
  EXPECT_EQ(battle->state(), BattleState::Negotiation);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);

  LooseText("メッセージ2.txt", "");
  Game().randomMessages().Load(SJIS("メッセージ2.txt"));
  ASSERT_EQ(Game().randomMessages().size(), 0u);
  battle = std::make_unique<scenes::Battle>();
  OpenNegotiation(0, [] { return Below500() == 300; });
  EXPECT_EQ(Decide(), 0);
  const auto* empty = TopAs<interface::MessageTextBox>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(DrawsSince(start), 5);
  EXPECT_TRUE(empty->pages.empty());
  EXPECT_EQ(Step(kCancel), 0);
  EXPECT_EQ(battle->state(), BattleState::End) << "closed by the first press";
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
    engine::TextWithData out("old");
    scenes::BattleOutcome::FormatWithLeaderName(out, platform::Utf8ToCp932(c.text));
    EXPECT_EQ(Utf8(out.bytes), c.out) << c.text;
  }
  // The name is data: its comma cuts no page of the message.
  Member(0).record.SetGivenName("a,b");
  engine::TextWithData named;
  scenes::BattleOutcome::FormatWithLeaderName(named, SJIS("前へ%s、進め,次"));
  EXPECT_EQ(named.bytes, SJIS("前へa,b、進め,次"));
  interface::MessageTextBox box;
  box.Open(named);
  EXPECT_EQ(box.pages, std::deque<std::string>{SJIS("次")});

  KeepMembers(0);
  engine::TextWithData out;
  scenes::BattleOutcome::FormatWithLeaderName(out, SJIS("%sよ"));
  EXPECT_EQ(Utf8(out.bytes), "よ") << "nobody to name";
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
  auto made = std::make_unique<scenes::LevelUpWindow>();
  const scenes::LevelUpWindow* negotiations = made.get();
  Out().SetLevelUpWindow(std::move(made));
  EXPECT_EQ(Choose(2), 0);
  const auto* finishers = TopAs<scenes::NegotiationPicker>();
  ASSERT_NE(finishers, nullptr);
  EXPECT_EQ(finishers->ids, (std::vector<int32_t>{0, 1, 2, 3}));

  const int32_t beforeBlow = Random().seed();
  const int32_t points = 6 + static_cast<int32_t>(NextRawFrom(beforeBlow) % 6);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(battle->state(), BattleState::FinishingBlow);
  EXPECT_EQ(battle->actor(), &Member(1));
  EXPECT_EQ(Member(1).record.experienceToNext, 16 + points);
  EXPECT_EQ(Member(1).record.totalExperience, 100 + points);
  EXPECT_EQ(Top(), finishers) << "the box waits for the blow";

  // The blow runs; the box comes up once the member is back.
  int frames = 0;
  while (battle->actor() && frames < 500) {
    Step();
    ++frames;
  }
  EXPECT_GT(frames, 10);
  const auto* box = TopAs<interface::MessageTextBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(ShowsText(
      *box, SJIS("佐藤 花子は") + std::to_string(points) + SJIS("ポイントの経験値を獲得！")));
  ASSERT_NE(Outcome().negotiationMonster(), nullptr);
  EXPECT_LE(Outcome().negotiationMonster()->record.currentHp, 0);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Top(), box) << "until a press";
  EXPECT_EQ(Decide(), 0);
  EXPECT_TRUE(Outcome().resultWindows().empty());

  std::vector<int32_t> order;
  std::vector<int32_t> levels;
  EXPECT_EQ(Step(), 0);
  const auto* window = TopAs<scenes::LevelUpWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, negotiations) << "the negotiation's window";
  // Bounded: a member whose level-up kept its experience would be shown again and again.
  for (int shown = 0; shown < 8 && battle->state() == BattleState::LevelUp; ++shown) {
    ASSERT_EQ(Top(), window) << "one window throughout";
    order.push_back(window->record.id);
    levels.push_back(window->record.lastLevelsGained);
    for (int press = 1; press <= 6; ++press) {
      ASSERT_EQ(Decide(), 0);
      ASSERT_EQ(window->record.id, order.back()) << press;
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
  EXPECT_EQ(battle->state(), BattleState::End);
  EXPECT_EQ(Step(), scenes::kBattleOver);
}

// Names as a save may hold them (creation refuses these bytes): a surname and a given name with
// commas and backslashes, short and long enough to wrap.
const std::pair<std::string, std::string> kMarkupNames[] = {
    {"Ab,cd", "Ef"},
    {"Ab\\cd", "Ef"},
    {",", "\\\\"},
    {std::string(30, 'W') + ",", "\\" + std::string(30, 'W')},
    {std::string(30, 'W') + "\\", std::string(30, 'W') + ","},
};

// Whether box shows what plain shows, page by page: as many pages, each laid out on the same
// rows to the same end. Turns plain's pages; box's are turned by the battle through decide.
::testing::AssertionResult SamePage(const interface::TextBox& box,
                                    const interface::TextBox& plain) {
  if (!box.content || !plain.content) return ::testing::AssertionFailure() << "no image";
  if (box.pages.size() != plain.pages.size()) {
    return ::testing::AssertionFailure()
           << box.pages.size() << " pages to come, not " << plain.pages.size();
  }
  if (box.content->penX != plain.content->penX || box.content->penY != plain.content->penY) {
    return ::testing::AssertionFailure()
           << "the page ends at (" << box.content->penX << ", " << box.content->penY << "), not ("
           << plain.content->penX << ", " << plain.content->penY << ")";
  }
  return ::testing::AssertionSuccess();
}

// The experience box of a finishing blow names the member as it is: a comma or a backslash in the
// name gives the pages and rows of a plain name as wide.
TEST_F(BattleOutcomeTest, TheExperienceBoxShowsANameWithACommaOrABackslashAsItIs) {
  for (const auto& [surname, givenName] : kMarkupNames) {
    SCOPED_TRACE(surname + givenName);
    battle = std::make_unique<scenes::Battle>();
    Member(1).record.SetSurname(surname);
    Member(1).record.SetGivenName(givenName);
    OpenNegotiation(2);
    ASSERT_EQ(Choose(2), 0);
    const int32_t points = 6 + static_cast<int32_t>(NextRawFrom(Random().seed()) % 6);
    ASSERT_EQ(Choose(1), 0);
    for (int frames = 0; battle->actor() && frames < 500; ++frames) Step();
    const auto* box = TopAs<interface::MessageTextBox>();
    ASSERT_NE(box, nullptr);
    interface::MessageTextBox plain;
    plain.Open(test::PlainTwin(surname) + " " + test::PlainTwin(givenName) + SJIS("は") +
               std::to_string(points) + SJIS("ポイントの経験値を獲得！"));
    EXPECT_TRUE(SamePage(*box, plain));
  }
}

// The hints after a boss name members as they are: three pages, one per hint, whatever commas and
// backslashes the names hold, each on the rows of plain names as wide.
TEST_F(BattleOutcomeTest, TheStatHintsShowNamesWithCommasOrBackslashesAsTheyAre) {
  for (const auto& [surname, givenName] : kMarkupNames) {
    SCOPED_TRACE(surname + givenName);
    battle = std::make_unique<scenes::Battle>();
    WinBoss(kFirstStageBoss);
    Step();
    const int32_t start = Random().seed();
    for (size_t n = 0; n < TheRoster().PartySize(); ++n) {
      Member(n).record.SetSurname(test::PlainTwin(surname));
      Member(n).record.SetGivenName(test::PlainTwin(givenName));
    }
    engine::TextWithData hints;
    TheRoster().BuildStatHints(hints);
    interface::MessageTextBox plain;
    plain.Open(hints);
    for (size_t n = 0; n < TheRoster().PartySize(); ++n) {
      Member(n).record.SetSurname(surname);
      Member(n).record.SetGivenName(givenName);
    }
    Random().SetSeed(start);
    ASSERT_EQ(Choose(1), 0);
    const auto* box = TopAs<interface::MessageTextBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pages.size(), 2u) << "three hints, a page each";
    for (int page = 1; page <= 3 && TopAs<interface::MessageTextBox>() == box; ++page) {
      EXPECT_TRUE(SamePage(*box, plain)) << "page " << page;
      ASSERT_EQ(Decide(), 0);
      plain.NextPage();
    }
    EXPECT_EQ(battle->state(), BattleState::End);
  }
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
  const auto* drum = TopAs<interface::DrumWindow>();
  ASSERT_NE(drum, nullptr);
  ASSERT_EQ(Game().monsterKnowledge.size(), 1u);
  const auto [monster, bits] = *Game().monsterKnowledge.begin();
  EXPECT_EQ(drum->monster, monster);
  EXPECT_LT(monster, 25) << "one of dungeon 1's";
  ASSERT_EQ(drum->masks.size(), 1u) << "the present bits wait";
  EXPECT_EQ(drum->masks.front(), bits);
  ASSERT_NE(drum->child, nullptr);
  sounds.clear();
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{SJIS("ドラム停止音")}));
  EXPECT_EQ(Top(), drum);
  EXPECT_TRUE(drum->masks.empty());
  EXPECT_EQ(battle->state(), BattleState::Negotiation);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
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
  const auto* drum = TopAs<interface::DrumWindow>();
  ASSERT_NE(drum, nullptr);
  ASSERT_EQ(Game().monsterKnowledge.count(drum->monster), 1u);
  EXPECT_EQ(Game().monsterKnowledge.at(drum->monster), 0x3FF)
      << "the speed, the one fact not known";

  // Everything known: the filtered reveal finds nobody, the plain one tells a known fact again.
  Game().monsterKnowledge = {{0, 0x3FF}, {1, 0x3FF}};
  battle = std::make_unique<scenes::Battle>();
  OpenNegotiation(1);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 5);
  drum = TopAs<interface::DrumWindow>();
  ASSERT_NE(drum, nullptr);
  ASSERT_FALSE(drum->masks.empty());
  EXPECT_EQ(drum->masks.front(), 0x3FF);

  // No candidate at all: no draw, no drum window.
  LooseText("monsterdata.txt", "900-901,900-901,900-901\r\n//\r\n");
  battle = std::make_unique<scenes::Battle>();
  OpenNegotiation(1);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 3);
  EXPECT_FALSE(Stacked<interface::DrumWindow>());
  const auto* box = TopAs<interface::MessageTextBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->pages.empty());
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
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
  EXPECT_EQ(battle->state(), BattleState::Negotiation);
  EXPECT_EQ(Game().beatenStageBosses, (std::set<int32_t>{kFirstStageBossKey}));
  EXPECT_EQ(Game().bossBits, 1);
  ASSERT_EQ(battle->enemies().size(), 1u);
  ASSERT_EQ(Outcome().negotiationMonster(), battle->enemies().front().get());
  EXPECT_EQ(Outcome().negotiationMonster()->record.currentHp, 1);

  ASSERT_EQ(Game().bossAllies.count(kFirstStageBoss), 0u);
  EXPECT_EQ(Choose(-1), 0) << "up from the first row: the last";
  EXPECT_EQ(Game().bossAllies.count(kFirstStageBoss), 1u);
  EXPECT_EQ(Game().winCounter, 0);
  EXPECT_EQ(battle->state(), BattleState::End);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::StageBossBeaten);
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
  EXPECT_GE(Outcome().rewardItemId(), 33);
  EXPECT_LE(Outcome().rewardItemId(), 36);
  const auto* picker = TopAs<scenes::ItemReceiverPicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->itemId, Outcome().rewardItemId());
  EXPECT_EQ(Choose(0), 0);
  EXPECT_EQ(battle->state(), BattleState::End);

  battle = std::make_unique<scenes::Battle>();
  WinBoss(kFirstStageBoss);
  Step();
  start = Random().seed();
  engine::TextWithData hints;
  TheRoster().BuildStatHints(hints);
  Random().SetSeed(start);
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(DrawsSince(start), 3);
  EXPECT_FALSE(Stacked<interface::DrumWindow>());
  const auto* box = TopAs<interface::MessageTextBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(ShowsText(*box, hints.bytes));
  EXPECT_EQ(box->pages.size(), 2u) << "three hints, a page each";
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::Negotiation);
  EXPECT_EQ(Step(kCancel), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
}

// The final boss has no negotiation: the screen fades to white at 0.0125 a frame and the battle
// ends; nothing drawn, nothing recorded.
TEST_F(BattleOutcomeTest, TheFinalBossEndsInAWhiteFade) {
  ASSERT_TRUE(Floor().EnterDungeon(9, 0));
  WinBoss(Floor().StageBossId());
  start = Random().seed();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::FinalBossBeaten);
  EXPECT_TRUE(Outcome().resultWindows().empty()) << "no negotiation";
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
  ASSERT_EQ(battle->kind(), BattleKind::Star);
  RunIntro();
  MarkWon();
  Member(2).record.hp = 0;
  for (size_t i = 0; i < 4; ++i) Member(i).record.experienceToNext = 0;
  start = Random().seed();
  const int32_t points = 20 + static_cast<int32_t>(NextRawFrom(start) % 16);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(DrawsSince(start), 1);
  EXPECT_EQ(battle->state(), BattleState::StarExperience);
  const auto* box = TopAs<interface::MessageTextBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(ShowsText(
      *box, SJIS("パーティは") + std::to_string(points) + SJIS("ポイントの経験値を獲得！")));
  for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(Member(i).record.experienceToNext, points) << i;
  EXPECT_EQ(Member(2).record.experienceToNext, 0) << "a fallen member gains nothing";

  // A decide that is no new press of a key (the window's pressed state alone) does not close it.
  EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::StarExperience);
  EXPECT_EQ(Tap(), 0);
  std::vector<int32_t> order;
  // Bounded: a member whose level-up kept its experience would be shown again and again.
  for (int shown = 0; shown < 8 && battle->state() == BattleState::LevelUp; ++shown) {
    const auto* window = TopAs<scenes::LevelUpWindow>();
    ASSERT_NE(window, nullptr);
    order.push_back(window->record.id);
    for (int press = 0; press < 7; ++press) ASSERT_EQ(Decide(), 0);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(battle->state(), BattleState::End);

  sounds.clear();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::StarModeBanner);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 10, 2}));
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::BannerWait);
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
    In().SetKind(BattleKind::Star);
    In().SetFormation(c.formation);
    In().SetStar(c.star);
    In().SetLuckyStar(c.lucky);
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
  In().SetKind(BattleKind::Normal);
  In().SetFormation(50);
  Out().SetState(BattleState::End);
  Game().starRecord = kChance;
  EXPECT_EQ(Step(), scenes::kBattleOver);
  EXPECT_EQ(Game().starRecord, kChance);
}

// On an outcome of its own, with windows of the test's own in their slots.
TEST_F(BattleOutcomeTest, AReplacedResultWindowLeavesTheResultStack) {
  auto levelUp = std::make_unique<scenes::LevelUpWindow>();
  scenes::LevelUpWindow* old = levelUp.get();
  auto box = std::make_unique<interface::MessageTextBox>();
  NoFight fight;
  scenes::BattleOutcome outcome(fight);
  test::BattleOutcomePeer(outcome).SetResultWindows({old, box.get(), old});
  outcome.ReplaceResultWindow(levelUp, std::make_unique<scenes::LevelUpWindow>());
  EXPECT_EQ(outcome.resultWindows(), (std::deque<interface::Window*>{box.get()}));
  ASSERT_NE(levelUp.get(), nullptr);
  test::BattleOutcomePeer(outcome).SetResultWindows({box.get(), levelUp.get()});
  outcome.Draw();  // the top one, alive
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
  interface::Window* menu = Top();
  CodeWindow window;
  Out().SetRewardItem(9);  // a sword
  for (int code : {0, 6, 7, 12, 15, 19, 24, 30, -2, 100}) {
    SCOPED_TRACE(code);
    Out().SetResultWindows({menu, &window});
    Out().SetState(BattleState::Negotiation);
    window.code = code;
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(battle->state(), BattleState::Negotiation);
    EXPECT_EQ(Outcome().resultWindows().size(), 2u);
  }
  for (size_t members : {4u, 3u, 2u, 1u}) {
    KeepMembers(members);
    for (int code = 1; code <= 5; ++code) {
      SCOPED_TRACE(testing::Message() << members << " members, code " << code);
      for (const auto& m : TheClub().party()) m->record.swordItem = 1;
      Out().SetResultWindows({&window});
      Out().SetState(BattleState::Negotiation);
      window.code = code;
      EXPECT_EQ(Step(), 0);
      EXPECT_EQ(battle->state(), BattleState::End);
      for (size_t i = 0; i < members; ++i) {
        EXPECT_EQ(Member(i).record.swordItem, i + 1 == static_cast<size_t>(code) ? 9 : 1) << i;
      }
    }
  }
  window.code = -1;
  Out().SetResultWindows({&window});
  Out().SetState(BattleState::Negotiation);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
  // An empty stack ends the negotiation too.
  Out().SetResultWindows({});
  Out().SetState(BattleState::Negotiation);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
}

// A won battle with nobody to negotiate and no level pending simply ends; one with a level
// pending shows it first.
TEST_F(BattleOutcomeTest, WithoutNegotiationTheLevelUpsStillFollow) {
  WinFormation(50);
  Member(3).record.experienceToNext = 20;
  SeedWhere([] { return Next600() != 7 && Below(9) != 4; });
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(battle->state(), BattleState::LevelUp);
  const auto* window = TopAs<scenes::LevelUpWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->record.id, 4);
  for (int press = 0; press < 7; ++press) EXPECT_EQ(Decide(), 0);
  EXPECT_EQ(battle->state(), BattleState::End);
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
  while (battle->state() == BattleState::FinishingBlow && frames++ < 500) Step(kDecide);
  std::vector<int32_t> order;
  while (battle->state() == BattleState::LevelUp && frames++ < 1000) {
    const auto* window = TopAs<scenes::LevelUpWindow>();
    ASSERT_NE(window, nullptr);
    if (order.empty() || order.back() != window->record.id) order.push_back(window->record.id);
    Decide();
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1}));
  EXPECT_EQ(Member(0).record.level, 1 + kMost / 17);
  EXPECT_EQ(Member(0).record.experienceToNext, kMost % 17);
  EXPECT_EQ(StepToEnd(), scenes::kBattleOver);
}

}  // namespace
