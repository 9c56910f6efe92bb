/*
 * Runs the dungeon scene frame by frame. Enter resets the state kept for one visit and creates the
 * capture texture. Update dispatches on the scene state to exploring, the shatter, battles,
 * rushes, the stairs fades or the leaving fade, and Draw renders the same state. An armed special
 * event fires through FireSpecialEventIfDue, which closes every menu, starts the battle or rush
 * and begins the shatter, which captures the current frame into the capture texture. Battles and
 * rushes return through CountBattle and ResumeExploring, and Update returns 1 once nextSceneName
 * names where to go.
 */
#include "scenes/dungeon/DungeonScene.h"

#include <array>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "engine/RandomGenerator.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/ScreenFades.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"
#include "scenes/field/FieldWindows.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {

namespace {

// Per-frame step of the linear fade that StartLeaving queues; the Leaving state waits until it and
// every other effect are done.
constexpr float kLeaveFadeSpeed = 0.05f;
// Half of a 640 x 480 screen. Draw subtracts these from the leader's position so the leader sits
// at the screen centre: a leader at (800, 600) gives a scroll of (480, 360).
constexpr float kHalfScreenWidth = 320;
constexpr float kHalfScreenHeight = 240;
// RollEncounterCountdown adds 1 to a NextBelow draw of this range, so a non-negative draw never
// gives a countdown below 1.
constexpr int32_t kEncounterCountdownRange = 50;
constexpr int32_t kAllDiaries = 0x1FF;
constexpr int32_t kFinalDungeon = 9;
constexpr const char* kBackdropPack = "bg.qvt";

data::GameData& Game() { return *data::GameData::Instance(); }
interface::MenuSystem& Menus() {
  return *interface::MenuSystem::Instance();
}
interface::EffectManager& Effects() {
  return *interface::EffectManager::Instance();
}

// An item from a box waits in its picker; closing the picker would lose the item.
bool ItemOnOffer() {
  // True only while the picker itself is the topmost window; any window opened above it makes this
  // false.
  return FieldWindows::Exists() &&
         Menus().TopWindow() == &FieldWindows::Instance()->equipTargetPicker;
}

// Lets callers skip floor work once Leave or the destructor has destroyed the floor singleton.
DungeonFloor* FloorOrNull() { return DungeonFloor::Exists() ? DungeonFloor::Instance() : nullptr; }

// Gates the star label in Draw, so a label left with old text is never shown outside a star mode.
bool StarModeOn() { return Game().starRecord.mode != static_cast<int32_t>(data::StarMode::None); }

void ResumeFloorBgm() {
  if (DungeonFloor* floor = FloorOrNull()) floor->ResumeFloorBgm();
}

}  // namespace

// StarChance raises the count after each battle and ends once it passes the limit: with limit 3
// the counts run 1, 2, 3, and the fourth battle makes 4 and ends the mode. StarRush never raises
// the count here, so it ends only when the count has already passed its limit.
void CountBattle(data::StarRecord& stars) {
  if (stars.mode == static_cast<int32_t>(data::StarMode::StarChance)) ++stars.count;
  if (stars.count > stars.limit) {
    stars.count = 0;
    stars.mode = static_cast<int32_t>(data::StarMode::None);
  }
}

std::string StarLabelText(const data::StarRecord& stars) {
  if (stars.mode == static_cast<int32_t>(data::StarMode::StarRush))
    return SJIS("スターラッシュ中！");
  if (stars.mode != static_cast<int32_t>(data::StarMode::StarChance)) return {};
  static const std::string kFormat = SJIS("スターチャンスあと%2d回！！");
  std::array<char, 64> text{};
  // Counts the battles left, the current one included: limit 3 and count 0 give 4, and count 3
  // gives 1. Widened to 64 bits before subtracting so extreme limits cannot overflow.
  const int64_t left = static_cast<int64_t>(stars.limit) - stars.count + 1;
  std::snprintf(text.data(), text.size(), kFormat.c_str(), static_cast<int>(left));
  return text.data();
}

// Owned battle, rushes and label go before the floor. The capture texture is released only while
// the texture manager singleton still exists.
DungeonScene::~DungeonScene() {
  battle.reset();
  beatRush.reset();
  bonusBeatRush.reset();
  starLabel.reset();
  DungeonFloor::DestroyInstance();
  if (engine::TextureManager::Exists()) {
    engine::TextureManager::Instance()->ReleaseTexture(kCaptureTexture);
  }
}

