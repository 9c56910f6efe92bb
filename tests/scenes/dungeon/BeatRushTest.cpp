#include "scenes/dungeon/BeatRush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BeatRushFixture.h"
#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/text/TextFixtures.h"
#include "engine/text/TextImage.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using data::ActionKind;
using scenes::BeatRush;
using scenes::BeatRushState;
using scenes::BonusBeatRush;
using scenes::EntranceStyle;
using scenes::RushCandidates;
using test::BeatRushPeer;
using test::BeatRushTest;

// The first sample dungeon's blocks, stage by stage: 1-4 and 3-6, 6-12 and 9-16, 11-17 and
// 14-21, 16-22 and 19-25.
std::vector<int64_t> SampleDungeonOneCandidates() {
  std::vector<int64_t> numbers;
  const int32_t blocks[][2] = {{1, 4},   {3, 6},   {6, 12},  {9, 16},
                               {11, 17}, {14, 21}, {16, 22}, {19, 25}};
  for (const auto& block : blocks) {
    for (int32_t n = block[0]; n <= block[1]; ++n) numbers.push_back(n);
  }
  return numbers;
}

bool SameImage(const engine::TextImage& a, const engine::TextImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

TEST(RushEntranceStyleTest, EachRushLengthHasItsOwnTable) {
  struct Case {
    int32_t beats;
    int32_t r;
    EntranceStyle style;
  };
  using S = EntranceStyle;
  const Case cases[] = {
      // 20 beats and more, and the awakening rush's 30.
      {30, 0, S::FromLeft},
      {30, 4, S::FromLeft},
      {30, 5, S::FromAbove},
      {30, 14, S::FromAbove},
      {30, 15, S::FromGround},
      {30, 34, S::FromGround},
      {30, 35, S::WithFire},
      {30, 59, S::WithFire},
      {30, 60, S::WithThunder},
      {20, 99, S::WithThunder},
      {20, 4, S::FromLeft},
      // 9 beats and fewer.
      {9, 49, S::FromLeft},
      {9, 50, S::FromAbove},
      {1, 74, S::FromAbove},
      {1, 75, S::FromGround},
      {1, 84, S::FromGround},
      {1, 85, S::WithFire},
      {1, 92, S::WithFire},
      {1, 93, S::WithThunder},
      {9, 99, S::WithThunder},
      // 10 to 19 beats.
      {10, 19, S::FromLeft},
      {10, 20, S::FromAbove},
      {19, 39, S::FromAbove},
      {19, 40, S::FromGround},
      {19, 59, S::FromGround},
      {19, 60, S::WithFire},
      {19, 79, S::WithFire},
      {19, 80, S::WithThunder},
      {10, 99, S::WithThunder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenes::RushEntranceStyle(c.beats, c.r), c.style) << c.beats << " beats, r " << c.r;
  }
}

TEST_F(BeatRushTest, TheAwakeningRushDrawsOnlyItsEntrance) {
  for (int32_t seed : {1, 2, 3, 77, 4242, -9}) {
    const uint32_t r = RawDraws(seed, 1).at(0) % 100;
    BeatRush& made = Make(Member(2));
    const BeatRushPeer in(made);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
    EXPECT_EQ(in.entranceStyle(), scenes::RushEntranceStyle(30, static_cast<int32_t>(r)));
    EXPECT_EQ(made.state(), BeatRushState::AwaitingMonster);
    EXPECT_EQ(made.beats(), 30);
    EXPECT_EQ(in.resultDelay(), 2000u);
    EXPECT_EQ(in.dungeon(), 1);
    EXPECT_EQ(&made.actor(), &Member(2));
    EXPECT_EQ(in.beatCount(), 0);
    EXPECT_FALSE(in.decided());
    EXPECT_FALSE(in.autoStrike());
    EXPECT_EQ(in.monster(), nullptr);
    EXPECT_EQ(in.statusPanel(), nullptr);
    EXPECT_EQ(in.beatBox(), nullptr);
    EXPECT_EQ(in.background(), nullptr);
  }
}

// The bonus rush draws its beats, then its member, then its entrance from the table of its beats.
TEST_F(BeatRushTest, TheBonusRushDrawsItsBeatsItsMemberThenItsEntrance) {
  std::set<int32_t> beatsSeen;
  for (int32_t seed = 1; seed <= 60; ++seed) {
    const std::vector<uint32_t> raw = RawDraws(seed, 3);
    const auto beats = static_cast<int32_t>(1 + raw[0] % 29);
    BonusBeatRush& made = Make<BonusBeatRush>();
    const BeatRushPeer in(made);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 3));
    EXPECT_EQ(made.beats(), beats);
    EXPECT_EQ(&made.actor(), &Member(raw[1] % 4));
    EXPECT_EQ(in.entranceStyle(),
              scenes::RushEntranceStyle(beats, static_cast<int32_t>(raw[2] % 100)));
    EXPECT_EQ(in.resultDelay(), 300u);
    EXPECT_EQ(in.dungeon(), 1);
    beatsSeen.insert(beats);
  }
  EXPECT_GT(beatsSeen.size(), 15u);
  EXPECT_TRUE(beatsSeen.contains(1) || beatsSeen.contains(29));
}

