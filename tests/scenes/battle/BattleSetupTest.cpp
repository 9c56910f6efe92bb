/*
 * Checks how each kind of battle is set up: formation, star-mode, star, event-star and boss
 * battles. Most tests pin the game's generator to a seed, start a battle, and compare the
 * generator's seed afterwards with SeedAfter of the start seed and a count, which proves exactly
 * how many draws the set-up took. They then check the entrance styles and delays of the spawning
 * monsters, the intro items, the music key and the backdrops. Many tests then play the intro or
 * some frames to see where monsters stand, when effects play and how the battle ends. Case tables
 * build a fresh Battle for every case, so nothing from one case carries into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/SoundSystem.h"
#include "interface/effects/ScreenFades.h"
#include "interface/effects/ShootingStarEffect.h"
#include "interface/effects/TimingEffects.h"
#include "platform/Clock.h"
#include "platform/Report.h"
#include "scenes/battle/BattleFixture.h"

namespace {

using scenes::BattleIntroItem;
using scenes::BattleKind;
using scenes::BattleState;
using scenes::EntranceStyle;
using scenes::StarSize;
using Item = scenes::BattleIntroItem;
using Style = scenes::EntranceStyle;

// One draw of the game's generator, as the set-ups take them.
int32_t B(int32_t n) { return engine::RandomGenerator::Instance()->NextBelow(n); }

// Adds two readers over the monsters still entering, listed in spawn order; both lists go empty
// once every monster has joined the fight.
class BattleSetupTest : public test::BattleTest {
 protected:
  // One entrance style per spawning monster, in the order they spawn, so index i lines up with
  // Delays()[i].
  std::vector<Style> Styles() const {
    std::vector<Style> styles;
    for (scenes::Enemy* enemy : battle->spawningEnemies()) styles.push_back(enemy->entranceStyle);
    return styles;
  }
  // One entrance delay per spawning monster, in frames; formation battles stagger them by 21 and
  // star-mode battles use 0 for every monster.
  std::vector<int32_t> Delays() const {
    std::vector<int32_t> delays;
    for (scenes::Enemy* enemy : battle->spawningEnemies()) delays.push_back(enemy->entranceDelay);
    return delays;
  }
};

// Seed 4242, formation 50: styles 4, 2 and 4 (the first two differ, so the third is a free draw),
// then monsters 3, 3 and 4 of the floor's 1 to 4; six draws in all.
TEST_F(BattleSetupTest, AFormationBattleOfThreeStylesOnAFixedSeed) {
  battle->StartNormalBattle(50);
  EXPECT_EQ(battle->kind(), BattleKind::Normal);
  EXPECT_EQ(battle->formation(), 50);
  EXPECT_EQ(battle->state(), BattleState::Intro);
  EXPECT_FALSE(battle->ambush());
  EXPECT_FALSE(battle->monstersLeave());
  EXPECT_EQ(Random().seed(), SeedAfter(kBattleSeed, 6));
  EXPECT_EQ(SpawningNumbers(), (std::vector<int32_t>{3, 3, 4}));
  EXPECT_EQ(Styles(),
            (std::vector<Style>{Style::WithThunder, Style::FromGround, Style::WithThunder}));
  // Each monster waits 21 frames longer than the one before it: 0 × 21, 1 × 21, 2 × 21.
  EXPECT_EQ(Delays(), (std::vector<int32_t>{0, 21, 42}));
  ASSERT_EQ(battle->enemies().size(), 3u);
  // The owning list and the spawning list hold the same monsters in the same order; the spawning
  // list only borrows them.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(battle->enemies()[i].get(), battle->spawningEnemies()[i]);
  // No monster fights until it has finished its entrance.
  EXPECT_TRUE(battle->activeEnemies().empty());
  EXPECT_EQ(Intro(), (std::vector<Item>{Item::FightBanner}));
  EXPECT_EQ(MusicKey(), "戦闘");
  // This is an ASSERT so the test stops before front() is read on an empty list.
  ASSERT_EQ(Backdrops(), (std::vector<std::string>{"1.png"}));
  EXPECT_EQ(battle->backdrops().front()->pack, "bg.qvt");
  EXPECT_EQ(battle->backdrops().front()->position.x, 320.0f);
  EXPECT_EQ(battle->backdrops().front()->position.y, 240.0f);
  EXPECT_TRUE(battle->decided());
  EXPECT_FALSE(battle->autoBattle());
  ASSERT_NE(battle->statusPanel(), nullptr);
  // The status panel already has content here because the set-up opened it while lining up the
  // party.
  EXPECT_NE(battle->statusPanel()->content, nullptr) << "opened";
  // Members stand in one column at x 544, spaced 64 apart from y 112, so member 3 is at 112 + 3 ×
  // 64 = 304. Each member's home is its starting place, and no walk has begun yet.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const scenes::PartyMember& m = Member(i);
    EXPECT_EQ(m.position.x, 544.0f);
    EXPECT_EQ(m.position.y, 112.0f + 64.0f * static_cast<float>(i));
    EXPECT_EQ(m.home.x, m.position.x);
    EXPECT_EQ(m.home.y, m.position.y);
    EXPECT_EQ(m.walkCounter, 0);
    EXPECT_EQ(m.facing, 0);
  }

  // Each monster arrives at its place, the bottom of its picture on the ground line; they join
  // the fight in the order they arrive, the two with thunder first.
  RunIntro();
  EXPECT_EQ(battle->state(), BattleState::Turns);
  ASSERT_EQ(battle->activeEnemies().size(), 3u);
  // Monsters join in the order they arrive, not the order they spawned: 0, 2, 1, because the two
  // thunder entrances finish first.
  EXPECT_EQ(battle->activeEnemies()[0], battle->enemies()[0].get());
  EXPECT_EQ(battle->activeEnemies()[1], battle->enemies()[2].get());
  EXPECT_EQ(battle->activeEnemies()[2], battle->enemies()[1].get());
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const scenes::Enemy& enemy = *battle->enemies()[i];
    // The places run across at x 80, 240 and 400. A monster's centre plus half its picture's
    // height puts the bottom of the picture on y 300.
    EXPECT_EQ(enemy.position.x, 80.0f + 160.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(enemy.position.y + static_cast<float>(enemy.imageBox().Height()) / 2.0f,
                    300.0f);
  }
}

// Each case spells out the draws its set-up takes, in order; the seed is the first that gives
// them. After them come the three monster draws, and for formation 7 the music draw.
struct StyleCase {
  const char* what;
  int32_t formation;
  // Takes the set-up's draws in order with B and returns whether each came out as the case needs.
  // Because && stops at the first miss, a seed that fails is simply passed over.
  std::function<bool()> draws;
  int drawCount;  // all of them, monsters and music included
  // Cases write this as 0 or 1.
  bool ambush;
  std::vector<Style> styles;
  std::vector<Item> intro;
  // The key of the music the set-up chooses.
  const char* music;
};

// clang-format off
std::vector<StyleCase> NormalCases() {
  // From the cases: in formations 0, 12, 96 and 24 the first B(100) is the ambush draw (below 10
  // ambushes) and the second picks one style from the first table. Formations 3, 4 and 7 use the
  // second table, and 3 and 4 add a B(2) flash draw. Formation 7 also draws B(100) for lightning
  // (14 gives it, 15 does not) and B(7) for the music after the monsters. Formations 5, 50 and 119
  // draw three styles and no ambush.
  return {
      {"0: ambush, thunder", 0, [] { return B(100) < 10 && B(100) <= 4; }, 5, 1,
       {Style::WithThunder, Style::WithThunder, Style::WithThunder}, {Item::ReachBanner}, "戦闘"},
      {"0: no ambush at 10, fire", 0, [] { return B(100) == 10 && B(100) == 5; }, 5, 0,
       {Style::WithFire, Style::WithFire, Style::WithFire}, {Item::ReachBanner}, "戦闘"},
      {"12: ground", 12, [] { return B(100) >= 10 && B(100) == 34; }, 5, 0,
       {Style::FromGround, Style::FromGround, Style::FromGround}, {Item::ReachBanner}, "戦闘"},
      {"96: above", 96, [] { return B(100) >= 10 && B(100) == 35; }, 5, 0,
       {Style::FromAbove, Style::FromAbove, Style::FromAbove}, {Item::ReachBanner}, "戦闘"},
      {"24: left", 24, [] { return B(100) >= 10 && B(100) == 60; }, 5, 0,
       {Style::FromLeft, Style::FromLeft, Style::FromLeft}, {Item::ReachBanner}, "戦闘"},
      {"4: ambush at 9, left, flash", 4, [] { return B(100) == 9 && B(100) <= 4 && B(2) == 1; }, 6,
       1, {Style::FromLeft, Style::FromLeft, Style::FromLeft}, {Item::ReachBanner, Item::StarFlash},
       "戦闘"},
      {"3: ambush at 29, thunder, no flash", 3,
       [] { return B(100) == 29 && B(100) >= 60 && B(2) == 0; }, 6, 1,
       {Style::WithThunder, Style::WithThunder, Style::WithThunder}, {Item::ReachBanner}, "戦闘"},
      {"3: no ambush at 30, above", 3, [] { return B(100) == 30 && B(100) == 14 && B(2) == 0; }, 6,
       0, {Style::FromAbove, Style::FromAbove, Style::FromAbove}, {Item::ReachBanner}, "戦闘"},
      {"7: lightning at 14, star music", 7,
       [] {
         // Lightning skips the style and flash draws but still queues the star flash. The draw
         // count is 6: ambush, lightning, three monsters and music.
         if (B(100) < 30 || B(100) != 14) return false;
         B(4), B(4), B(4);
         return B(7) == 0;
       },
       6, 0, {Style::WithBlueLightning, Style::WithBlueLightning, Style::WithBlueLightning},
       {Item::ReachBanner, Item::StarFlash}, "戦闘・スター"},
      {"7: no lightning at 15, fire, flash", 7,
       [] {
         // With no lightning, the draws come in this order: ambush, lightning, style 40 (fire in
         // the second table), flash, three monsters, music. That is 8 draws in all.
         if (B(100) < 30 || B(100) != 15 || B(100) != 40 || B(2) != 1) return false;
         B(4), B(4), B(4);
         return B(7) == 3;
       },
       8, 0, {Style::WithFire, Style::WithFire, Style::WithFire},
       {Item::ReachBanner, Item::StarFlash}, "戦闘"},
      {"5: three styles, no ambush draw", 5, [] { return B(5) == 0 && B(5) == 1 && B(5) == 1; },
       6, 0, {Style::FromLeft, Style::FromAbove, Style::FromAbove}, {Item::FightBanner}, "戦闘"},
      {"50: two alike, the third from the others", 50,
       [] { return B(5) == 2 && B(5) == 2 && B(4) == 2; }, 6, 0,
       {Style::FromGround, Style::FromGround, Style::WithFire}, {Item::FightBanner}, "戦闘"},
      {"119: two alike at 4, the third the last other", 119,
       [] { return B(5) == 4 && B(5) == 4 && B(4) == 3; }, 6, 0,
       {Style::WithThunder, Style::WithThunder, Style::WithFire}, {Item::FightBanner}, "戦闘"},
  };
}
// clang-format on

TEST_F(BattleSetupTest, NormalFormationsDrawTheirAmbushStylesAndFlash) {
  // Style indices of B(5), read off these cases: 0 left, 1 above, 2 ground, 3 fire, 4 thunder.
  // When the first two are equal, B(4) indexes the four styles left after removing that one. For
  // example, 2, 2 leaves left, above, fire, thunder, so 2 gives fire.
  for (const StyleCase& c : NormalCases()) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    // The battle starts from whatever seed SeedWhere found, so the draw count below is measured
    // from that seed.
    const int32_t seed = SeedWhere(c.draws);
    battle->StartNormalBattle(c.formation);
    EXPECT_EQ(battle->formation(), c.formation);
    EXPECT_EQ(battle->ambush(), c.ambush);
    EXPECT_EQ(Styles(), c.styles);
    EXPECT_EQ(Intro(), c.intro);
    EXPECT_EQ(MusicKey(), c.music);
    EXPECT_EQ(Delays(), (std::vector<int32_t>{0, 21, 42}));
    EXPECT_FALSE(battle->monstersLeave());
    EXPECT_EQ(Random().seed(), SeedAfter(seed, c.drawCount));
  }
}

// clang-format off
std::vector<StyleCase> StarModeCases() {
  // Star mode takes no ambush draw, so the first B(100) picks the style directly; only formation 4
  // keeps its flash draw. Formation 7's first draw is for lightning (0 gives it), and there B(7)
  // == 1 keeps the plain music.
  return {
      {"0: no ambush draw, one style", 0, [] { return B(100) == 0; }, 4, 0,
       {Style::WithThunder, Style::WithThunder, Style::WithThunder}, {Item::ReachBanner}, "戦闘"},
      {"12: one style", 12, [] { return B(100) == 99; }, 4, 0,
       {Style::FromLeft, Style::FromLeft, Style::FromLeft}, {Item::ReachBanner}, "戦闘"},
      {"3: second table, no flash draw", 3, [] { return B(100) == 20; }, 4, 0,
       {Style::FromGround, Style::FromGround, Style::FromGround}, {Item::ReachBanner}, "戦闘"},
      {"4: second table with its flash", 4, [] { return B(100) == 5 && B(2) == 1; }, 5, 0,
       {Style::FromAbove, Style::FromAbove, Style::FromAbove}, {Item::ReachBanner, Item::StarFlash},
       "戦闘"},
      {"7: lightning", 7,
       [] {
         if (B(100) != 0) return false;
         B(4), B(4), B(4);
         return B(7) == 1;
       },
       5, 0, {Style::WithBlueLightning, Style::WithBlueLightning, Style::WithBlueLightning},
       {Item::ReachBanner, Item::StarFlash}, "戦闘"},
      {"24: three styles in star mode", 24, [] { return B(5) == 3 && B(5) == 0 && B(5) == 3; }, 6,
       0, {Style::WithFire, Style::FromLeft, Style::WithFire}, {Item::Wait}, "戦闘"},
  };
}
// clang-format on

TEST_F(BattleSetupTest, StarModeFormationsEnterTogetherWithoutAnAmbush) {
  for (const StyleCase& c : StarModeCases()) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    const int32_t seed = SeedWhere(c.draws);
    // Every case here expects the kind to be Normal, no ambush, and all delays 0, so the monsters
    // enter together.
    battle->StartStarModeBattle(c.formation);
    EXPECT_EQ(battle->kind(), BattleKind::Normal);
    EXPECT_FALSE(battle->ambush());
    EXPECT_EQ(Styles(), c.styles);
    EXPECT_EQ(Intro(), c.intro);
    EXPECT_EQ(MusicKey(), c.music);
    EXPECT_EQ(Delays(), (std::vector<int32_t>{0, 0, 0}));
    // Only the three-style formation queues a Wait first, and only then do the monsters leave
    // unbeaten.
    EXPECT_EQ(battle->monstersLeave(), c.intro.front() == Item::Wait);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, c.drawCount));
  }
}

TEST_F(BattleSetupTest, StarRushPlaysTheStarMusicWithoutADraw) {
  Game().starRecord.mode = static_cast<int32_t>(data::StarMode::StarRush);
  // The draws are lightning plus three monsters, 4 in all; star rush skips the B(7) music draw yet
  // still picks the star music.
  const int32_t seed = SeedWhere([] { return Below(100) == 0; });  // lightning for formation 7
  battle->StartStarModeBattle(7);
  EXPECT_EQ(MusicKey(), "戦闘・スター");
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 4));
}

// The set-up's draws with three styles can never give three equal ones.
TEST_F(BattleSetupTest, ThreeStylesAreNeverAllTheSame) {
  int twoAlike = 0;
  // 600 seeds of formation 50; the set-up's own draws decide the styles.
  for (int32_t seed = 1; seed <= 600; ++seed) {
    battle = std::make_unique<scenes::Battle>();
    Random().SetSeed(seed);
    battle->StartNormalBattle(50);
    const std::vector<Style> styles = Styles();
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_FALSE(styles[0] == styles[1] && styles[1] == styles[2]) << seed;
    // When the first two styles agree, the third comes from the four others, so all three can
    // never match.
    twoAlike += styles[0] == styles[1];
  }
  // About 600 / 5 = 120 seeds are expected to agree, so 60 leaves a wide margin.
  EXPECT_GT(twoAlike, 60) << "the first two agree a fifth of the time";
}

// Dungeon 1, stage 5: formation 3 turns into 7 when its own draw is below 40, in both kinds of
// formation battle; no other formation, and no other stage, draws for it.
TEST_F(BattleSetupTest, TheFifthStageOfTheFirstDungeonTurnsFormationThreeIntoSeven) {
  struct Case {
    const char* what;
    int32_t stage;
    int32_t formation;
    bool starMode;
    std::function<bool()> draws;
    int32_t becomes;
    // Counts follow the order named in the comment below: the turn draw first, then the ambush and
    // the rest.
    int drawCount;
  };
  // 39: then the ambush, no lightning at 50, the style, the flash, the monsters and the music.
  const Case cases[] = {
      {"39 turns it", 5, 3, false,
       [] { return Below(100) == 39 && (Below(100), true) && Below(100) == 50; }, 7, 9},
      {"40 keeps it", 5, 3, false, [] { return Below(100) == 40; }, 3, 7},
      {"star mode too", 5, 3, true, [] { return Below(100) == 0 && Below(100) == 20; }, 7, 8},
      {"formation 4 draws nothing for it", 5, 4, false, [] { return true; }, 4, 6},
      {"stage 4 draws nothing for it", 4, 3, false, [] { return true; }, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    // The stage is set before the seed search so the set-up sees it.
    Floor().stage = c.stage;
    const int32_t seed = SeedWhere(c.draws);
    if (c.starMode) {
      battle->StartStarModeBattle(c.formation);
    } else {
      battle->StartNormalBattle(c.formation);
    }
    EXPECT_EQ(battle->formation(), c.becomes);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, c.drawCount));
  }
}

TEST_F(BattleSetupTest, StarBattlesSpawnThePlainTheSmallOrTheBigStar) {
  // Dungeon 1, stage 1: star record 264 (monster 265); the big star's spawn id is 499.
  struct Case {
    const char* what;
    int32_t formation;
    bool lucky;
    std::function<bool()> draws;
    int drawCount;
    int32_t spawnId;
    StarSize star;
    int32_t formationAfter;
  };
  const Case cases[] = {
      {"formation 7, 79: big", 7, false, [] { return Below(100) == 79; }, 1, 499, StarSize::Big, 7},
      {"formation 7, 80: small", 7, false, [] { return Below(100) == 80; }, 1, 264, StarSize::Small,
       7},
      {"formation 3: plain, no draw", 3, false, [] { return true; }, 0, 264, StarSize::None, 3},
      {"lucky: big, formation 7", 3, true, [] { return true; }, 0, 499, StarSize::Big, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    In().SetFormation(c.formation);
    In().SetLuckyStar(c.lucky);
    // An ambush and an intro item are set up first to show that the star set-up clears both.
    In().SetAmbush(true);
    In().QueueIntroItem(Item::FightBanner);
    const int32_t seed = SeedWhere(c.draws);
    battle->StartStarBattle();
    EXPECT_EQ(Random().seed(), SeedAfter(seed, c.drawCount));
    EXPECT_EQ(battle->kind(), BattleKind::Star);
    EXPECT_EQ(battle->state(), BattleState::Intro);
    EXPECT_EQ(battle->formation(), c.formationAfter);
    EXPECT_EQ(battle->star(), c.star);
    EXPECT_FALSE(battle->ambush());
    EXPECT_TRUE(Intro().empty());
    ASSERT_EQ(battle->spawningEnemies().size(), 1u);
    const scenes::Enemy& star = *battle->spawningEnemies().front();
    EXPECT_EQ(star.enemyKind, scenes::EnemyKind::Star);
    EXPECT_EQ(star.spawnId, c.spawnId);
    // The record number is 265 whichever spawn id was used.
    EXPECT_EQ(star.record.number, 265);
    EXPECT_EQ(star.entranceStyle, Style::Descending);
    EXPECT_EQ(star.entranceDelay, 0);
    EXPECT_EQ(battle->enemies().size(), 1u);
    EXPECT_EQ(MusicKey(), "戦闘・スター");
    EXPECT_EQ(Backdrops(), (std::vector<std::string>{"star.png"}));
  }
  // The star lands where the lone monsters stand.
  RunIntro();
  ASSERT_EQ(battle->activeEnemies().size(), 1u);
  EXPECT_EQ(battle->activeEnemies().front()->position.x, 240.0f);
}

// A star battle after a won formation battle keeps its party, effects and backdrop.
TEST_F(BattleSetupTest, TheStarBattleFollowsOnTheSameBattle) {
  battle->StartNormalBattle(3);
  RunIntro();
  // Every active monster is knocked to zero HP, and ClearTheField ends the fight, before the star
  // battle starts on the same Battle.
  for (scenes::Enemy* enemy : battle->activeEnemies()) enemy->record.currentHp = 0;
  In().ClearTheField();
  Member(0).position = {500.0f, 100.0f};
  battle->StartStarBattle();
  // The star backdrop is added after the formation's, not instead of it.
  EXPECT_EQ(Backdrops(), (std::vector<std::string>{"1.png", "star.png"}));
  EXPECT_EQ(Member(0).position.x, 500.0f) << "not lined up again";
  EXPECT_EQ(battle->formation(), 3);
  // The formation's monsters are replaced by the single star.
  ASSERT_EQ(battle->enemies().size(), 1u);
}

// An effect that tells when it is deleted and never ends by itself.
class MarkerEffect : public interface::Effect {
 public:
  explicit MarkerEffect(bool* deleted) : deleted_(deleted) {}
  // The flag must outlive the effect, because this destructor writes through the pointer.
  ~MarkerEffect() override { *deleted_ = true; }
  int Update() override { return 0; }
  void Draw() override {}

 private:
  bool* deleted_;
};

// Every set-up that lines the party up starts from an empty effect manager, running and waiting
// effects alike; the star battle that follows a won fight leaves them running.
TEST_F(BattleSetupTest, TheLineUpEmptiesTheEffectsAndTheStarBattleKeepsThem) {
  struct Case {
    const char* what;
    std::function<void(scenes::Battle&)> start;
    bool kept;
  };
  const Case cases[] = {
      {"normal", [](scenes::Battle& b) { b.StartNormalBattle(50); }, false},
      {"star mode", [](scenes::Battle& b) { b.StartStarModeBattle(50); }, false},
      {"boss", [](scenes::Battle& b) { b.StartBossBattle(343); }, false},
      {"event star", [](scenes::Battle& b) { b.StartEventStarBattle(); }, false},
      {"star after a won fight", [](scenes::Battle& b) { b.StartStarBattle(); }, true},
  };
  interface::EffectManager& effects = *interface::EffectManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    // Starts every case from an empty manager, then puts in one running effect (Add) and one
    // waiting effect (Queue).
    effects.Clear();
    bool runningGone = false;
    bool waitingGone = false;
    effects.Add(std::make_unique<MarkerEffect>(&runningGone));
    effects.Queue(std::make_unique<MarkerEffect>(&waitingGone));
    c.start(*battle);
    EXPECT_EQ(runningGone, !c.kept);
    EXPECT_EQ(waitingGone, !c.kept);
    // In the kept case the queued effect is still waiting, not promoted.
    EXPECT_EQ(effects.QueuedCount(), c.kept ? 1u : 0u);
    effects.Clear();  // before the flags go
  }
}

TEST_F(BattleSetupTest, ABossBattleSpawnsOneBossWithItsBannerMusicAndBackdrop) {
  battle->StartBossBattle(343);
  // The boss set-up takes no draw, so the seed is the fixture's starting one.
  EXPECT_EQ(Random().seed(), kBattleSeed) << "no draw";
  EXPECT_EQ(battle->kind(), BattleKind::Boss);
  EXPECT_EQ(battle->formation(), 0);
  ASSERT_EQ(battle->spawningEnemies().size(), 1u);
  const scenes::Enemy& boss = *battle->spawningEnemies().front();
  EXPECT_EQ(boss.enemyKind, scenes::EnemyKind::Boss);
  // Record number 344 for id 343: the book number is the id plus one, as the missing boss 5000
  // reported as 5001 also shows.
  EXPECT_EQ(boss.record.number, 344);
  EXPECT_EQ(boss.record.name, SJIS("フォロンメルゥ"));
  EXPECT_EQ(boss.entranceStyle, Style::Descending);
  // The boss stands at x 240, the same place the lone star takes.
  EXPECT_EQ(boss.position.x, 240.0f);
  EXPECT_EQ(battle->enemies().size(), 1u);
  EXPECT_EQ(Intro(), (std::vector<Item>{Item::FightBanner}));
  EXPECT_EQ(MusicKey(), "戦闘・ボス");
  EXPECT_EQ(Backdrops(), (std::vector<std::string>{"boss.png"}));
  EXPECT_TRUE(battle->decided());

  RunIntro();
  ASSERT_EQ(battle->activeEnemies().size(), 1u);
  EXPECT_FLOAT_EQ(
      battle->activeEnemies().front()->position.y +
          static_cast<float>(battle->activeEnemies().front()->imageBox().Height()) / 2.0f,
      300.0f);

  battle = std::make_unique<scenes::Battle>();
  // In dungeon 9, boss 385 gets a backdrop of its own.
  Floor().dungeon = 9;
  battle->StartBossBattle(385);
  EXPECT_EQ(Backdrops(), (std::vector<std::string>{"rusanchiman.png"}));
}

TEST_F(BattleSetupTest, TheEventStarBattleDrawsItsFormationThenTheStar) {
  struct Case {
    const char* what;
    bool lucky;
    std::function<bool()> draws;
    int drawCount;
    int32_t formation;
    StarSize star;
  };
  const Case cases[] = {
      {"1: formation 7, then 80: small", false, [] { return Below(2) == 1 && Below(100) == 80; }, 2,
       7, StarSize::Small},
      {"0: formation 3, plain", false, [] { return Below(2) == 0; }, 1, 3, StarSize::None},
      {"lucky: 7 whatever the draw, big", true, [] { return Below(2) == 0; }, 1, 7, StarSize::Big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    In().SetLuckyStar(c.lucky);
    const int32_t seed = SeedWhere(c.draws);
    battle->StartEventStarBattle();
    EXPECT_EQ(Random().seed(), SeedAfter(seed, c.drawCount));
    EXPECT_EQ(battle->kind(), BattleKind::Star);
    EXPECT_EQ(battle->formation(), c.formation);
    EXPECT_EQ(battle->star(), c.star);
    EXPECT_FALSE(battle->ambush());
    EXPECT_EQ(Backdrops(), (std::vector<std::string>{"star.png"}));
    // Unlike StartStarBattle, the event star battle lines the party up and opens the panel.
    EXPECT_NE(battle->statusPanel(), nullptr) << "lined up";
  }
}

TEST_F(BattleSetupTest, BackdropsByCode) {
  const std::pair<int32_t, const char*> cases[] = {
      {1, "1.png"},      {5, "5.png"},      {9, "9.png"},
      {100, "boss.png"}, {200, "star.png"}, {300, "rusanchiman.png"},
      {0, ""},           {10, ""},          {-1, ""}};
  // Every code adds one backdrop, including 0, 10 and -1, whose image name is left empty.
  for (const auto& [code, image] : cases) battle->AddBackground(code);
  ASSERT_EQ(battle->backdrops().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(battle->backdrops()[i]->image, cases[i].second) << cases[i].first;
  }
}

// The banner, and the star flash behind it nine frames later; the flash empties the queue and
// lets the frame timer start again from now, and an item after it would play on the next frame.
TEST_F(BattleSetupTest, TheIntroPlaysItsBannerThenTheStarFlashNineFramesApart) {
  // Formation 4: ambush (below 10), style 0, and flash 1, so the intro holds the reach banner
  // followed by the star flash.
  SeedWhere([] { return Below(100) < 10 && Below(100) == 0 && Below(2) == 1; });
  battle->StartNormalBattle(4);
  ASSERT_EQ(Intro(), (std::vector<Item>{Item::ReachBanner, Item::StarFlash}));
  // Runs until every monster has entered; the intro items have not started yet.
  ASSERT_GT(RunUntil([this] { return battle->spawningEnemies().empty(); }), 0);
  interface::EffectManager& effects = *interface::EffectManager::Instance();
  const size_t before = effects.ActiveCount();
  // The first frame plays the banner: one more active effect, and its sound is loaded.
  Frame();
  EXPECT_EQ(Intro(), (std::vector<Item>{Item::StarFlash}));
  EXPECT_EQ(effects.ActiveCount(), before + 1) << "the banner";
  EXPECT_NE(engine::SoundSystem::Instance()->FindEffect(SJIS("リーチ.ogg")), nullptr);
  // Frames two to nine after the banner; the flash is still queued after them.
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(Intro().size(), 1u) << "not yet on the eighth frame";
  // The clock is given a distinct value so the frame timer's restart can be seen.
  clock.Set(7777);
  Frame();
  EXPECT_TRUE(Intro().empty());
  EXPECT_EQ(engine::FrameTimer::Instance()->value, 7777u);
  EXPECT_GE(effects.ActiveCount(), 65u) << "the flash and 64 shooting stars";
  // A Wait queued after the flash has no count left, so it clears on the next frame.
  In().QueueIntroItem(Item::Wait);
  Frame();
  EXPECT_TRUE(Intro().empty()) << "no count left to wait out";
  Frame();
  EXPECT_EQ(battle->state(), BattleState::AwaitingInput) << "the ambush";
}

// The fight banner stands where the position table puts "fight!.png" (320, 200); the reach
// banner, which the table lacks, in the middle of the screen.
TEST_F(BattleSetupTest, TheBannersStandWhereThePositionTableSays) {
  struct Case {
    int32_t formation;
    std::function<bool()> draws;
    float centreY;
  };
  // Formation 50 with styles 0 then 1 (they differ) gets the fight banner. Formation 24 with no
  // ambush gets the reach banner.
  const Case cases[] = {{50, [] { return Below(5) == 0 && Below(5) == 1; }, 200.0f},
                        {24, [] { return Below(100) >= 10; }, 240.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formation);
    battle = std::make_unique<scenes::Battle>();
    SeedWhere(c.draws);
    battle->StartNormalBattle(c.formation);
    ASSERT_GT(RunUntil([this] { return battle->spawningEnemies().empty(); }), 0);
    // Clears the effects so that the only one left after this update is the banner.
    interface::EffectManager::Instance()->Clear();
    battle->Update();
    EXPECT_TRUE(Intro().empty());
    ASSERT_EQ(interface::EffectManager::Instance()->ActiveCount(), 1u);
    interface::EffectManager::Instance()->DrawAll();
    bool found = false;
    for (const test::QueuedQuad& quad : RenderQuads()) {
      // Corner 0 is the top-left corner and corner 3 the bottom-right. A 256 × 64 banner centred
      // at x 320 spans 192 to 448 across and the centre ±32 up and down.
      found = found || (quad.corners[0].x == 192.0f && quad.corners[0].y == c.centreY - 32.0f &&
                        quad.corners[3].x == 448.0f && quad.corners[3].y == c.centreY + 32.0f);
    }
    EXPECT_TRUE(found) << "a 256 x 64 banner centred on (320, " << c.centreY << ")";
  }
}

// A star-mode formation of three styles shows its monsters entering, then they leave the screen
// unbeaten: no fight, no vanishing, the battle won once the two 16-frame waits are over and not
// counted as fought; the party is refilled all the same.
TEST_F(BattleSetupTest, AStarModeBattleOfThreeStylesIsWonWithoutAFight) {
  // Styles 1 then 2 differ, so the third style is a free draw and the formation enters with three
  // styles, which makes its monsters leave.
  SeedWhere([] { return B(5) == 1 && B(5) == 2; });
  battle->StartStarModeBattle(50);
  ASSERT_TRUE(battle->monstersLeave());
  // HP is lowered so the refill at the end can be seen.
  Member(0).record.hp = 5;
  ASSERT_GT(RunUntil([this] { return battle->spawningEnemies().empty(); }), 0);
  EXPECT_EQ(battle->activeEnemies().size(), 3u);
  int frames = 0;
  int result = 0;
  while (result == 0 && frames < 200) {
    result = Frame();
    ++frames;
    // While the monsters are off screen the battle still owns them, even though none is fighting.
    if (battle->state() == BattleState::Intro && battle->activeEnemies().empty()) {
      EXPECT_EQ(battle->enemies().size(), 3u) << "still owned";
    }
  }
  EXPECT_EQ(result, scenes::kBattleOver);
  // The first wait plays on the first frame, the monsters go on the second, the second wait plays
  // on the third; each holds the count up for 17 updates, so the win comes on frame 3 + 17.
  EXPECT_EQ(frames, 20);
  // Leaving counts as a win but not as a fight: no kills and no battles fought, yet HP is
  // refilled.
  EXPECT_TRUE(Game().killCounts.empty());
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Member(i).record.battlesFought, 0) << i;
  EXPECT_EQ(Member(0).record.hp, Member(0).record.maxHp);
}

// The party is refilled and the battle counted once: the first time Update reports the end, or
// when the battle goes without ever reporting it.
TEST_F(BattleSetupTest, TheEndOfABattleRefillsThePartyAndCountsItOnce) {
  struct Case {
    const char* what;
    bool reported;
  };
  for (const Case& c : {Case{"reported", true}, Case{"never reported", false}}) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    // Starts each case at zero so that exactly one count can be checked.
    TheClub().PartyMemberAt(0).record.battlesFought = 0;
    battle->StartNormalBattle(50);
    RunIntro();
    Member(0).record.hp = 3;
    Member(1).record.charge = 0;
    if (c.reported) {
      In().ClearTheField();  // won
      // The condition never holds, so the run ends only when the battle reports its end.
      ASSERT_GT(RunUntil([] { return false; }), 0);
      EXPECT_EQ(Member(0).record.hp, Member(0).record.maxHp);
      EXPECT_EQ(Member(1).record.charge, Member(1).record.maxCharge);
      EXPECT_EQ(Member(0).record.battlesFought, 1);
      // Lowered again to show that a second report, and the deletion that follows, neither refill
      // nor count again.
      Member(0).record.hp = 3;  // hurt again before the battle goes
      EXPECT_EQ(Frame(), scenes::kBattleOver);
    }
    // Destroying the battle is the other way the end is handled: the never-reported case is
    // refilled and counted here.
    battle.reset();
    EXPECT_EQ(Member(0).record.battlesFought, 1);
    EXPECT_EQ(Member(1).record.charge, Member(1).record.maxCharge);
    EXPECT_EQ(Member(0).record.hp, c.reported ? 3 : Member(0).record.maxHp);
  }
}

TEST_F(BattleSetupTest, DeletingTheMonstersForgetsEveryPointerToThem) {
  SeedWhere([] { return Below(100) < 10; });
  battle->StartNormalBattle(0);
  ASSERT_TRUE(battle->ambush());
  RunIntro();
  ASSERT_FALSE(battle->activeEnemies().empty());
  // The outcome is given a pointer into the monsters so the test can see that deletion clears it.
  Out().SetNegotiationMonster(battle->activeEnemies().front());
  battle->DeleteEnemies();
  EXPECT_TRUE(battle->enemies().empty());
  EXPECT_TRUE(battle->activeEnemies().empty());
  EXPECT_TRUE(battle->spawningEnemies().empty());
  EXPECT_EQ(battle->outcome().negotiationMonster(), nullptr);
  // Deleting the monsters also clears the ambush flag.
  EXPECT_FALSE(battle->ambush());
}

// Monsters the data does not have: one line for each, however often they are drawn, and the
// battle goes on without them.
TEST_F(BattleSetupTest, MonstersTheDataLacksAreLeftOutWithALineEach) {
  const std::string book = "tolvarine: モンスター図鑑.txt: has no monster ";
  const std::string without = "; the battle goes on without it\n";
  struct Case {
    const char* what;
    const char* block;
    std::string said;
  };
  // The first block names a monster past the book; the second names a range that holds no monster.
  const Case cases[] = {{"a monster past the book", "＜1\r\n洞窟,上,0,-1,9,-2,900,900\r\n//\r\n",
                         book + "900" + without},
                        {"a range naming no monster", "＜1\r\n洞窟,上,0,-1,9,-2,0,-1\r\n//\r\n",
                         book + "0" + without}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LooseText("dungeon.txt", c.block);
    Game().dungeonTable().Load();
    // Enters dungeon 1 with the loaded block so the next formation battles draw from it.
    ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    platform::ReportCapture reports;
    for (int fight = 0; fight < 2; ++fight) {
      battle = std::make_unique<scenes::Battle>();
      battle->StartNormalBattle(50);
      // The report comes on the first fight only; the second fight, drawing the same missing
      // monster, reports nothing.
      EXPECT_EQ(reports.Take(), fight == 0 ? c.said : "") << fight;
      EXPECT_TRUE(battle->enemies().empty());
      EXPECT_TRUE(battle->spawningEnemies().empty());
      // Nobody to fight: the battle is simply won once the banner is gone.
      int result = 0;
      // With no monsters the battle ends once the banner is over, well within 100 frames.
      for (int n = 0; n < 100 && result == 0; ++n) result = Frame();
      EXPECT_EQ(result, scenes::kBattleOver);
    }
  }
  // A boss of no record likewise, told by its number in the book.
  battle = std::make_unique<scenes::Battle>();
  platform::ReportCapture reports;
  battle->StartBossBattle(5000);
  // The missing boss is reported by its book number, 5000 + 1.
  EXPECT_EQ(reports.Take(), book + "5001" + without);
  EXPECT_TRUE(battle->enemies().empty());
}

// Both one-style tables at every edge of their bands: the first for the plain formations, the
// second, the other way round, for the star formations.
TEST_F(BattleSetupTest, EveryBandOfTheOneStyleTables) {
  struct Band {
    int32_t r;
    Style first, second;
  };
  // Each pair is the bottom and top edge of one band, 0–4, 5–14, 15–34, 35–59 and 60–99. The
  // second table is the first in reverse order.
  const Band bands[] = {
      {0, Style::WithThunder, Style::FromLeft},   {4, Style::WithThunder, Style::FromLeft},
      {5, Style::WithFire, Style::FromAbove},     {14, Style::WithFire, Style::FromAbove},
      {15, Style::FromGround, Style::FromGround}, {34, Style::FromGround, Style::FromGround},
      {35, Style::FromAbove, Style::WithFire},    {59, Style::FromAbove, Style::WithFire},
      {60, Style::FromLeft, Style::WithThunder},  {99, Style::FromLeft, Style::WithThunder},
  };
  for (const Band& band : bands) {
    SCOPED_TRACE(band.r);
    // Formation 24 reads the first table and formation 4 reads the second.
    for (const int32_t formation : {24, 4}) {
      battle = std::make_unique<scenes::Battle>();
      // The first draw is held at 30 or above, and the second is the band edge under test; the
      // predicate captures the band by reference inside the loop.
      SeedWhere([&] { return B(100) >= 30 && B(100) == band.r; });
      battle->StartNormalBattle(formation);
      ASSERT_FALSE(Styles().empty()) << formation;
      // Only the first style is compared; formation 4 still takes its flash draw after it, which
      // this test does not check.
      EXPECT_EQ(Styles().front(), formation == 24 ? band.first : band.second) << formation;
    }
  }
}

}  // namespace
