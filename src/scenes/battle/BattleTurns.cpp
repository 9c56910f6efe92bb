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

bool DecidePressed() { return engine::InputDevice::Instance()->pressedState.buttons[0] != 0; }
bool CancelPressed() { return engine::InputDevice::Instance()->pressedState.buttons[1] != 0; }

void AddEffect(std::unique_ptr<interface::Effect> effect) {
  interface::EffectManager::Instance()->Add(std::move(effect));
}

void AddBanner(const std::string& image, const engine::Vec2* at) {
  static const std::string kPack = "effects2.qvt";
  auto banner = std::make_unique<interface::ScaledTimedSpriteEffect>();
  banner->SetupSeconds(kPack, image, 0xFFFFFFu, 1.0f, kBannerSeconds, at);
  AddEffect(std::move(banner));
}

// Sixty-four shooting stars behind a black flash.
void AddStarFlash() {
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
  for (const auto& backdrop : backdrops) (void)backdrop->Update();
  int result = kBattleGoesOn;
  switch (state) {
    case BattleState::Intro:
      UpdateIntro();
      break;
    case BattleState::Turns:
      result = UpdateTurns();
      break;
    case BattleState::GameOver:
      result = UpdateGameOver() != 0 ? kBattleLost : kBattleGoesOn;
      break;
    case BattleState::AwaitingInput:
      UpdatePlayerInput();
      break;
    case BattleState::Ambush:
      UpdateAmbush();
      break;
    case BattleState::StoryScript:
      UpdateStoryScript();
      break;
    case BattleState::Negotiation:
    case BattleState::FinalBossBeaten:
    case BattleState::StarExperience:
    case BattleState::End:
    case BattleState::StageBossBeaten:
    case BattleState::LevelUp:
    case BattleState::StarModeBanner:
    case BattleState::BannerWait:
    case BattleState::FinishingBlow:
      result = UpdateOutcome();
      break;
  }
  if (result != kBattleGoesOn) FinishBattle();
  return result;
}

void Battle::UpdateIntro() {
  if (!spawningEnemies.empty()) {
    for (auto it = spawningEnemies.begin(); it != spawningEnemies.end();) {
      if ((*it)->UpdateEntrance() != 0) {
        activeEnemies.push_back(*it);
        it = spawningEnemies.erase(it);
      } else {
        ++it;
      }
    }
    return;
  }
  if (!introQueue.empty()) {
    PlayIntroQueue();
    return;
  }
  if (threeStyleFlag != 0 && !activeEnemies.empty()) {
    // The monsters leave the screen unbeaten; the battle is then won without a fight.
    activeEnemies.clear();
    introQueue.push_front(BattleIntroItem::Wait);
    return;
  }
  if (ambushFlag != 0 && data::Roster::Instance()->PartySize() > 0) {
    state = BattleState::AwaitingInput;
    decideLatch = 0;
    currentActor = Club::Instance()->RandomPartyMember();
    return;
  }
  state = BattleState::Turns;
}

void Battle::PlayIntroQueue() {
  frameCounter -= 1;
  if (frameCounter > 0 || introQueue.empty()) return;
  switch (introQueue.front()) {
    case BattleIntroItem::FightBanner: {
      const std::string& image = SJIS("fight!.png");
      if (const engine::Vec2* at = data::GameData::Instance()->FindPosition(image)) {
        AddBanner(image, at);
      }
      introQueue.pop_front();
      frameCounter = kBannerGap;
      break;
    }
    case BattleIntroItem::ReachBanner: {
      const std::string& image = SJIS("リーチ.png");
      AddBanner(image, data::GameData::Instance()->FindPosition(image));
      engine::SoundSystem::Instance()->PlayEffect(SJIS("リーチ.ogg"));
      introQueue.pop_front();
      frameCounter = kBannerGap;
      break;
    }
    case BattleIntroItem::StarFlash:
      AddStarFlash();
      introQueue.clear();
      // The stars cost a late frame; the frames after it are not to catch up.
      engine::FrameTimer::Instance()->value = platform::TimeGetTime();
      frameCounter = 0;
      break;
    case BattleIntroItem::Wait: {
      auto wait = std::make_unique<interface::FrameDelay>();
      wait->frames = kWaitFrames;
      AddEffect(std::move(wait));
      introQueue.pop_front();
      frameCounter = 0;
      break;
    }
  }
}