TEST_F(BeatRushTest, ABonusRushNeedsAParty) {
  data::Roster::Instance()->Clear();
  EXPECT_THROW(Make<BonusBeatRush>(), std::out_of_range);
}

TEST_F(BeatRushTest, StartOpensTheWindowsPlacesTheMemberAndSpawnsTheFirstMonster) {
  scenes::PartyMember& member = Member(1);
  member.position = {10, 10};
  member.home = {20, 20};
  member.walkCounter = 7;
  member.facing = 1;
  BeatRush& made = Make(member);
  const BeatRushPeer in(made);
  const int32_t seed = Random().seed();
  made.Start();

  ASSERT_NE(in.statusPanel(), nullptr);
  EXPECT_EQ(in.statusPanel()->member, &member);
  EXPECT_NE(in.statusPanel()->content, nullptr);
  // Centred on x 320: the window's left edge half its width left of it.
  ASSERT_NE(in.awakeWindow(), nullptr);
  ASSERT_NE(in.awakeWindow()->content, nullptr);
  const engine::IntRect& awake = in.awakeWindow()->rect;
  EXPECT_GT(awake.right - awake.left, 100);
  EXPECT_EQ(in.awakeWindow()->x, static_cast<float>(320 - (awake.right - awake.left) / 2));
  EXPECT_EQ(in.awakeWindow()->y, 400.0f);
  ASSERT_NE(in.beatBox(), nullptr);
  const engine::IntRect& beat = in.beatBox()->rect;
  EXPECT_GT(beat.right - beat.left, 20);
  EXPECT_EQ(in.beatBox()->x, static_cast<float>(320 - (beat.right - beat.left) / 2));
  EXPECT_EQ(in.beatBox()->y, 40.0f);
  EXPECT_EQ(in.resultBox(), nullptr);

  EXPECT_EQ(member.position.x, 544.0f);
  EXPECT_EQ(member.position.y, 240.0f);
  EXPECT_EQ(member.home.x, 544.0f);
  EXPECT_EQ(member.home.y, 240.0f);
  EXPECT_EQ(member.walkCounter, 0);
  EXPECT_EQ(member.facing, 0);

  // One draw for the monster, who is neither a combatant nor alive, nor entered in the book.
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
  ASSERT_NE(in.monster(), nullptr);
  EXPECT_EQ(in.spawningMonster(), in.monster());
  EXPECT_EQ(in.currentMonster(), nullptr);
  EXPECT_EQ(in.monster()->countsAsCombatant, 0);
  EXPECT_EQ(in.monster()->GetHp(), 0);
  EXPECT_EQ(in.monster()->entranceStyle, in.entranceStyle());
  EXPECT_TRUE(Game().monsterKnowledge.empty());

  ASSERT_NE(in.background(), nullptr);
  EXPECT_EQ(in.background()->pack, "bg.qvt");
  EXPECT_EQ(in.background()->image, "1.png");
  EXPECT_EQ(in.background()->position.x, 320.0f);
  EXPECT_EQ(in.background()->position.y, 240.0f);
}

// Start clears both the decide press and the automatic strikes: here those a one-beat rush was
// left with, its beat struck with decide and cancel together.
TEST_F(BeatRushTest, StartClearsTheDecideAndTheAutomaticStrikes) {
  SeedForBeats(1);
  BonusBeatRush& made = Make<BonusBeatRush>();
  const BeatRushPeer in(made);
  made.Start();
  ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
  ASSERT_EQ(Frame({kZ, kX}), 0);
  ASSERT_GT(FramesUntilState(BeatRushState::ResultDelay), 0);
  EXPECT_TRUE(in.decided());
  EXPECT_TRUE(in.autoStrike());

  made.Start();
  EXPECT_FALSE(in.decided());
  EXPECT_FALSE(in.autoStrike());
}