void DungeonScene::Enter() {
  // Everything up to SetState resets state that a previous visit may have left behind.
  Club::Instance()->visible = 1;
  pendingPapers.clear();
  engine::TextureManager& textures = *engine::TextureManager::Instance();
  // Square blank texture that BeginShatterTransition draws the frame into; Leave and the
  // destructor release it.
  textures.CreateBlankTexture(kCaptureTexture, kCaptureSize, kCaptureSize);
  RollEncounterCountdown();
  data::GameData& game = Game();
  game.winCounter = 0;
  specialEvent = SpecialEventKind::None;
  // Picked from the party of a visit; the party may have changed in the school since.
  awakeningMember = nullptr;
  deadline = 0;
  eventArmed_ = false;
  // A fresh record means no star mode, so the label is hidden until a mode starts.
  game.starRecord = data::StarRecord{};
  game.treasureChance = 0;
  // Created on the first visit and reused afterwards; its position is set on every Enter.
  if (!starLabel) starLabel = std::make_unique<interface::TextBox>();
  starLabel->x = kStarLabelX;
  starLabel->y = kStarLabelY;
  SetState(DungeonSceneState::ExploringFloor);
  // Update's first check leaves on any pending request, so a request left from before would end
  // the visit at once.
  engine::ClearSceneChangeRequest();
  game.finalBossFlag = 0;
  backToSchool = 0;
  PreloadBackdrops();
}

// Loads the boss and star backdrops every visit, the one named by the dungeon number for dungeons
// 1 to 9 (dungeon 3 gives "3.png"), and one more for the final dungeon. Returns early if the pack
// or the floor is missing.
void DungeonScene::PreloadBackdrops() const {
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kBackdropPack);
  if (!pack) return;
  pack->PreloadSprite("boss.png");
  pack->PreloadSprite("star.png");
  const DungeonFloor* floor = FloorOrNull();
  if (!floor) return;
  if (floor->dungeon >= 1 && floor->dungeon <= kFinalDungeon) {
    pack->PreloadSprite(std::to_string(floor->dungeon) + ".png");
  }
  if (floor->dungeon == kFinalDungeon) pack->PreloadSprite("rusanchiman.png");
}

// Undoes Enter: the floor, label and capture texture go, an empty name is passed to PlayBgm, and
// the star record is cleared.
void DungeonScene::Leave() {
  DungeonFloor::DestroyInstance();
  starLabel.reset();
  engine::TextureManager::Instance()->ReleaseTexture(kCaptureTexture);
  Game().PlayBgm("");
  Game().starRecord = data::StarRecord{};
}

void DungeonScene::RollEncounterCountdown() {
  encounterCountdown = 1 + engine::RandomGenerator::Instance()->NextBelow(kEncounterCountdownRange);
}

int DungeonScene::Update() {
  const engine::SceneChangeRequest& request = engine::g_sceneChangeRequest;
  // Checked before anything else, so no state update runs on the frame the scene leaves.
  if (request.pending) {
    nextSceneName = request.sceneName;
    return 1;
  }
  const DungeonSceneState now = State();
  // During the shatter and battles the effect manager is not updated; the shards and the battle
  // run the screen instead.
  if (now != DungeonSceneState::Shattering && now != DungeonSceneState::Battle) {
    Effects().UpdateAll();
  }
  switch (now) {
    case DungeonSceneState::Exploring:
    case DungeonSceneState::ExploringFloor:
      return UpdateExploring();
    case DungeonSceneState::Shattering:
      // When the shard list reports 0 the state stored by BeginShatterTransition takes over.
      if (shards.Update() == 0) SetState(nextState);
      return 0;
    case DungeonSceneState::Leaving:
      // Returns 1 only once the fade from StartLeaving and any other effects have finished.
      return Effects().PromoteQueuedAndCountActive() == 0 ? 1 : 0;
    case DungeonSceneState::Battle:
      return UpdateBattle();
    case DungeonSceneState::Idle:
      return 0;
    case DungeonSceneState::Stairs:
      if (Effects().PromoteQueuedAndCountActive() == 0) {
        // Runs after the fade to black has finished, so the floor change is hidden; the floor is
        // told whether a special event is still armed.
        if (DungeonFloor* floor = FloorOrNull()) floor->NextFloor(eventArmed_);
        SetState(DungeonSceneState::NewFloor);
        // Done at its first update: the new floor shows at once after the fade to black.
        auto fade = std::make_unique<interface::SineFade>(90.0f, 12.0f);
        fade->layer = 0;
        fade->alpha = 0;
        Effects().Add(std::move(fade));
      }
      return 0;
    case DungeonSceneState::NewFloor:
      if (Effects().PromoteQueuedAndCountActive() == 0) SetState(DungeonSceneState::ExploringFloor);
      return 0;
    case DungeonSceneState::BeatRush:
      // A missing rush object is treated as a finished rush, so the state cannot get stuck.
      return beatRush ? UpdateRush(beatRush->Update()) : UpdateRush(1);
    case DungeonSceneState::BonusBeatRush:
      return bonusBeatRush ? UpdateRush(bonusBeatRush->Update()) : UpdateRush(1);
  }
  return 0;
}

