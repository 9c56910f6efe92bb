#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "data/StarRecord.h"
#include "engine/app/Scene.h"
#include "interface/windows/TextBox.h"
#include "scenes/battle/Battle.h"
#include "scenes/dungeon/BeatRush.h"
#include "scenes/dungeon/ShardList.h"

namespace scenes {

enum class DungeonSceneState : int {
  Exploring = 1,  // only before the first Enter; treated as ExploringFloor
  ExploringFloor = 2,
  Shattering = 3,
  Leaving = 4,  // fading out
  Battle = 5,
  Idle = 6,
  Stairs = 7,  // fading to black
  NewFloor = 8,
  BeatRush = 9,
  BonusBeatRush = 10,
};

enum class SpecialEventKind : int32_t {
  None = 0,
  StageBoss = 1,
  EventStarBattle = 2,
  FalseAlarm = 3,  // the floor music simply comes back
  BeatRush = 4,    // of the awakening member
  BonusBeatRush = 5,
};

// After every battle and rush that ends in a dungeon: star chance counts its battles and every
// mode ends once its count passes its limit.
void CountBattle(data::StarRecord& stars);
// The star label's text in CP932: the star rush, or the star-chance battles left; empty with no
// star mode.
std::string StarLabelText(const data::StarRecord& stars);

// The dungeon: the party explores the floor the school's floor choice made, meets encounters,
// special events, beat rushes and stage bosses behind the screen shatter, and leaves for the
// school, the title or the credits.
class DungeonScene : public engine::Scene {
 public:
  static constexpr const char* kCaptureTexture = "___CDUNGEONTEXTURE";
  static constexpr int kCaptureSize = 1024;
  static constexpr uint32_t kSpecialEventDelayMs = 22000;
  static constexpr float kStarLabelX = 400;
  static constexpr float kStarLabelY = 440;
  static constexpr int16_t kGoHomeGraphic = 47;

  DungeonScene() = default;
  ~DungeonScene() override;
  DungeonScene(const DungeonScene&) = delete;
  DungeonScene& operator=(const DungeonScene&) = delete;

  int Update() override;
  void Enter() override;
  void Leave() override;
  void Draw() override;

  // 1 when a battle was started.
  int RollEncounter();
  void RollEncounterCountdown();
  void ArmSpecialEvent(SpecialEventKind kind);
  // One exploring frame with the held axes; always 0.
  int Explore(int32_t axisX, int32_t axisY);
  void BeginShatterTransition(DungeonSceneState next);
  // 1 when a paper was taken.
  int PopPendingPaper();
  void ShowMonsterFactPaper();
  // 1 when the boss cell started a battle.
  int StartStageBossIfPending();
  void StartStageBossBattle();
  void StartNormalBattle(int32_t formation);
  void StartStarModeBattle(int32_t formation);
  void StartEventStarBattle();
  void StartBeatRush();
  void StartBonusBeatRush();
  void RefreshStarLabel();

  DungeonSceneState State() const { return static_cast<DungeonSceneState>(state); }
  void SetState(DungeonSceneState next) { state = static_cast<int>(next); }
  bool SpecialEventArmed() const { return eventArmed_; }

  DungeonSceneState nextState = DungeonSceneState::ExploringFloor;
  SpecialEventKind specialEvent = SpecialEventKind::None;
  uint32_t deadline = 0;  // the clock's milliseconds at which the armed event fires
  int32_t backToSchool = 0;
  ShardList shards;
  int32_t encounterCountdown = 0;  // completed steps until the next roll
  PartyMember* awakeningMember = nullptr;
  std::unique_ptr<Battle> battle;
  std::unique_ptr<BeatRush> beatRush;
  std::unique_ptr<BonusBeatRush> bonusBeatRush;
  std::unique_ptr<interface::TextBox> starLabel;
  std::deque<int32_t> pendingPapers;  // 1: a monster-fact paper

 private:
  static constexpr int32_t kFactPaper = 1;

  int UpdateExploring();
  // The armed event, once its deadline has passed; true when a shatter began.
  bool FireSpecialEventIfDue();
  int UpdateBattle();
  int UpdateRush(int rushResult);
  // Back to exploring after a battle or a rush.
  void ResumeExploring();
  // The arrival on a cell once a step has completed.
  void Arrive();
  void OpenTreasure(int32_t treasure);
  void OfferItem(int32_t itemId);
  void StartLeaving();
  void DeleteBattle();
  void PreloadBackdrops() const;

  // Kept apart from the deadline so that a deadline of 0, or one past the clock's wrap, still
  // fires.
  bool eventArmed_ = false;
};

}  // namespace scenes