TEST_F(BeatRushTest, TheBackdropFollowsTheDungeon) {
  for (int32_t dungeon : {1, 4, 9}) {
    ASSERT_TRUE(Floor().EnterDungeon(dungeon, 0));
    BeatRush& made = Make(Member(0));
    made.Start();
    const interface::FadeInEffect* background = BeatRushPeer(made).background();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->image, std::to_string(dungeon) + ".png");
  }
}

// Every number of every block of every stage, a block's numbers once per block.
TEST_F(BeatRushTest, TheCandidatesAreEveryBlocksNumbersInOrder) {
  const std::vector<int64_t> expected = SampleDungeonOneCandidates();
  const RushCandidates candidates(1);
  ASSERT_EQ(candidates.count(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(candidates.At(k), expected[k]) << k;
  EXPECT_EQ(RushCandidates(42).count(), 0u);
}

TEST_F(BeatRushTest, TheMonsterIsTheCandidateOfOneDraw) {
  const std::vector<int64_t> candidates = SampleDungeonOneCandidates();
  BeatRush& made = Make(Member(0));
  const BeatRushPeer in(made);
  std::set<int32_t> numbers;
  for (int32_t seed = 1; seed <= 40; ++seed) {
    const uint32_t raw = RawDraws(seed, 1).at(0);
    made.SpawnMonster();
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
    ASSERT_NE(in.monster(), nullptr);
    const int64_t number = candidates.at(raw % candidates.size());
    EXPECT_EQ(in.monster()->spawnId, number - 1) << seed;
    EXPECT_EQ(in.monster()->GetNumber(), number) << seed;
    numbers.insert(in.monster()->GetNumber());
  }
  EXPECT_GT(numbers.size(), 10u);
  EXPECT_TRUE(Game().monsterKnowledge.empty());
}

// Overlapping blocks: 3 and 4 are twice in the first stage's blocks, so they come about twice
// as often as 1 and 2.
TEST_F(BeatRushTest, NumbersOfSeveralBlocksComeMoreOften) {
  UseDungeons("＜1 第1迷宮\n迷宮1-1,上層,0,2,9,-2,1,4,下層,0,4,6,-1,3,4\n//\n");
  const RushCandidates candidates(1);
  ASSERT_EQ(candidates.count(), 6u);
  BeatRush& made = Make(Member(0));
  const BeatRushPeer in(made);
  std::vector<int> seen(5, 0);
  for (int n = 0; n < 3000; ++n) {
    made.SpawnMonster();
    ASSERT_NE(in.monster(), nullptr);
    ++seen.at(static_cast<size_t>(in.monster()->GetNumber()));
  }
  for (int number : {1, 2}) EXPECT_NEAR(seen[number], 500, 80) << number;
  for (int number : {3, 4}) EXPECT_NEAR(seen[number], 1000, 110) << number;
}

// Blocks wider than a 32-bit count are counted in 64 bits; the raw draw picks among them as
// NextBelow would, and a block the wrong way round holds nothing.
TEST_F(BeatRushTest, HugeAndBackwardBlocksAreCountedAsTheyAre) {
  UseDungeons(
      "＜1 第1迷宮\n"
      "迷宮1-1,上層,0,2,9,-2,9,3,中層,0,3,9,-2,1,2000000000,"
      "下層,0,4,6,-1,-2000000000,2000000000\n//\n");
  const RushCandidates candidates(1);
  EXPECT_EQ(candidates.count(), 2000000000ull + 4000000001ull);
  EXPECT_EQ(candidates.At(0), 1);
  EXPECT_EQ(candidates.At(1999999999), 2000000000);
  EXPECT_EQ(candidates.At(2000000000), -2000000000);
  EXPECT_EQ(candidates.At(candidates.count() - 1), 2000000000);
  // The draw is below 1200000, so it falls in the first block: monster number raw + 1, far past
  // the monster book. That is said in one line, with the number, and the beats pass without a
  // monster, as when the dungeon has none.
  BeatRush& made = Make(Member(0));
  const uint32_t raw = RawDraws(Random().seed(), 1).at(0);
  platform::ReportCapture capture;
  EXPECT_NO_THROW(made.SpawnMonster());
  const std::string lines = capture.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  EXPECT_NE(lines.find(std::to_string(uint64_t{raw} + 1)), std::string::npos) << lines;
  EXPECT_NE(lines.find("the beat rush goes on without it"), std::string::npos) << lines;
  EXPECT_EQ(BeatRushPeer(made).monster(), nullptr);
  EXPECT_EQ(BeatRushPeer(made).spawningMonster(), nullptr);
}

TEST_F(BeatRushTest, ThirtyBeatsEachStruckOnDecide) {
  BeatRush& made = Make(Member(0));
  const BeatRushPeer in(made);
  made.Start();
  const std::string drum = SJIS("ドラム停止音");
  for (int beat = 1; beat <= 30; ++beat) {
    SCOPED_TRACE(beat);
    scenes::Enemy* entering = in.monster();
    ASSERT_NE(entering, nullptr);
    // The monster walks in; the member waits for it, then for the press.
    const int entrance = FramesUntil([&] { return in.currentMonster() != nullptr; });
    ASSERT_GT(entrance, 0);
    EXPECT_EQ(in.currentMonster(), entering);
    EXPECT_EQ(in.spawningMonster(), nullptr);
    EXPECT_EQ(made.state(), BeatRushState::AwaitingMonster);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(made.state(), BeatRushState::AwaitingAttack);
    EXPECT_EQ(in.attacker(), &Member(0));
    for (int n = 0; n < 5; ++n) ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(made.state(), BeatRushState::AwaitingAttack);
    // Any other key does not strike.
    ASSERT_EQ(Frame({kC}), 0);
    EXPECT_EQ(made.state(), BeatRushState::AwaitingAttack);
    ASSERT_EQ(Frame({kZ}), 0);
    EXPECT_EQ(made.state(), BeatRushState::Attacking);
    EXPECT_TRUE(in.decided());
    EXPECT_FALSE(in.autoStrike());
    EXPECT_GE(made.actor().actionKind, ActionKind::Sword);
    EXPECT_LE(made.actor().actionKind, ActionKind::Thunder);
    const int drumsBefore = Count(drum);
    ASSERT_GT(FramesUntil([&] { return in.attacker() == nullptr; }), 1);
    EXPECT_EQ(in.beatCount(), beat - 1);
    ASSERT_EQ(Frame(), 0);
    // The beat: the monster is gone, the count up and the drum heard.
    EXPECT_EQ(in.beatCount(), beat);
    EXPECT_EQ(Count(drum), drumsBefore + 1);
    EXPECT_EQ(in.currentMonster(), nullptr);
    if (beat < 30) {
      EXPECT_EQ(made.state(), BeatRushState::AwaitingMonster);
      EXPECT_FALSE(in.decided());
      ASSERT_NE(in.monster(), nullptr);
      EXPECT_EQ(in.spawningMonster(), in.monster());
    } else {
      EXPECT_EQ(made.state(), BeatRushState::ResultDelay);
      EXPECT_EQ(in.lastBeatTime(), clock.Milliseconds());
    }
  }
  EXPECT_EQ(Count(drum), 30);
  // Every monster shattered after its one hit.
  for (int n = 0; n < 40; ++n) ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Count(SJIS("ザコが消える音")), 30);
  EXPECT_EQ(made.state(), BeatRushState::ResultDelay);
}

TEST_F(BeatRushTest, TheBeatBoxCountsTheBeats) {
  BeatRush& made = Make(Member(0));
  made.Start();
  const interface::TextBox* box = BeatRushPeer(made).beatBox();
  ASSERT_NE(box, nullptr);
  interface::TextBox reference;
  reference.Open(std::string("BEAT    0"));
  EXPECT_TRUE(SameImage(*box->content, *reference.content));
  EXPECT_EQ(box->rect, reference.rect);
  const float x = box->x;
  // No monster has come in yet: each beat passes without one.
  for (int beat = 1; beat <= 12; ++beat) ASSERT_EQ(made.NextBeat(), 1);
  reference.Open(std::string("BEAT   12"));
  EXPECT_TRUE(SameImage(*box->content, *reference.content));
  // Placed once, at the start.
  EXPECT_EQ(box->x, x);
  EXPECT_EQ(box->y, 40.0f);
}

TEST_F(BeatRushTest, CancelStrikesEveryBeatByItselfUntilPressedAgain) {
  BeatRush& made = Make(Member(0));
  const BeatRushPeer in(made);
  made.Start();
  ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
  ASSERT_EQ(Frame({kX}), 0);
  EXPECT_TRUE(in.autoStrike());
  EXPECT_FALSE(in.decided());
  EXPECT_EQ(made.state(), BeatRushState::Attacking);
  // Three more beats without a key: each strike follows as soon as the monster has come.
  for (int beat = 1; beat <= 3; ++beat) {
    ASSERT_GT(FramesUntil([&] { return in.beatCount() == beat; }), 0);
    ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(made.state(), BeatRushState::Attacking) << beat;
  }
  // Cancel again while the strike runs: the next beat waits for decide.
  ASSERT_EQ(Frame({kX}), 0);
  EXPECT_FALSE(in.autoStrike());
  ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
  for (int n = 0; n < 30; ++n) ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(made.state(), BeatRushState::AwaitingAttack);
  EXPECT_EQ(in.beatCount(), 4);
  // And cancel in the wait starts the strikes again.
  ASSERT_EQ(Frame({kX}), 0);
  EXPECT_EQ(made.state(), BeatRushState::Attacking);
  EXPECT_TRUE(in.autoStrike());
}

// The attack is one draw, 1 + NextBelow(5): sword, gun, fire, ice or thunder, the member facing
// the monsters; the hit itself draws nothing against a monster that does not count.
TEST_F(BeatRushTest, TheAttackIsOneDrawOfFiveKinds) {
  struct Case {
    int32_t seed;
    ActionKind kind;
  };
  // raw % 5 of each seed's first draw: 0 sword, 1 gun, 2 fire, 3 ice, 4 thunder.
  const Case cases[] = {{11, ActionKind::Sword},
                        {1, ActionKind::Gun},
                        {3, ActionKind::Fire},
                        {6, ActionKind::Ice},
                        {10, ActionKind::Thunder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    BeatRush& made = Make(Member(0));
    made.Start();
    ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
    EXPECT_EQ(RawDraws(c.seed, 1).at(0) % 5, static_cast<uint32_t>(c.kind) - 1);
    Random().SetSeed(c.seed);
    made.actor().facing = 1;
    ASSERT_EQ(Frame({kZ}), 0);
    EXPECT_EQ(made.actor().actionKind, c.kind);
    EXPECT_EQ(made.actor().facing, 0);
    EXPECT_EQ(Random().seed(), SeedAfter(c.seed, 1));
    EXPECT_FALSE(made.actor().actions.empty());
  }
}

TEST_F(BeatRushTest, TheResultWaitsTwoSecondsOfTheClockNotFrames) {
  BeatRush& made = Make(Member(0));
  made.Start();
  StrikeEveryBeat();
  const uint32_t last = BeatRushPeer(made).lastBeatTime();
  // Frames without time pass nothing.
  for (int n = 0; n < 500; ++n) ASSERT_EQ(Frame({}, 0), 0);
  EXPECT_EQ(made.state(), BeatRushState::ResultDelay);
  clock.Set(last + 2000);
  ASSERT_EQ(Frame({}, 0), 0);
  EXPECT_EQ(made.state(), BeatRushState::ResultDelay);
  ASSERT_EQ(Frame({}, 1), 0);
  EXPECT_EQ(made.state(), BeatRushState::ShowingResult);
}

// The wait is the clock's unsigned difference, so its wrap after 49.7 days changes nothing; the
// bonus rush waits 300 ms.
TEST_F(BeatRushTest, TheDelayRunsAcrossTheClocksWrap) {
  struct Case {
    uint32_t lastBeat;
    uint32_t delay;
  };
  for (const Case& c : {Case{0xFFFFFF00u, 2000}, Case{0xFFFFFFFFu, 2000}, Case{0xFFFFFF9Cu, 300},
                        Case{0x7FFFFF00u, 2000}, Case{0xFFFFFF00u, 0}}) {
    SCOPED_TRACE(c.lastBeat);
    BeatRush& made = Make(Member(0));
    BeatRushPeer(made).WaitForResult(c.lastBeat, c.delay);
    clock.Set(c.lastBeat + c.delay);
    ASSERT_EQ(Frame({}, 0), 0);
    EXPECT_EQ(made.state(), BeatRushState::ResultDelay);
    ASSERT_EQ(Frame({}, 1), 0);
    EXPECT_EQ(made.state(), BeatRushState::ShowingResult);
  }
}

TEST_F(BeatRushTest, TheResultNamesAndAwakensTheMember) {
  scenes::PartyMember& member = Member(1);
  member.record.flags = 2u << data::MemberRecord::kTitleShift;
  scenes::PartyMember expected(member.record);
  expected.Awaken(Game().titles());
  BeatRush& made = Make(member);
  made.Start();
  BeatRushPeer(made).WaitForResult(clock.Milliseconds(), 2000);
  clock.Advance(2001);
  ASSERT_EQ(Frame({}, 0), 0);
  ASSERT_EQ(made.state(), BeatRushState::ShowingResult);
  EXPECT_TRUE(member.record.IsAwakened());
  EXPECT_EQ(member.record, expected.record);
  const interface::TextBox* box = BeatRushPeer(made).resultBox();
  ASSERT_NE(box, nullptr);
  // Surname and given name together.
  interface::TextBox reference;
  reference.Open(SJIS("佐藤花子の能力が開花した！！！"));
  EXPECT_TRUE(SameImage(*box->content, *reference.content));
  const engine::IntRect& rect = box->rect;
  EXPECT_EQ(rect, reference.rect);
  EXPECT_EQ(box->x, static_cast<float>(320 - (rect.right - rect.left) / 2));
  EXPECT_EQ(box->y, 320.0f);

  // The notice stays until a key.
  for (int n = 0; n < 300; ++n) ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(made.state(), BeatRushState::ShowingResult);
  const size_t shards = Effects().ActiveCount();
  EXPECT_GE(shards, 1u);
  ASSERT_EQ(Frame({kC}), 0);
  // Star rush: only its banner is left.
  EXPECT_EQ(made.state(), BeatRushState::ShowingBanner);
  EXPECT_EQ(Effects().ActiveCount(), 1u);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 20, 1}));
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back(), SJIS("スターラッシュ突入"));
}

