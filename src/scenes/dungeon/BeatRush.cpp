/*
 * Runs a beat rush, in which one party member strikes one monster per beat until the count is
 * reached; the monsters are drawn from the current dungeon's floor blocks. Update drives a state
 * machine through these steps: the monster's entrance, the wait for decide or auto strike, the
 * strike, the count in NextBeat, a timed delay, the result awaiting a press, and a banner until a
 * press or its effects end. RushCandidates numbers every block's monsters in one run, so a single
 * draw picks one. BonusBeatRush rolls its own beats, member and entrance and picks its reward by
 * the beat count; both kinds write the star record and share the effect manager.
 */
#include "scenes/dungeon/BeatRush.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>

#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/input/InputDevice.h"
#include "engine/text/TextWithData.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/SoundEvents.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Clock.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {
namespace {

constexpr int kArrowDown = 3;
constexpr engine::Vec2 kScreenCentre{320, 240};
constexpr engine::Vec2 kNoticePlace{320, 200};

// Where each style's share of the 100 ends, styles 0 to 3; the rest is style 4.
using StyleBounds = std::array<int32_t, 4>;
// Each row rises, so a style's share is the gap to the bound before it: in a short rush style 0
// takes 50 of the 100 and style 4 the last 7.
constexpr StyleBounds kLongRush = {5, 15, 35, 60};
constexpr StyleBounds kShortRush = {50, 75, 85, 93};
constexpr StyleBounds kMiddleRush = {20, 40, 60, 80};

engine::RandomGenerator& Random() { return *engine::RandomGenerator::Instance(); }

interface::EffectManager& Effects() {
  return *interface::EffectManager::Instance();
}

data::StarRecord& Stars() { return data::GameData::Instance()->starRecord; }

int32_t RushDungeon() {
  // The scene makes its floor before any rush; without one there is nothing to meet.
  return DungeonFloor::Exists() ? DungeonFloor::Instance()->dungeon : 0;
}

// The block's monster numbers from lowest to highest; none when they are the wrong way round.
uint64_t BlockSize(const data::FloorBlock& block) {
  // The difference is widened to 64 bits so two 32-bit numbers cannot overflow it; monsters 5 to 7
  // give 3.
  const int64_t span = int64_t{block.highestMonster} - block.lowestMonster;
  return span < 0 ? 0 : static_cast<uint64_t>(span) + 1;
}

// "1.png" to "9.png" by the dungeon, and the three backdrops of the special battles.
std::string BackdropImage(int32_t code) {
  // Any other code gives an empty name.
  if (code >= 1 && code <= 9) return std::to_string(code) + ".png";
  if (code == 100) return "boss.png";
  if (code == 200) return "star.png";
  if (code == 300) return "rusanchiman.png";
  return {};
}

// Centred on x 320: the window's left edge by its content's width, in whole pixels.
void PlaceCentred(interface::Window& window, const engine::IntRect& rect, float y) {
  // This is integer halving: content 101 wide gives a left edge of 320 - 50 = 270.
  const int32_t left = 320 - (rect.right - rect.left) / 2;
  window.x = static_cast<float>(left);
  window.y = y;
}

}  // namespace

EntranceStyle RushEntranceStyle(int32_t beats, int32_t r) {
  // 20 beats or more takes the long bounds, under 10 takes the short ones, and 10 to 19 takes the
  // middle ones.
  const StyleBounds& bounds = beats >= BonusBeatRush::kStarRushFrom    ? kLongRush
                              : beats < BonusBeatRush::kStarChanceFrom ? kShortRush
                                                                       : kMiddleRush;
  int32_t style = 0;
  // Counts the bounds r has reached. With 30 beats and r = 40, r passes 5, 15 and 35 but not 60,
  // so the style is 3; an r of 60 or more reaches all four, giving style 4.
  while (style < static_cast<int32_t>(bounds.size()) && r >= bounds[static_cast<size_t>(style)])
    ++style;
  return static_cast<EntranceStyle>(style);
}

RushCandidates::RushCandidates(int32_t dungeon)
    : stages_(data::GameData::Instance()->dungeonTable().GetStages(dungeon)) {
  if (!stages_) return;
  for (const data::DungeonStage& stage : *stages_) {
    for (const data::FloorBlock& block : stage.blocks) count_ += BlockSize(block);
  }
}