int DungeonScene::UpdateExploring() {
  // Order matters: a due event first, then open menus, then queued papers, then the walk home, and
  // only then movement.
  if (FireSpecialEventIfDue()) return 0;
  interface::MenuSystem& menus = Menus();
  if (menus.AnyOpen()) {
    // Escape from any menu closes them all and leaves the dungeon.
    if (menus.UpdateTopWindow() == static_cast<int>(interface::WindowCode::Escape)) {
      menus.CloseAll();
      StartLeaving();
    }
    return 0;
  }
  if (!pendingPapers.empty()) {
    // One paper per frame, and only when no window is open, so each queued paper appears after the
    // previous window has closed.
    static_cast<void>(PopPendingPaper());
    return 0;
  }
  if (backToSchool) {
    // Walking on would let a step's events start something the fade then cuts off.
    StartLeaving();
    return 0;
  }
  const engine::InputState& held = engine::InputDevice::Instance()->heldState;
  return Explore(held.x, held.y);
}

bool DungeonScene::FireSpecialEventIfDue() {
  if (!eventArmed_) return false;
  // Signed, so the clock's wrap changes nothing.
  if (static_cast<int32_t>(platform::TimeGetTime() - deadline) <= 0) return false;
  // The event waits until the item is given or refused, then fires on the next frame.
  if (ItemOnOffer()) return false;
  // Disarmed before anything starts, so the event fires once.
  eventArmed_ = false;
  deadline = 0;
  // Closes every menu so no window from exploring stays above the battle.
  Menus().CloseAll();
  switch (specialEvent) {
    case SpecialEventKind::StageBoss:
      StartStageBossBattle();
      BeginShatterTransition(DungeonSceneState::Battle);
      return true;
    case SpecialEventKind::EventStarBattle:
      StartEventStarBattle();
      BeginShatterTransition(DungeonSceneState::Battle);
      return true;
    case SpecialEventKind::BeatRush:
      StartBeatRush();
      BeginShatterTransition(DungeonSceneState::BeatRush);
      return true;
    case SpecialEventKind::BonusBeatRush:
      StartBonusBeatRush();
      BeginShatterTransition(DungeonSceneState::BonusBeatRush);
      return true;
    case SpecialEventKind::FalseAlarm:
    case SpecialEventKind::None:
      // Returns false, so the rest of UpdateExploring still runs this frame with the new
      // countdown.
      ResumeFloorBgm();
      RollEncounterCountdown();
      return false;
  }
  return false;
}

void DungeonScene::StartLeaving() {
  nextSceneName = kSchoolScene;
  // Starts at alpha 0 on layer 0; the Leaving state returns 1 once it has finished.
  auto fade = std::make_unique<interface::LinearFade>(kLeaveFadeSpeed);
  fade->layer = 0;
  fade->alpha = 0;
  Effects().Add(std::move(fade));
  SetState(DungeonSceneState::Leaving);
}