// A name read from a save may hold a comma or a backslash, which creation refuses: the awakening
// text still shows it on the one page and the rows of a plain name as wide, centred as that one.
TEST_F(BeatRushTest, TheAwakeningTextShowsANameWithACommaOrABackslashAsItIs) {
  const std::string wide(30, 'W');
  const std::pair<std::string, std::string> names[] = {
      {"Ab,cd", "Ef"},           {"Ab\\cd", "Ef"},          {",", "\\\\"},
      {wide + ",", "\\" + wide}, {wide + "\\", wide + ","},
  };
  scenes::PartyMember& member = Member(1);
  for (const auto& [surname, givenName] : names) {
    SCOPED_TRACE(surname + givenName);
    member.record.SetSurname(surname);
    member.record.SetGivenName(givenName);
    BeatRush& made = Make(member);
    made.Start();
    made.ShowResult();
    const interface::TextBox* box = BeatRushPeer(made).resultBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->content, nullptr);
    interface::TextBox plain;
    plain.Open(test::PlainTwin(surname + givenName) + SJIS("の能力が開花した！！！"));
    EXPECT_TRUE(box->pages.empty());
    EXPECT_EQ(box->rect, plain.rect);
    EXPECT_EQ(box->content->penX, plain.content->penX);
    EXPECT_EQ(box->content->penY, plain.content->penY);
    EXPECT_EQ(box->x, static_cast<float>(320 - (plain.rect.right - plain.rect.left) / 2));
  }
}