int64_t RushCandidates::At(uint64_t k) const {
  if (stages_) {
    for (const data::DungeonStage& stage : *stages_) {
      // Walks the blocks in the constructor's order, taking each block's size off k. Blocks 3 to 5
      // and 10 to 11 hold 5 numbers, and k = 3 passes the first three to give 10.
      for (const data::FloorBlock& block : stage.blocks) {
        const uint64_t size = BlockSize(block);
        if (k < size) return block.lowestMonster + static_cast<int64_t>(k);
        k -= size;
      }
    }
  }
  // A k at or past the count gives 0.
  return 0;
}

// One draw of NextBelow(100) picks the entrance for every monster of the rush.
BeatRush::BeatRush(PartyMember& member)
    : BeatRush(Setup{member, kBeats, RushEntranceStyle(kBeats, Random().NextBelow(100)),
                     kResultDelayMs}) {}

// The dungeon is read once, at construction; a later change of floor does not reach this rush.
BeatRush::BeatRush(const Setup& setup)
    : dungeon_(RushDungeon()),
      beats_(setup.beats),
      resultDelay_(setup.delayMs),
      actor_(setup.actor),
      entranceStyle_(setup.style) {}

BeatRush::~BeatRush() = default;

void BeatRush::Start() {
  // Both flags start clear, so the first strike waits for decide or cancel.
  decided_ = false;
  autoStrike_ = false;
  statusPanel_ = std::make_unique<MemberStatusPanel>(&actor_);
  statusPanel_->Open(std::monostate{});
  beatBox_ = std::make_unique<interface::TextBox>();
  awakeWindow_ = std::make_unique<interface::AwakeWindow>();
  awakeWindow_->Open(std::monostate{});
  PlaceCentred(*awakeWindow_, awakeWindow_->rect, kAwakeWindowY);
  OpenBeatBox();
  PlaceCentred(*beatBox_, beatBox_->rect, kBeatBoxY);
  PlaceActor();
  // The first monster spawns now; state_ starts as AwaitingMonster, so the first Update runs its
  // entrance.
  SpawnMonster();
  MakeBackground();
}

void BeatRush::PlaceActor() {
  actor_.position = {kActorX, kActorY};
  actor_.home = actor_.position;
  actor_.walkCounter = 0;
  actor_.facing = 0;
}

void BeatRush::MakeBackground() {
  background_ = std::make_unique<interface::FadeInEffect>();
  // White, so the backdrop shows in its own colours as it fades in.
  background_->Setup("bg.qvt", BackdropImage(dungeon_), &kScreenCentre, 0, 0xFFFFFFFFu);
}

void BeatRush::OpenBeatBox() {
  char text[24];
  // The count is padded to four places, so the text keeps one length up to 9999 beats.
  std::snprintf(text, sizeof text, "BEAT %4d", beatCount_);
  beatBox_->Open(std::string(text));
}

void BeatRush::SpawnMonster() {
  // The owner and both pointers are cleared together, so when no monster follows, nothing points
  // at the freed one.
  monster_.reset();
  currentMonster_ = nullptr;
  spawningMonster_ = nullptr;
  const RushCandidates candidates(dungeon_);
  if (candidates.count() == 0) {
    // Reported once per rush; each later beat without candidates stays silent.
    if (!reportedNoMonsters_) {
      platform::Report("beat rush", "dungeon " + std::to_string(dungeon_) +
                                        " has no monsters; the beats pass without any");
      reportedNoMonsters_ = true;
    }
    return;
  }
  // The raw draw modulo the count, as NextBelow gives for every count it can take.
  const uint64_t k = uint64_t{Random().NextRaw()} % candidates.count();
  // At gives a monster number counted from 1, and Spawn takes the index, so number 12 gives 11.
  // The index is clamped into int32 range before narrowing.
  const int64_t index = candidates.At(k) - 1;
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
  auto made = std::make_unique<Enemy>();
  const int32_t extraDelay = entranceStyle_ == EntranceStyle::FromAbove ? kFromAboveExtraDelay : 0;
  try {
    made->Spawn(static_cast<int32_t>(std::clamp(index, kLow, kHigh)), kMonsterX, kMonsterY,
                entranceStyle_, 0, 0, extraDelay);
  } catch (const data::MissingMonster& missing) {
    // As without candidates: the beats pass without a monster.
    missing.Tell("the beat rush goes on without it");
    return;
  }
  made->countsAsCombatant = 0;
  made->record.currentHp = 0;
  // monster_ owns the monster; spawningMonster_ points to it until its entrance ends.
  monster_ = std::move(made);
  spawningMonster_ = monster_.get();
}