int DungeonScene::UpdateBattle() {
  // With no battle object the scene simply goes back to exploring.
  if (!battle) {
    ResumeExploring();
    return 0;
  }
  const int result = battle->Update();
  if (result == kBattleGoesOn) return 0;
  if (result == kBattleLost) {
    // A lost battle ends the visit and sends the game to the title.
    DeleteBattle();
    nextSceneName = kTitleScene;
    return 1;
  }
  data::GameData& game = Game();
  // The final boss's battle, set by StartStageBossBattle, loads the ending floor and opens the
  // ending script, which leads to the credits. The script passed depends on whether every bit of
  // kAllDiaries is set in diaryBits.
  if (game.finalBossFlag) {
    DeleteBattle();
    SetState(DungeonSceneState::ExploringFloor);
    if (DungeonFloor* floor = FloorOrNull()) {
      floor->LoadEndingFloor();
      floor->HideFloorLabel();
    }
    Menus().OpenScriptWindow((game.diaryBits & kAllDiaries) == kAllDiaries
                                 ? SJIS("エンディング.txt,エンディング２")
                                 : SJIS("エンディング.txt,エンディング１"),
                             kCreditScene);
    return 0;
  }
  if (engine::g_sceneChangeRequest.pending) {
    // The stage boss's battle asked for the school; it lives on until the next battle is made,
    // and the next update leaves.
    ResumeFloorBgm();
    return 0;
  }
  // An ordinary end of battle counts toward the star mode before the battle object is deleted.
  CountBattle(game.starRecord);
  DeleteBattle();
  ResumeExploring();
  return 0;
}

int DungeonScene::UpdateRush(int rushResult) {
  // Zero means the rush is still running. Any other result counts as a battle and resets both rush
  // objects.
  if (rushResult == 0) return 0;
  CountBattle(Game().starRecord);
  beatRush.reset();
  bonusBeatRush.reset();
  ResumeExploring();
  return 0;
}

// Each return from a battle or rush draws a fresh countdown and resumes the floor music.
void DungeonScene::ResumeExploring() {
  SetState(DungeonSceneState::ExploringFloor);
  RollEncounterCountdown();
  RefreshStarLabel();
  ResumeFloorBgm();
}

void DungeonScene::RefreshStarLabel() {
  // With no star mode the label keeps its text; it is not drawn then.
  const std::string text = StarLabelText(Game().starRecord);
  if (starLabel && !text.empty()) starLabel->Open(text);
}

void DungeonScene::DeleteBattle() { battle.reset(); }

void DungeonScene::BeginShatterTransition(DungeonSceneState next) {
  engine::TextureManager& textures = *engine::TextureManager::Instance();
  if (engine::TextureEntry* entry = textures.BindTexture(kCaptureTexture);
      entry && entry->usable()) {
    // Drawn in the current state, before the switch to Shattering, so the capture holds the
    // exploring view. If the texture is not usable nothing is captured, and the shards are still
    // made from it.
    Draw();
    static_cast<void>(
        engine::Graphics::Instance()->CaptureFrame(entry->tiles.front().texture.get()));
  }
  shards.Shatter(kCaptureTexture);
  SetState(DungeonSceneState::Shattering);
  // Read by Update's Shattering case once the shards have finished.
  nextState = next;
}

void DungeonScene::Draw() {
  // Nothing is drawn on a frame that leaves the scene.
  if (engine::g_sceneChangeRequest.pending) return;
  Effects().DrawAll();
  switch (State()) {
    case DungeonSceneState::Shattering:
      shards.Draw();
      break;
    case DungeonSceneState::Battle:
      if (battle) battle->Draw();
      break;
    case DungeonSceneState::BeatRush:
      if (beatRush) beatRush->Draw();
      break;
    case DungeonSceneState::BonusBeatRush:
      if (bonusBeatRush) bonusBeatRush->Draw();
      break;
    default: {
      const Club& club = *Club::Instance();
      const data::TrailPoint leader = club.LeaderPosition();
      // The same scroll goes to the tile map, the floor and the party, so all three line up.
      const engine::Vec2 scroll{leader.x - kHalfScreenWidth, leader.y - kHalfScreenHeight};
      if (DungeonFloor* floor = FloorOrNull()) {
        if (data::TileMap* map = floor->tileMap()) {
          map->scrollX = scroll.x;
          map->scrollY = scroll.y;
        }
        floor->Draw(scroll);
      }
      club.DrawOnMap(scroll.x, scroll.y);
      if (starLabel && StarModeOn()) starLabel->Draw();
      break;
    }
  }
  // Drawn last so windows cover every state.
  Menus().DrawWindows();
}

}  // namespace scenes