// A title the table lacks leaves the member as it was and the rush goes on to its end.
TEST_F(BeatRushTest, AnAwakeningBeyondTheTitleTableChangesNothing) {
  scenes::PartyMember& member = Member(0);
  member.record.flags = static_cast<uint32_t>(Game().titles().size()) << 8;
  const data::MemberRecord before = member.record;
  BeatRush& made = Make(member);
  made.Start();
  made.ShowResult();
  EXPECT_EQ(made.state(), BeatRushState::ShowingResult);
  EXPECT_EQ(member.record, before);
  ASSERT_EQ(Frame({kZ}), 0);
  EXPECT_EQ(made.state(), BeatRushState::ShowingBanner);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Frame({kZ}), 1);
  EXPECT_EQ(made.state(), BeatRushState::Finished);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 20, 1}));
}

// The banner lasts five seconds of the rush's own updates, about half that when the scene runs
// the effects as well; any key ends it early. The effects are cleared at the end.
TEST_F(BeatRushTest, TheBannerEndsTheRush) {
  for (bool sceneAlsoUpdates : {false, true}) {
    SCOPED_TRACE(sceneAlsoUpdates);
    BeatRush& made = Make(Member(0));
    made.Start();
    made.ShowResult();
    ASSERT_EQ(Frame({kZ}), 0);
    ASSERT_EQ(made.state(), BeatRushState::ShowingBanner);
    int frames = 0;
    int done = 0;
    while (done == 0 && frames < 1000) {
      if (sceneAlsoUpdates) Effects().UpdateAll();
      done = Frame();
      ++frames;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(frames, sceneAlsoUpdates ? 76 : 151);
    EXPECT_EQ(made.state(), BeatRushState::Finished);
    EXPECT_EQ(Effects().ActiveCount(), 0u);
    EXPECT_EQ(Frame(), 1);
  }
  BeatRush& made = Make(Member(0));
  made.Start();
  made.Continue();
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Frame({kC}), 1);
  EXPECT_EQ(Effects().ActiveCount(), 0u);
  EXPECT_EQ(Effects().QueuedCount(), 0u);
}