int BeatRush::Update() {
  Effects().UpdateAll();
  if (background_) (void)background_->Update();
  engine::InputDevice& input = *engine::InputDevice::Instance();
  switch (state_) {
    case BeatRushState::AwaitingMonster:
      UpdateAwaitingMonster();
      break;
    case BeatRushState::AwaitingAttack:
      UpdateAwaitingAttack();
      break;
    case BeatRushState::Attacking:
      UpdateAttacking();
      break;
    case BeatRushState::ResultDelay:
      // Unsigned, so the clock's wrap changes nothing.
      if (platform::TimeGetTime() - lastBeatTime_ > resultDelay_) ShowResult();
      break;
    case BeatRushState::ShowingResult:
      if (input.AnyNewPress() != 0) Continue();
      break;
    case BeatRushState::ShowingBanner:
      // Ends on a press, or once no effect is active after the queued ones are promoted; the
      // effects are cleared before the end is reported.
      if (input.AnyNewPress() != 0 || Effects().PromoteQueuedAndCountActive() == 0) {
        state_ = BeatRushState::Finished;
        Effects().Clear();
        return 1;
      }
      break;
    case BeatRushState::Finished:
      return 1;
  }
  return 0;
}

void BeatRush::UpdateAwaitingMonster() {
  // One frame hands over the arrived monster, and the next frame moves to the strike. With no
  // monster spawned it goes straight to the strike, so the beats still pass.
  if (spawningMonster_) {
    if (spawningMonster_->UpdateEntrance() != 0) {
      currentMonster_ = spawningMonster_;
      spawningMonster_ = nullptr;
    }
    return;
  }
  attacker_ = &actor_;
  state_ = BeatRushState::AwaitingAttack;
}

void BeatRush::UpdateAwaitingAttack() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  // Decide stays set until the next beat; cancel flips the auto strike on each press.
  if (pressed.buttons[0]) decided_ = true;
  if (pressed.buttons[1]) autoStrike_ = !autoStrike_;
  if (!decided_ && !autoStrike_) return;
  if (attacker_) {
    attacker_->ChooseRandomAction();
    // Without a monster the beat passes unstruck.
    if (currentMonster_) attacker_->PerformBeatAction(currentMonster_);
  }
  state_ = BeatRushState::Attacking;
}

void BeatRush::UpdateAttacking() {
  if (attacker_) {
    if (engine::InputDevice::Instance()->pressedState.buttons[1]) autoStrike_ = !autoStrike_;
    // When the strike's actions end, the attacker is dropped and the next frame counts the beat.
    if (attacker_->UpdateActions() != 0) attacker_ = nullptr;
    return;
  }
  if (NextBeat() == 0) return;
  // Set before the spawn, so a monster the data cannot make leaves a rush that goes on.
  state_ = BeatRushState::AwaitingMonster;
  decided_ = false;
  SpawnMonster();
}

int BeatRush::NextBeat() {
  // A monster at 0 hp or less vanishes before the count moves on.
  if (currentMonster_ && currentMonster_->GetHp() <= 0) {
    currentMonster_->Vanish(0);
    currentMonster_ = nullptr;
  }
  ++beatCount_;
  OpenBeatBox();
  interface::PlaySoundEvent(SJIS("ドラム停止音"));
  // With 30 beats, the 30th call makes the count 30, which is not below 30, so it stops here,
  // starts the delay timer and goes to ResultDelay. A bonus rush of 1 beat stops on its first
  // call.
  if (beatCount_ < beats_) return 1;
  lastBeatTime_ = platform::TimeGetTime();
  state_ = BeatRushState::ResultDelay;
  return 0;
}

void BeatRush::AddNotice(const std::string& image) {
  auto notice = std::make_unique<interface::TimedSpriteEffect>();
  notice->Setup("awake.qvt", image, &kNoticePlace, kNoticeFrames, kNoticeColour);
  Effects().Add(std::move(notice));
}