int Battle::UpdateTurns() {
  if (currentActor) {
    if (CancelPressed()) autoFlag = autoFlag != 0 ? 0 : 1;
    if (currentActor->UpdateActions() != 0) {
      currentActor = nullptr;
      if (statusPanel) statusPanel->Notify(nullptr);
    }
    return kBattleGoesOn;
  }
  const int result = AfterAction();
  if (result == kBattleLost) {
    state = BattleState::GameOver;
  } else if (result == kBattleOver &&
             interface::EffectManager::Instance()->PromoteQueuedAndCountActive() == 0) {
    return TakeWonPath();
  }
  return kBattleGoesOn;
}

int Battle::AfterAction() {
  data::GameData& game = *data::GameData::Instance();
  for (auto it = activeEnemies.begin(); it != activeEnemies.end();) {
    Enemy& enemy = **it;
    if (enemy.GetHp() > 0) {
      ++it;
      continue;
    }
    int32_t& kills = game.killCounts[enemy.GetNumber()];
    kills = data::WrapAdd<int32_t>(kills, 1);
    enemy.Vanish(kind == BattleKind::Star && smallStarFlag != 0 ? 1 : 0);
    it = activeEnemies.erase(it);
  }
  if (activeEnemies.empty()) return kBattleOver;
  const int32_t living = data::Roster::Instance()->CountLiving();
  if (living == 0) return kBattleLost;
  const DungeonFloor& floor = *DungeonFloor::Instance();
  if (floor.dungeon == kStoryDungeon && floor.stage == kStoryStage && living == 1 &&
      activeEnemies.size() == 1) {
    state = BattleState::StoryScript;
    StartStoryScript();
    return kBattleGoesOn;
  }
  NextTurn();
  return kBattleGoesOn;
}

bool Battle::CollectReadyActors(std::vector<BattleActor*>& list) {
  list.clear();
  for (const auto& member : Club::Instance()->party()) {
    if (member->GetHp() > 0 && member->actionKind == data::ActionKind::None) {
      list.push_back(member.get());
    }
  }
  for (Enemy* enemy : activeEnemies) {
    if (enemy->actionKind == data::ActionKind::None) list.push_back(enemy);
  }
  return list.empty();
}

void Battle::NextTurn() {
  if (!extraTurnQueue.empty()) {
    currentActor = extraTurnQueue.front();
    extraTurnQueue.pop_front();
    ActNow(*currentActor);
    return;
  }
  if (CollectReadyActors(readyActors_)) {
    ResetActed();
    (void)CollectReadyActors(readyActors_);
  }
  BattleActor* chosen = DrawBySpeed(readyActors_);
  if (!chosen) return;
  currentActor = chosen;
  if (chosen->side != 0) {
    ActNow(*chosen);
    return;
  }
  if (chosen->GetGunItem() == kExtraTurnGun) extraTurnQueue.push_back(chosen);
  state = BattleState::AwaitingInput;
  decideLatch = 0;
}

void Battle::ActNow(BattleActor& actor) {
  actor.DecideAction();
  if (actor.side != 0) {
    decideLatch = 1;
    if (PartyMember* target = ChoosePartyTarget()) actor.PerformAction(target);
    return;
  }
  if (Enemy* target = RandomActiveEnemy()) actor.PerformAction(target);
}

Enemy* Battle::RandomActiveEnemy() {
  const int32_t n = Random().NextBelow(static_cast<int32_t>(activeEnemies.size()));
  return activeEnemies.empty() ? nullptr : activeEnemies.at(static_cast<size_t>(n));
}