TEST_F(BeatRushTest, AWholeAwakeningRushEndsInStarRush) {
  Game().starRecord = {3, 7, 2};
  BeatRush& made = Make(Member(3));
  made.Start();
  StrikeEveryBeat();
  clock.Advance(2001);
  ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(made.state(), BeatRushState::ShowingResult);
  EXPECT_TRUE(Member(3).record.IsAwakened());
  for (int n = 0; n < 10; ++n) ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(Frame({kZ}), 0);
  EXPECT_EQ(FramesUntilState(BeatRushState::Finished), 151);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 20, 1}));
  EXPECT_EQ(Count(SJIS("ドラム停止音")), 30);
  for (size_t n = 0; n < 3; ++n) EXPECT_FALSE(Member(n).record.IsAwakened()) << n;
}

// The bonus rush's reward by its beats alone: nothing to 9, star chance for that many battles
// from 10 to 19, star rush from 20.
TEST_F(BeatRushTest, TheBonusRewardDependsOnTheBeatsAlone) {
  struct Case {
    int32_t beats;
    data::StarRecord stars;
    const char* sound;  // UTF-8, null for none
    size_t effectsLeft;
  };
  const data::StarRecord none{5, 6, 0};
  const Case cases[] = {
      {1, none, nullptr, 2},
      {9, none, nullptr, 2},
      {10, {0, 10, 2}, "スターチャンス突入", 2},
      {19, {0, 19, 2}, "スターチャンス突入", 2},
      {20, {0, 20, 1}, "スターラッシュ突入", 1},
      {29, {0, 20, 1}, "スターラッシュ突入", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beats);
    Game().starRecord = none;
    SeedForBeats(c.beats);
    BonusBeatRush& made = Make<BonusBeatRush>();
    ASSERT_EQ(made.beats(), c.beats);
    sounds.clear();
    Effects().Clear();
    // Something else on the screen: only star rush clears it.
    auto other = std::make_unique<interface::TimedSpriteEffect>();
    const engine::Vec2 at{0, 0};
    other->Setup("effects.qvt", "star.png", &at, 1000, 0xFFFFFFFF);
    Effects().Add(std::move(other));
    made.ShowResult();
    EXPECT_EQ(made.state(), BeatRushState::ShowingBanner);
    EXPECT_EQ(Game().starRecord, c.stars);
    if (c.sound) {
      EXPECT_EQ(sounds, std::vector<std::string>{platform::Utf8ToCp932(c.sound)});
    } else {
      EXPECT_TRUE(sounds.empty());
    }
    EXPECT_EQ(Effects().ActiveCount(), c.effectsLeft);
    EXPECT_EQ(BeatRushPeer(made).resultBox(), nullptr);
    made.Continue();
    EXPECT_EQ(made.state(), BeatRushState::ShowingBanner);
  }
}