void BeatRush::AddStarBanner(const std::string& image) {
  auto banner = std::make_unique<interface::ScaledTimedSpriteEffect>();
  banner->Setup("effects2.qvt", image, 0xFFFFFFu, 1.0f, kBannerSeconds, &kScreenCentre);
  Effects().Add(std::move(banner));
}

void BeatRush::ShowResult() {
  // Builds the text from the actor's full name, centres it, adds the notice and awakens the actor.
  // Update then waits for a press before calling Continue.
  resultBox_ = std::make_unique<interface::TextBox>();
  engine::TextWithData text;
  text.AppendData(actor_.record.FullName()).Append(SJIS("の能力が開花した！！！"));
  resultBox_->Open(text);
  PlaceCentred(*resultBox_, resultBox_->rect, kResultBoxY);
  AddNotice("awake.png");
  AwakenActor();
  state_ = BeatRushState::ShowingResult;
}

void BeatRush::AwakenActor() {
  const data::TitleTable& titles = data::GameData::Instance()->titles();
  // A title the table lacks leaves the member as it was rather than failing every frame.
  if (actor_.record.TitleIndex() >= titles.size()) {
    platform::Report("beat rush", "title " + std::to_string(actor_.record.TitleIndex()) +
                                      " is not in the title table; no awakening");
    return;
  }
  actor_.Awaken(titles);
}

void BeatRush::Continue() {
  // Clearing first removes the notice before the banner goes up. The star record's second field
  // holds kStarRushLimit here, and the beat count for a star chance.
  Effects().Clear();
  AddStarBanner(SJIS("スターラッシュ突入.png"));
  Stars() = {0, kStarRushLimit, static_cast<int32_t>(data::StarMode::StarRush)};
  interface::PlaySoundEvent(SJIS("スターラッシュ突入"));
  state_ = BeatRushState::ShowingBanner;
}

void BeatRush::Draw() {
  Effects().DrawAll();
  if (background_) background_->Draw();
  if (spawningMonster_) spawningMonster_->DrawFitted(1);
  if (currentMonster_) {
    currentMonster_->DrawFitted(1);
    currentMonster_->DrawNameLabel();
  }
  actor_.Draw();
  if (statusPanel_) statusPanel_->Draw();
  if (beatBox_) beatBox_->Draw();
  if (awakeWindow_) awakeWindow_->Draw();
  if (resultBox_) resultBox_->Draw();
  // The arrow hangs over the attacker only while its strike waits for decide with auto strike off.
  if (!autoStrike_ && !decided_ && attacker_) {
    const engine::Vec2 above{attacker_->position.x, attacker_->position.y - kCursorRise};
    interface::DrawCursorArrow(kArrowDown, &above);
  }
}

BonusBeatRush::BonusBeatRush() : BeatRush(RollSetup()) {}

BeatRush::Setup BonusBeatRush::RollSetup() {
  // NextBelow(29) gives 0 to 28, so the rush lasts 1 to 29 beats.
  const int32_t beats = 1 + Random().NextBelow(kBeatRange);
  PartyMember& member = *Club::Instance()->RandomPartyMember();
  const EntranceStyle style = RushEntranceStyle(beats, Random().NextBelow(100));
  return Setup{member, beats, style, kResultDelayMs};
}

void BonusBeatRush::ShowResult() {
  // There is no result box or awakening here. 9 beats gives the no-bonus notice, 15 a star chance
  // of 15, and 25 a star rush of kStarRushLimit, with the effects cleared first.
  if (beats() < kStarChanceFrom) {
    AddNotice("nobonus.png");
  } else if (beats() < kStarRushFrom) {
    Stars() = {0, beats(), static_cast<int32_t>(data::StarMode::StarChance)};
    AddStarBanner(SJIS("スターチャンス突入.png"));
    interface::PlaySoundEvent(SJIS("スターチャンス突入"));
  } else {
    Effects().Clear();
    Stars() = {0, kStarRushLimit, static_cast<int32_t>(data::StarMode::StarRush)};
    AddStarBanner(SJIS("スターラッシュ突入.png"));
    interface::PlaySoundEvent(SJIS("スターラッシュ突入"));
  }
  // Goes straight to the banner, without the result press.
  SetState(BeatRushState::ShowingBanner);
}

void BonusBeatRush::Continue() { SetState(BeatRushState::ShowingBanner); }

}  // namespace scenes