PartyMember* Battle::ChoosePartyTarget() {
  targets_.clear();
  for (const auto& member : Club::Instance()->party()) {
    if (member->GetHp() > 0) targets_.push_back(member.get());
  }
  if (targets_.empty()) return nullptr;
  if (Random().NextBelow(100) <= kEvenTargetDraw) {
    return targets_.at(
        static_cast<size_t>(Random().NextBelow(static_cast<int32_t>(targets_.size()))));
  }
  // Each pass strikes one member off, the likelier the higher its guard; the last one is hit.
  while (targets_.size() > 1) {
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
  if (DecidePressed()) decideLatch = 1;
  if (CancelPressed()) autoFlag = autoFlag != 0 ? 0 : 1;
  if (decideLatch == 0 && autoFlag == 0) return;
  if (ambushFlag != 0) {
    currentActor = nullptr;
    StartAmbush();
    state = BattleState::Ambush;
    return;
  }
  if (currentActor) {
    currentActor->DecideAction();
    if (Enemy* target = RandomActiveEnemy()) currentActor->PerformAction(target);
  }
  state = BattleState::Turns;
}

void Battle::StartAmbush() {
  ambushQueue.clear();
  int corner = 0;
  for (const auto& member : Club::Instance()->party()) {
    member->MoveToCorner(corner++);
    ambushQueue.push_back(member.get());
  }
}

void Battle::UpdateAmbush() {
  const Club::PartyList& party = Club::Instance()->party();
  if (!ambushQueue.empty()) {
    if (ambushQueue.front()->UpdateAmbushActions() != 0) {
      ambushQueue.pop_front();
      if (ambushQueue.empty()) {
        volleyPoints_.clear();
        for (Enemy* enemy : activeEnemies) volleyPoints_.push_back(*enemy->GetPosition());
        // The first call only queues each member's volley; UpdateActions runs it from then on.
        for (const auto& member : party) member->UpdateRapidFire(volleyPoints_);
      }
    }
    frameCounter = kVolleyFrames;
    return;
  }
  bool allDone = true;
  for (const auto& member : party) {
    if (member->UpdateActions() == 0) allDone = false;
  }
  frameCounter -= 1;
  if (frameCounter < 0) {
    RemoveEnemies();
    if (allDone) state = BattleState::Turns;
  }
}

void Battle::RemoveEnemies() {
  for (Enemy* enemy : activeEnemies) enemy->Vanish(0);
  activeEnemies.clear();
}

int Battle::UpdateGameOver() {
  gameOverAlpha = std::min(gameOverAlpha + kGameOverStep, 1.0f);
  DrawGameOver();
  return gameOverAlpha >= 1.0f && engine::InputDevice::Instance()->AnyNewPress() != 0 ? 1 : 0;
}

void Battle::DrawGameOver() const {
  const auto alpha = static_cast<uint32_t>(gameOverAlpha * 255.0f);
  engine::Graphics::Instance()->AddQuad(
      kGameOverLayer, interface::ScreenQuad(engine::SpriteDepth(kGameOverLayer, 0), alpha << 24));
  if (gameOverAlpha < 1.0f) return;
  static const std::string kPack = "effects.qvt";
  if (engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kPack)) {
    pack->DrawSprite(SJIS("アナタハ　シニマシタ.png"), 0, 0, &kScreenCentre, nullptr, 1.0f);
  }
}

void Battle::StartStoryScript() {
  if (activeEnemies.empty()) return;
  Enemy& monster = *activeEnemies.front();
  storyScript = std::make_unique<interface::CharacterScriptPlayer>();
  storyScript->Start(SJIS("フォロンメルゥ.txt"), monster.Figure(), monster.record.name);
}

void Battle::UpdateStoryScript() {
  if (storyScript && storyScript->Update() == 0) return;
  storyScript.reset();
  interface::MenuSystem::Instance()->CloseAll();
  state = BattleState::End;
}

void Battle::Draw() {
  interface::EffectManager::Instance()->DrawAll();
  for (const auto& backdrop : backdrops) backdrop->Draw();
  for (Enemy* enemy : spawningEnemies) enemy->DrawFitted(1);
  for (Enemy* enemy : activeEnemies) {
    enemy->DrawFitted(0);
    enemy->DrawNameLabel();
  }
  for (const auto& member : Club::Instance()->party()) member->Draw();
  if (statusPanel) statusPanel->Draw();
  if (!resultWindows.empty()) resultWindows.back()->Draw();
  if (negotiationMonster && negotiationMonster->GetHp() > 0) negotiationMonster->Draw();
  if (autoFlag == 0 && decideLatch == 0 && currentActor && currentActor->side == 0) {
    engine::Vec2 above = *currentActor->GetPosition();
    above.y -= kCursorRise;
    interface::DrawCursorArrow(3, &above);
  }
  if (storyScript) storyScript->Draw();
}

}  // namespace scenes