TEST_F(BeatRushTest, AWholeBonusRushOfTwelveBeatsGrantsTwelveStarChanceBattles) {
  SeedForBeats(12);
  BonusBeatRush& made = Make<BonusBeatRush>();
  ASSERT_EQ(made.beats(), 12);
  made.Start();
  StrikeEveryBeat();
  EXPECT_EQ(BeatRushPeer(made).beatCount(), 12);
  EXPECT_EQ(Count(SJIS("ドラム停止音")), 12);
  clock.Advance(300);
  ASSERT_EQ(Frame({}, 0), 0);
  EXPECT_EQ(made.state(), BeatRushState::ResultDelay);
  // No result to wait on: straight to the banner, with no awakening.
  ASSERT_EQ(Frame({}, 1), 0);
  EXPECT_EQ(made.state(), BeatRushState::ShowingBanner);
  EXPECT_FALSE(made.actor().record.IsAwakened());
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 12, 2}));
  EXPECT_GT(FramesUntilState(BeatRushState::Finished), 100);
}

// Nine beats or fewer: the notice lasts for ever, so only a key ends the rush.
TEST_F(BeatRushTest, ABonusRushWithoutARewardWaitsForAKey) {
  SeedForBeats(3);
  BonusBeatRush& made = Make<BonusBeatRush>();
  ASSERT_EQ(made.beats(), 3);
  made.Start();
  StrikeEveryBeat();
  clock.Advance(301);
  ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(made.state(), BeatRushState::ShowingBanner);
  for (int n = 0; n < 2000; ++n) ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Frame({kX}), 1);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 20, 0}));
}

