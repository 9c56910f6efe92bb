/*
 * Runs the battle frame by frame: Update advances effects and backdrops, hands the frame to the
 * outcome once it has a phase or to UpdateFight's state machine before that, and finishes the
 * battle on any result but kBattleGoesOn. The fight moves from Intro (entrances, the intro queue,
 * leaving monsters or an ambush) to Turns, where the current actor acts until done and AfterAction
 * then clears the beaten, checks for a win, a loss or the story scene, and picks the next actor.
 * Party members wait in AwaitingInput for a press or auto battle, the ambush runs the party's
 * volley, and a loss fades to the game-over picture.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/GameData.h"
#include "data/Roster.h"
#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "engine/app/FrameTimer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/SoundSystem.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/ScreenFades.h"
#include "interface/effects/ScreenQuad.h"
#include "interface/effects/ShootingStarEffect.h"
#include "interface/effects/TimingEffects.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"
#include "scenes/battle/Battle.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {
namespace {

// Frames from one banner to the next intro item.
constexpr int32_t kBannerGap = 9;
constexpr float kBannerSeconds = 1.5f;
constexpr int kShootingStars = 64;
constexpr int kWaitFrames = 16;
constexpr int32_t kVolleyFrames = 75;
constexpr float kGameOverStep = 0.05f;
constexpr int kGameOverLayer = 1;
constexpr float kCursorRise = 32.0f;
constexpr int32_t kStoryDungeon = 2;
constexpr int32_t kStoryStage = 8;
constexpr int32_t kEvenTargetDraw = 44;
constexpr engine::Vec2 kScreenCentre{320.0f, 240.0f};

engine::RandomGenerator& Random() { return *engine::RandomGenerator::Instance(); }

// Button 0 decides; button 1 toggles auto battle.
bool DecidePressed() { return engine::InputDevice::Instance()->pressedState.buttons[0] != 0; }
bool CancelPressed() { return engine::InputDevice::Instance()->pressedState.buttons[1] != 0; }

void AddEffect(std::unique_ptr<interface::Effect> effect) {
  interface::EffectManager::Instance()->Add(std::move(effect));
}

void AddBanner(const std::string& image, const engine::Vec2* at) {
  static const std::string kPack = "effects2.qvt";
  auto banner = std::make_unique<interface::ScaledTimedSpriteEffect>();
  // Each banner lasts 1.5 seconds at full scale.
  banner->SetupSeconds(kPack, image, 0xFFFFFFu, 1.0f, kBannerSeconds, at);
  AddEffect(std::move(banner));
}

// Sixty-four shooting stars behind a black flash.
void AddStarFlash() {
  // A SineFlash on layer 7 that starts fully transparent.
  auto flash = std::make_unique<interface::SineFlash>(0.0f, 2.0f);
  flash->layer = 7;
  flash->alpha = 0.0f;
  AddEffect(std::move(flash));
  for (int i = 0; i < kShootingStars; ++i) {
    auto star = std::make_unique<interface::ShootingStarEffect>();
    star->Setup(1);
    AddEffect(std::move(star));
  }
}

}  // namespace

int Battle::Update() {
  interface::EffectManager::Instance()->UpdateAll();
  for (const auto& backdrop : backdrops_) (void)backdrop->Update();
  // Once the outcome has a phase the fight's state is no longer updated; TakeWonPath and the story
  // script's end both give it one.
  const int result = outcome_.phase() ? outcome_.Update() : UpdateFight();
  // Both a loss and the battle's end finish the battle here, before the dungeon scene sees the
  // result.
  if (result != kBattleGoesOn) FinishBattle();
  return result;
}

int Battle::UpdateFight() {
  switch (state_) {
    case BattleState::Intro:
      UpdateIntro();
      break;
    case BattleState::Turns:
      return UpdateTurns();
    case BattleState::GameOver:
      return UpdateGameOver() != 0 ? kBattleLost : kBattleGoesOn;
    case BattleState::AwaitingInput:
      UpdatePlayerInput();
      break;
    case BattleState::Ambush:
      UpdateAmbush();
      break;
    case BattleState::StoryScript:
      UpdateStoryScript();
      break;
    default:
      break;
  }
  return kBattleGoesOn;
}

void Battle::UpdateIntro() {
  // Entrances come first: each monster moves to activeEnemies_ on the frame its entrance reports
  // done, and the intro queue waits until all have arrived.
  if (!spawningEnemies_.empty()) {
    for (auto it = spawningEnemies_.begin(); it != spawningEnemies_.end();) {
      if ((*it)->UpdateEntrance() != 0) {
        activeEnemies_.push_back(*it);
        it = spawningEnemies_.erase(it);
      } else {
        ++it;
      }
    }
    return;
  }
  if (!introQueue_.empty()) {
    PlayIntroQueue();
    return;
  }
  if (monstersLeave_ && !activeEnemies_.empty()) {
    // The monsters leave the screen unbeaten; the battle is then won without a fight.
    activeEnemies_.clear();
    // With no monsters left, Turns finds the fight won, and the won path is taken once the wait
    // effect is no longer active.
    introQueue_.push_front(BattleIntroItem::Wait);
    return;
  }
  // An ambush needs a party; a random member stands as the actor while the player decides.
  if (ambush_ && data::Roster::Instance()->PartySize() > 0) {
    state_ = BattleState::AwaitingInput;
    decided_ = false;
    currentActor_ = Club::Instance()->RandomPartyMember();
    return;
  }
  state_ = BattleState::Turns;
}

void Battle::PlayIntroQueue() {
  // frameCounter_ counts down and the front item plays at 0 or below: a banner sets 9 frames
  // before the next item, a flash or wait sets 0 so the next item plays the following frame.
  frameCounter_ -= 1;
  if (frameCounter_ > 0 || introQueue_.empty()) return;
  switch (introQueue_.front()) {
    case BattleIntroItem::FightBanner: {
      const std::string& image = SJIS("fight!.png");
      // The fight banner is added only where a position is registered; the reach banner passes its
      // lookup on as it is.
      if (const engine::Vec2* at = data::GameData::Instance()->FindPosition(image)) {
        AddBanner(image, at);
      }
      introQueue_.pop_front();
      frameCounter_ = kBannerGap;
      break;
    }
    case BattleIntroItem::ReachBanner: {
      const std::string& image = SJIS("リーチ.png");
      AddBanner(image, data::GameData::Instance()->FindPosition(image));
      engine::SoundSystem::Instance()->PlayEffect(SJIS("リーチ.ogg"));
      introQueue_.pop_front();
      frameCounter_ = kBannerGap;
      break;
    }
    case BattleIntroItem::StarFlash:
      AddStarFlash();
      // The flash clears the rest of the queue, so nothing plays after it.
      introQueue_.clear();
      // The stars cost a late frame; the frames after it are not to catch up.
      engine::FrameTimer::Instance()->value = platform::TimeGetTime();
      frameCounter_ = 0;
      break;
    case BattleIntroItem::Wait: {
      auto wait = std::make_unique<interface::FrameDelay>();
      wait->frames = kWaitFrames;
      AddEffect(std::move(wait));
      introQueue_.pop_front();
      frameCounter_ = 0;
      break;
    }
  }
}

int Battle::UpdateTurns() {
  if (currentActor_) {
    // Cancel toggles auto battle even while an action plays.
    if (CancelPressed()) autoBattle_ = !autoBattle_;
    // A finished action rebuilds the status panel so the new HP and charge show.
    if (currentActor_->UpdateActions() != 0) {
      currentActor_ = nullptr;
      if (statusPanel_) statusPanel_->Notify(nullptr);
    }
    return kBattleGoesOn;
  }
  const int result = AfterAction();
  if (result == kBattleLost) {
    state_ = BattleState::GameOver;
  } else if (result == kBattleOver &&
             interface::EffectManager::Instance()->PromoteQueuedAndCountActive() == 0) {
    return outcome_.TakeWonPath();
  }
  return kBattleGoesOn;
}

int Battle::AfterAction() {
  data::GameData& game = *data::GameData::Instance();
  // Each beaten monster adds one to the kill count of its number, wrapping on overflow, and
  // vanishes with 1 when it is the small star of a star battle, 0 otherwise.
  for (auto it = activeEnemies_.begin(); it != activeEnemies_.end();) {
    Enemy& enemy = **it;
    if (enemy.GetHp() > 0) {
      ++it;
      continue;
    }
    int32_t& kills = game.killCounts[enemy.GetNumber()];
    kills = data::WrapAdd<int32_t>(kills, 1);
    enemy.Vanish(kind_ == BattleKind::Star && star_ == StarSize::Small ? 1 : 0);
    it = activeEnemies_.erase(it);
  }
  // The win is checked before the loss, so a fight where both sides fall is won.
  if (activeEnemies_.empty()) return kBattleOver;
  const int32_t living = data::Roster::Instance()->CountLiving();
  if (living == 0) return kBattleLost;
  const DungeonFloor& floor = *DungeonFloor::Instance();
  // The story scene starts on dungeon 2 stage 8 once one member and one monster remain; the state
  // is set before the script starts.
  if (floor.dungeon == kStoryDungeon && floor.stage == kStoryStage && living == 1 &&
      activeEnemies_.size() == 1) {
    state_ = BattleState::StoryScript;
    StartStoryScript();
    return kBattleGoesOn;
  }
  NextTurn();
  return kBattleGoesOn;
}

// True when nobody is ready: members need HP above 0 and no action yet, monsters only no action.
bool Battle::CollectReadyActors(std::vector<BattleActor*>& list) {
  list.clear();
  for (const auto& member : Club::Instance()->party()) {
    if (member->GetHp() > 0 && member->actionKind == data::ActionKind::None) {
      list.push_back(member.get());
    }
  }
  for (Enemy* enemy : activeEnemies_) {
    if (enemy->actionKind == data::ActionKind::None) list.push_back(enemy);
  }
  return list.empty();
}

void Battle::NextTurn() {
  if (!extraTurnQueue_.empty()) {
    currentActor_ = extraTurnQueue_.front();
    extraTurnQueue_.pop_front();
    ActNow(*currentActor_);
    return;
  }
  // When everyone has acted the round resets the acted marks and collects again.
  if (CollectReadyActors(readyActors_)) {
    ResetActed();
    (void)CollectReadyActors(readyActors_);
  }
  BattleActor* chosen = DrawBySpeed(readyActors_);
  // No actor drawn leaves currentActor_ null, so the next Turns frame runs AfterAction and tries
  // again.
  if (!chosen) return;
  currentActor_ = chosen;
  // A non-zero side acts at once; side 0, the party, waits in AwaitingInput.
  if (chosen->side != 0) {
    ActNow(*chosen);
    return;
  }
  // A member carrying kExtraTurnGun is queued for another turn, taken before the next draw by
  // speed.
  if (chosen->GetGunItem() == kExtraTurnGun) extraTurnQueue_.push_back(chosen);
  state_ = BattleState::AwaitingInput;
  decided_ = false;
}

void Battle::ActNow(BattleActor& actor) {
  actor.DecideAction();
  // Monsters strike a party member and set decided_, so no cursor shows.
  if (actor.side != 0) {
    decided_ = true;
    if (PartyMember* target = ChoosePartyTarget()) actor.PerformAction(target);
    return;
  }
  // Party members strike a random active monster.
  if (Enemy* target = RandomActiveEnemy()) actor.PerformAction(target);
}

Enemy* Battle::RandomActiveEnemy() {
  const int32_t n = Random().NextBelow(static_cast<int32_t>(activeEnemies_.size()));
  return activeEnemies_.empty() ? nullptr : activeEnemies_.at(static_cast<size_t>(n));
}

PartyMember* Battle::ChoosePartyTarget() {
  targets_.clear();
  for (const auto& member : Club::Instance()->party()) {
    if (member->GetHp() > 0) targets_.push_back(member.get());
  }
  if (targets_.empty()) return nullptr;
  // Draws up to 44 pick a living member evenly; the rest go to the guard-weighted elimination
  // below.
  if (Random().NextBelow(100) <= kEvenTargetDraw) {
    return targets_.at(
        static_cast<size_t>(Random().NextBelow(static_cast<int32_t>(targets_.size()))));
  }
  // Each pass strikes one member off, the likelier the higher its guard; the last one is hit.
  while (targets_.size() > 1) {
    // The guard sum is rebuilt each pass, wrapping on overflow, and the draw range is at least 1.
    int32_t sum = 0;
    for (PartyMember* member : targets_) {
      sum =
          data::WrapAdd(sum, static_cast<int32_t>(static_cast<uint64_t>(member->GetGuardValue())));
    }
    // A pass that would strike nobody off strikes the last one, so the walk always ends.
    const size_t removed = FirstBelowZero(Random().NextBelow(std::max(sum, 1)), targets_,
                                          [](PartyMember* m) { return m->GetGuardValue(); });
    targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(removed));
  }
  return targets_.front();
}

void Battle::UpdatePlayerInput() {
  if (DecidePressed()) decided_ = true;
  if (CancelPressed()) autoBattle_ = !autoBattle_;
  if (!decided_ && !autoBattle_) return;
  // In an ambush the first decision starts the party's volley instead of a turn.
  if (ambush_) {
    currentActor_ = nullptr;
    StartAmbush();
    state_ = BattleState::Ambush;
    return;
  }
  if (currentActor_) ActNow(*currentActor_);
  state_ = BattleState::Turns;
}

void Battle::StartAmbush() {
  ambushQueue_.clear();
  int corner = 0;
  for (const auto& member : Club::Instance()->party()) {
    // Corners are numbered in party order.
    member->MoveToCorner(corner++);
    ambushQueue_.push_back(member.get());
  }
}

void Battle::UpdateAmbush() {
  const Club::PartyList& party = Club::Instance()->party();
  if (!ambushQueue_.empty()) {
    if (ambushQueue_.front()->UpdateAmbushActions() != 0) {
      ambushQueue_.pop_front();
      if (ambushQueue_.empty()) {
        volleyPoints_.clear();
        // The monsters' positions are taken once, as the volley's targets.
        for (Enemy* enemy : activeEnemies_) volleyPoints_.push_back(*enemy->GetPosition());
        // The first call only queues each member's volley; UpdateActions runs it from then on.
        for (const auto& member : party) member->UpdateRapidFire(volleyPoints_);
      }
    }
    // Reset every frame while members still move, so the 75 frames count from the last one's
    // arrival.
    frameCounter_ = kVolleyFrames;
    return;
  }
  bool allDone = true;
  for (const auto& member : party) {
    // Every member is updated each frame; after the 75 frames the monsters go, and Turns begins
    // only once all members' actions are also done.
    if (member->UpdateActions() == 0) allDone = false;
  }
  frameCounter_ -= 1;
  if (frameCounter_ < 0) {
    RemoveEnemies();
    if (allDone) state_ = BattleState::Turns;
  }
}

void Battle::RemoveEnemies() {
  // Removed with no kill count; AfterAction then finds no monsters and reports the win.
  for (Enemy* enemy : activeEnemies_) enemy->Vanish(0);
  activeEnemies_.clear();
}

int Battle::UpdateGameOver() {
  // Rises 0.05 a frame, full after about 20 frames; only then does a new press end the battle as
  // lost.
  gameOverAlpha_ = std::min(gameOverAlpha_ + kGameOverStep, 1.0f);
  DrawGameOver();
  return gameOverAlpha_ >= 1.0f && engine::InputDevice::Instance()->AnyNewPress() != 0 ? 1 : 0;
}

void Battle::DrawGameOver() const {
  // A black quad whose alpha is the top byte of the colour.
  const auto alpha = static_cast<uint32_t>(gameOverAlpha_ * 255.0f);
  engine::Graphics::Instance()->AddQuad(
      kGameOverLayer, interface::ScreenQuad(engine::SpriteDepth(kGameOverLayer, 0), alpha << 24));
  // The picture shows only once the screen is fully dark.
  if (gameOverAlpha_ < 1.0f) return;
  static const std::string kPack = "effects.qvt";
  if (engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kPack)) {
    pack->DrawSprite(SJIS("アナタハ　シニマシタ.png"), 0, 0, &kScreenCentre, nullptr, 1.0f);
  }
}

void Battle::StartStoryScript() {
  // The script plays with the first active monster's figure and name.
  if (activeEnemies_.empty()) return;
  Enemy& monster = *activeEnemies_.front();
  storyScript_ = std::make_unique<interface::CharacterScriptPlayer>();
  storyScript_->Start(SJIS("フォロンメルゥ.txt"), monster.Figure(), monster.record.name);
}

void Battle::UpdateStoryScript() {
  // The scene ends when the script's update reports done or no script exists; menus close before
  // the outcome ends the fight without a winner.
  if (storyScript_ && storyScript_->Update() == 0) return;
  storyScript_.reset();
  interface::MenuSystem::Instance()->CloseAll();
  outcome_.EndWithoutWinner();
}

void Battle::Draw() {
  interface::EffectManager::Instance()->DrawAll();
  for (const auto& backdrop : backdrops_) backdrop->Draw();
  for (Enemy* enemy : spawningEnemies_) enemy->DrawFitted(1);
  for (Enemy* enemy : activeEnemies_) {
    enemy->DrawFitted(0);
    enemy->DrawNameLabel();
  }
  for (const auto& member : Club::Instance()->party()) member->Draw();
  if (statusPanel_) statusPanel_->Draw();
  outcome_.Draw();
  // The arrow marks a party member waiting for input, unless auto battle is on.
  if (!autoBattle_ && !decided_ && currentActor_ && currentActor_->side == 0) {
    engine::Vec2 above = *currentActor_->GetPosition();
    above.y -= kCursorRise;
    interface::DrawCursorArrow(3, &above);
  }
  if (storyScript_) storyScript_->Draw();
}

}  // namespace scenes
