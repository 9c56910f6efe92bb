/*
 * Owns the game-wide tables, the sound lists and the progress of a game, which is kept as bit sets
 * and maps. The progress covers diaries, depth milestones of dungeons 8 and 9, beaten stage bosses
 * keyed as stage << 16 | dungeon, and boss allies. The constructor builds the tables, seeds the
 * permanent boss ally, links same-named monsters, loads the configuration and hands the input
 * device a callback that reads the joypad buttons. The destructor saves the configuration before
 * dropping the tables in the order they were made. ResetForNewGame clears the progress and reseeds
 * the permanent ally.
 */
#include "data/GameData.h"

#include <array>
#include <iterator>

#include "engine/RandomGenerator.h"
#include "engine/input/InputDevice.h"
#include "platform/Sjis.h"

namespace data {
namespace {

constexpr int32_t kDungeonBitsShift9 = 16;
// Milestone i sets bit i plus the dungeon's shift: depth 300 in dungeon 9 sets bit 18.
constexpr std::array<int32_t, 5> kDepthMilestones = {100, 200, 300, 400, 499};

// A dungeon's stage bosses come back once a later dungeon's boss falls and every stage of this
// one is beaten; dungeon 6 needs only dungeon 8's boss.
struct RematchRule {
  int32_t dungeon;
  int32_t requiredBossDungeon;
  int32_t stages;  // 0: no stage needs to be beaten
};
// Dungeons 7 to 9 have no rule, so their rematches never open.
constexpr std::array<RematchRule, 6> kRematchRules = {{
    {1, 4, 8},
    {2, 5, 7},
    {3, 6, 8},
    {4, 7, 8},
    {5, 8, 8},
    {6, 8, 0},
}};

int32_t DungeonOf(int32_t key) { return key & 0xFFFF; }

engine::JoypadButtons CurrentJoypadButtons() {
  // The callback may run while no instance exists, and then gives default buttons.
  if (!GameData::Exists()) return {};
  const GameData& game = *GameData::Instance();
  return {game.joypadDecide, game.joypadCancel};
}

}  // namespace

GameData::GameData() {
  bossAllyTable_ = std::make_unique<BossAllyTable>();
  messages_ = std::make_unique<IdTextTable>(SJIS("メッセージ.txt"));
  randomMessages_ = std::make_unique<MessageList>();
  dungeonTable_ = std::make_unique<DungeonTable>();
  diaries_ = std::make_unique<IdTextTable>("diary.txt");
  positions_ = std::make_unique<PositionTable>("position.txt");
  titles_ = std::make_unique<TitleTable>(SJIS("称号.csv"));
  bossAllies[kPermanentBossAlly] = {0, 0};
  LinkSameNamedMonsters();
  LoadConfig();
  engine::InputDevice::Instance()->SetJoypadButtons(CurrentJoypadButtons);
}

GameData::~GameData() {
  SaveConfig();
  bossAllyTable_.reset();
  messages_.reset();
  randomMessages_.reset();
  dungeonTable_.reset();
  diaries_.reset();
  positions_.reset();
  titles_.reset();
  sameNamePartners_.clear();
}

void GameData::PlaySoundEvent(const std::string& key) { seList.Play(key); }

void GameData::PlayBgm(const std::string& key) { bgmList.Play(key); }

int32_t GameData::IsDiaryFound(int32_t n) const {
  if (n < 1 || n > kDiaryCount) return 0;
  // Returns the bit, not 1: diary 3 gives 4.
  return diaryBits & (1 << (n - 1));
}

void GameData::MarkDiaryFound(int32_t n) {
  if (n >= 1 && n <= kDiaryCount) diaryBits |= 1 << (n - 1);
}

void GameData::RecordDepthReached(int32_t dungeon, int32_t depth) {
  if (dungeon != 8 && dungeon != 9) return;
  const int32_t shift = dungeon == 9 ? kDungeonBitsShift9 : 0;
  for (size_t i = 0; i < kDepthMilestones.size(); ++i) {
    if (depth == kDepthMilestones[i]) depthBits |= 1 << (shift + static_cast<int32_t>(i));
  }
}

void GameData::RecordStageBossBeaten(int32_t key) {
  beatenStageBosses.insert(key);
  const int32_t dungeon = DungeonOf(key);
  // The key enters the set whatever its dungeon, but only dungeons 1 to 9 set a bit.
  if (dungeon >= 1 && dungeon <= kDungeonCount) bossBits |= 1 << (dungeon - 1);
}

int32_t GameData::AreBossRematchesOpen(int32_t key) const {
  const int32_t dungeon = DungeonOf(key);
  for (const RematchRule& rule : kRematchRules) {
    if (rule.dungeon != dungeon) continue;
    if ((bossBits & (1 << (rule.requiredBossDungeon - 1))) == 0) return 0;
    // For dungeon 2, this needs dungeon 5's boss bit and keys 1 << 16 | 2 through 7 << 16 | 2.
    for (int32_t stage = 1; stage <= rule.stages; ++stage) {
      if (!beatenStageBosses.contains(stage << 16 | dungeon)) return 0;
    }
    return 1;
  }
  return 0;
}

void GameData::AddBossAlly(int32_t recordIndex) { bossAllies[recordIndex] = {0, 0}; }

int32_t GameData::PickBossAlly(int32_t& recordIndex, BossAllyValues& values) {
  // The highest entry (normally the permanent one) is never picked.
  if (bossAllies.size() < 2) return 0;
  const auto count = static_cast<int32_t>(bossAllies.size() - 1);
  const int32_t r = engine::RandomGenerator::Instance()->NextBelow(count);
  // The map is ordered by record index; with r below count, std::next never reaches the last
  // entry.
  const auto picked = std::next(bossAllies.begin(), r);
  recordIndex = picked->first;
  values = picked->second;
  return 1;
}

const engine::Vec2* GameData::FindPosition(const std::string& name) const {
  return positions_->Find(name);
}

std::string GameData::DungeonDisplayName(const std::string& stageName) const {
  return dungeonTable_->DisplayName(stageName);
}

void GameData::ResetForNewGame() {
  monsterKnowledge.clear();
  killCounts.clear();
  beatenStageBosses.clear();
  bossAllies.clear();
  diaryBits = 0;
  savedByte = 0;
  depthBits = 0;
  bossBits = 0;
  talkCounter = 0;
  // Reseeded after the clear so that the permanent ally survives every new game.
  bossAllies[kPermanentBossAlly] = {0, 0};
  firstStarCountdown = engine::RandomGenerator::Instance()->Next(3);
}

}  // namespace data