// A dungeon with no monster in its blocks: every beat passes without one, nothing is drawn for a
// monster, and the rush still ends with its reward.
TEST_F(BeatRushTest, WithoutACandidateTheBeatsPassWithoutMonsters) {
  UseDungeons("＜1 第1迷宮\n迷宮1-1,上層,0,2,9,-2,5,1\n//\n");
  EXPECT_EQ(RushCandidates(1).count(), 0u);
  BeatRush& made = Make(Member(0));
  const BeatRushPeer in(made);
  const int32_t seed = Random().seed();
  platform::ReportCapture reports;
  made.Start();
  EXPECT_EQ(in.monster(), nullptr);
  EXPECT_EQ(Random().seed(), seed);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(made.state(), BeatRushState::AwaitingAttack);
  for (int beat = 1; beat <= 30; ++beat) {
    ASSERT_EQ(Frame({kZ}), 0);
    // The member still chooses an attack, and with nothing to strike is done at once.
    EXPECT_EQ(made.state(), BeatRushState::Attacking);
    EXPECT_TRUE(made.actor().actions.empty());
    ASSERT_EQ(Frame(), 0);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(in.beatCount(), beat);
    EXPECT_EQ(in.monster(), nullptr);
    if (beat < 30) {
      ASSERT_EQ(Frame(), 0);
    }
  }
  const std::string said = reports.Take();
  EXPECT_EQ(said, "tolvarine: beat rush: dungeon 1 has no monsters; the beats pass without any\n");
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 30));
  ASSERT_EQ(made.state(), BeatRushState::ResultDelay);
  clock.Advance(2001);
  ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(Frame({kZ}), 0);
  EXPECT_EQ(Frame({kX}), 1);
  EXPECT_EQ(Game().starRecord, (data::StarRecord{0, 20, 1}));
  EXPECT_TRUE(made.actor().record.IsAwakened());
}

// A floor block naming a monster the book lacks: the spawn says so once, in the game's words,
// and the rush goes on with no monster for each beat.
TEST_F(BeatRushTest, AMonsterTheBookLacksLeavesARushThatGoesOn) {
  UseDungeons("＜1 第1迷宮\n迷宮1-1,上層,0,2,9,-2,900,900\n//\n");
  platform::ReportCapture capture;
  BeatRush& made = Make(Member(0));
  const BeatRushPeer in(made);
  EXPECT_NO_THROW(made.Start());
  EXPECT_EQ(in.monster(), nullptr);
  for (int beat = 1; beat <= 3; ++beat) {
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(made.state(), BeatRushState::AwaitingAttack);
    // Cancel once: every strike after it follows by itself.
    if (beat == 1) {
      ASSERT_EQ(Frame({kX}), 0);
    } else {
      ASSERT_EQ(Frame(), 0);
    }
    EXPECT_TRUE(in.autoStrike());
    ASSERT_EQ(Frame(), 0);
    ASSERT_NO_THROW((void)Frame());
    EXPECT_EQ(in.beatCount(), beat);
    EXPECT_EQ(made.state(), BeatRushState::AwaitingMonster);
  }
  EXPECT_EQ(capture.Take(), "tolvarine: " + platform::Cp932ToUtf8(SJIS("モンスター図鑑.txt")) +
                                ": has no monster 900; the beat rush goes on without it\n");
}

// The scene deletes either rush through the base.
TEST_F(BeatRushTest, EitherRushIsDeletedThroughTheBase) {
  rush = std::make_unique<BonusBeatRush>();
  rush->Start();
  ASSERT_GT(FramesUntil([&] { return Peer().currentMonster() != nullptr; }), 0);
  rush->ShowResult();
  rush.reset();
  rush = std::make_unique<BeatRush>(Member(0));
  rush->Start();
  rush->ShowResult();
  rush.reset();
  EXPECT_EQ(rush, nullptr);
}

// Coming in from above, the overlay waits 22 frames more than it would in a battle's spawn; the
// other styles add nothing.
TEST_F(BeatRushTest, TheOverlayFromAboveWaitsLonger) {
  struct Case {
    scenes::EntranceStyle style;
    const char* sound;  // UTF-8
    int frame;
  };
  for (const Case& c : {Case{EntranceStyle::FromAbove, "上から敵が登場", 44},
                        Case{EntranceStyle::FromGround, "地面から敵が登場", 1},
                        Case{EntranceStyle::FromLeft, "左から敵が登場", 1}}) {
    SCOPED_TRACE(c.sound);
    interface::EffectManager::Instance()->Clear();
    sounds.clear();
    SeedForEntrance(c.style);
    BeatRush& made = Make(Member(0));
    ASSERT_EQ(BeatRushPeer(made).entranceStyle(), c.style);
    made.Start();
    const std::string sound = platform::Utf8ToCp932(c.sound);
    EXPECT_EQ(FramesUntil([&] { return Count(sound) > 0; }), c.frame);
  }
}

}  // namespace
