/*
 * Handles movement and cell arrivals in the dungeon. Explore turns the held direction into
 * one-cell steps and button presses into talk or the command menu. Arrive handles the cell reached
 * when a step completes: a plain cell counts down toward an encounter, while the boss cell, the
 * stairs and treasure cells get their own handling. RollEncounter decides what an encounter
 * becomes: a star-mode battle, a normal battle (returning 1 so the caller starts the shatter) or a
 * special event armed by ArmSpecialEvent. An armed event plays the boss music and waits
 * kSpecialEventDelayMs for FireSpecialEventIfDue. The Start methods replace the owned battle or
 * rush object.
 */
#include <string>

#include "data/GameData.h"
#include "data/Roster.h"
#include "data/TileMap.h"
#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/ScreenFades.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/dungeon/DungeonScene.h"
#include "scenes/field/FieldWindows.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/people/SchoolCharacter.h"

namespace scenes {

namespace {

constexpr float kCell = data::kMapCellSize;
// SpecialItem treasure offers the item at this id plus a NextBelow draw of kSpecialItemCount.
constexpr int32_t kSpecialItemFirst = 69;
constexpr int32_t kSpecialItemCount = 8;
// FivePapers queues these on top of the one shown at once, five in all.
constexpr int32_t kMorePapers = 4;
constexpr int32_t kStarRushFormations = 23;
constexpr int32_t kStarChanceFormations = 59;
constexpr int32_t kFormations = 120;
constexpr int32_t kFalseAlarmFormation = 119;
// A bonus rush is armed only when a draw of Next with these odds equals kBonusRushDraw.
constexpr int32_t kBonusRushOdds = 240;
constexpr int32_t kBonusRushDraw = 7;
constexpr int32_t kBossDraw = 4;
constexpr int32_t kFinalDungeon = 9;

engine::RandomGenerator& Random() { return *engine::RandomGenerator::Instance(); }
data::GameData& Game() { return *data::GameData::Instance(); }
DungeonFloor* FloorOrNull() { return DungeonFloor::Exists() ? DungeonFloor::Instance() : nullptr; }

// The direction a pair of held axes asks for: vertical first; 0 for none.
int32_t DirectionOf(int32_t axisX, int32_t axisY) {
  // Up is 1, right 2, down 3 and left 4; holding (-1, 1) gives 3 because the vertical axis wins.
  if (axisY != 0) return axisY < 0 ? 1 : 3;
  if (axisX != 0) return axisX < 0 ? 4 : 2;
  return 0;
}

// Moves a copy one cell in the direction and sets its facing to the direction number; direction 0
// leaves the point where it is, with facing 0.
data::TrailPoint OneCellAhead(data::TrailPoint position, int32_t direction) {
  if (direction == 1) position.y -= kCell;
  if (direction == 2) position.x += kCell;
  if (direction == 3) position.y += kCell;
  if (direction == 4) position.x -= kCell;
  position.facing = static_cast<float>(direction);
  return position;
}

}  // namespace

int DungeonScene::Explore(int32_t axisX, int32_t axisY) {
  DungeonFloor* floor = FloorOrNull();
  if (!floor) return 0;
  Club& club = *Club::Instance();
  const int32_t direction = DirectionOf(axisX, axisY);
  // A new step starts only when no step is pending. The leader turns even when the way is blocked.
  if (club.pendingSteps().empty() && direction != 0) {
    const data::TrailPoint leader = club.LeaderPosition();
    const auto facing = static_cast<float>(direction);
    club.TurnLeader(facing);
    const data::TrailPoint ahead = OneCellAhead(leader, direction);
    // The step is refused if FindNpcAt finds someone from the leader's cell in the new facing, or
    // if the cell ahead is not walkable.
    if (!floor->FindNpcAt(leader.x, leader.y, facing) &&
        floor->IsWalkable(ahead.x, ahead.y, ahead.facing)) {
      club.Step(direction);
    }
  }
  const int32_t left = club.AdvanceSubStep();
  // Below 0 the party stands still and button 0 talks or opens the command menu. Exactly 0 means a
  // step has just completed and runs Arrive. Above 0 nothing more happens this frame.
  if (left < 0) {
    if (!engine::InputDevice::Instance()->pressedState.buttons[0]) return 0;
    const data::TrailPoint leader = club.LeaderPosition();
    if (SchoolCharacter* person = floor->FindNpcAt(leader.x, leader.y, leader.facing)) {
      const char* text = person->Talk(1);
      interface::MenuSystem::Instance()->OpenMessage(text ? text : "");
      // Only sets the flag: UpdateExploring starts leaving on a later frame, once the message
      // window is closed.
      if (person->graphic == kGoHomeGraphic) backToSchool = 1;
    } else {
      FieldWindows::Instance()->OpenCommandMenu(1);
    }
  } else if (left == 0) {
    Arrive();
  }
  return 0;
}

void DungeonScene::Arrive() {
  DungeonFloor& floor = *DungeonFloor::Instance();
  const data::TrailPoint leader = Club::Instance()->LeaderPosition();
  const int32_t event = floor.CheckEventAt(leader.x, leader.y, leader.facing);
  if (event == kNoFloorEvent) {
    // ArmSpecialEvent sets the countdown to 1 and it does not fall while an event is armed, so no
    // second roll happens before the event fires. With a countdown of 3, the third plain arrival
    // brings it to 0 and rolls.
    if (!eventArmed_) --encounterCountdown;
    if (encounterCountdown < 1 && RollEncounter() == 1) {
      BeginShatterTransition(DungeonSceneState::Battle);
    }
  } else if (event == kBossCellEvent) {
    // Starts a battle only while the stage boss of this floor is not yet beaten.
    if (StartStageBossIfPending() == 1) BeginShatterTransition(DungeonSceneState::Battle);
  } else if (event == kStairsEvent) {
    SetState(DungeonSceneState::Stairs);
    // The fade to black; Update's Stairs case waits for it before moving to the next floor.
    auto fade = std::make_unique<interface::SineFade>(0.0f, 12.0f);
    fade->layer = 0;
    fade->alpha = 0;
    interface::EffectManager::Instance()->Add(std::move(fade));
  } else {
    // Any other event value is a treasure kind.
    OpenTreasure(event);
  }
}

void DungeonScene::OfferItem(int32_t itemId) {
  FieldWindows::Instance()->OpenEquipTargetPicker(itemId);
}

void DungeonScene::OpenTreasure(int32_t treasure) {
  DungeonFloor& floor = *DungeonFloor::Instance();
  data::GameData& game = Game();
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  switch (static_cast<TreasureKind>(treasure)) {
    case TreasureKind::RareItem:
      // Rare, uncommon and common items pass tiers 3, 2 and 1 to PickTreasureItem.
      OfferItem(floor.PickTreasureItem(3));
      break;
    case TreasureKind::Diary:
      // The first diary of a dungeon is recorded; a repeat gives a fact paper instead.
      if (game.IsDiaryFound(floor.dungeon)) {
        ShowMonsterFactPaper();
      } else {
        game.MarkDiaryFound(floor.dungeon);
        menus.OpenMessage(SJIS("中には日記が入っていた！！"));
      }
      break;
    case TreasureKind::FactPaper:
      ShowMonsterFactPaper();
      break;
    case TreasureKind::FivePapers:
      // The queue is drained one paper per frame by UpdateExploring, after each paper's window
      // closes.
      pendingPapers.insert(pendingPapers.end(), kMorePapers, kFactPaper);
      ShowMonsterFactPaper();
      break;
    case TreasureKind::UncommonItem:
      OfferItem(floor.PickTreasureItem(2));
      break;
    case TreasureKind::CommonItem:
      OfferItem(floor.PickTreasureItem(1));
      break;
    case TreasureKind::CommonItemAndChance:
      OfferItem(floor.PickTreasureItem(1));
      game.treasureChance = 1;
      break;
    case TreasureKind::SpecialItem:
      OfferItem(kSpecialItemFirst + Random().NextBelow(kSpecialItemCount));
      break;
    case TreasureKind::ChanceStart:
      game.treasureChance = 1;
      menus.OpenMessage(SJIS("トレジャーチャンス突入！！"));
      break;
    case TreasureKind::ChanceEnd:
      game.treasureChance = 0;
      menus.OpenMessage(SJIS("トレジャーチャンス終了！！"));
      break;
    case TreasureKind::None:
      break;
  }
}

int DungeonScene::RollEncounter() {
  DungeonFloor* floor = FloorOrNull();
  if (!floor) return 0;
  data::GameData& game = Game();
  engine::RandomGenerator& random = Random();
  // Checked in this order: star rush, star chance, awakening member, bonus rush, stage boss, then
  // the plain formations.
  if (game.starRecord.mode == static_cast<int32_t>(data::StarMode::StarRush)) {
    int32_t formation = random.NextBelow(kStarRushFormations);
    // Draws of 2 become the star formation and draws of 8 to 10 the lightning formation; the rest
    // pass through.
    if (formation == 2) formation = kStarFormation;
    if (formation >= 8 && formation <= 10) formation = kLightningFormation;
    StartStarModeBattle(formation);
    return 1;
  }
  if (game.starRecord.mode == static_cast<int32_t>(data::StarMode::StarChance)) {
    StartStarModeBattle(random.NextBelow(kStarChanceFormations));
    return 1;
  }
  // Stored for StartBeatRush, which runs when the armed event fires.
  awakeningMember = Club::Instance()->PickAwakeningMember();
  if (awakeningMember) {
    ArmSpecialEvent(SpecialEventKind::BeatRush);
    return 0;
  }
  if (random.Next(kBonusRushOdds) == kBonusRushDraw) {
    ArmSpecialEvent(SpecialEventKind::BonusBeatRush);
    return 0;
  }
  // A miss here lets the ordinary encounters go on while the boss waits.
  if ((floor->IsStageBossPending() || floor->AreBossRematchesOpen()) &&
      random.NextBelow(floor->BossOdds()) == kBossDraw) {
    // A draw equal to 2 starts the boss battle at once and returns 1; otherwise the boss is armed
    // as a delayed event.
    if (random.Next(2) == 2) {
      StartStageBossBattle();
      return 1;
    }
    ArmSpecialEvent(SpecialEventKind::StageBoss);
    return 0;
  }
  int32_t formation = kLightningFormation;
  // When this countdown reaches exactly 0, the lightning formation skips the normal draw and goes
  // to the star check below.
  game.firstStarCountdown = data::WrapAdd<int32_t>(game.firstStarCountdown, -1);
  if (game.firstStarCountdown != 0) {
    formation = random.NextBelow(kFormations);
    // The last formation number starts no battle; it arms the false alarm.
    if (formation == kFalseAlarmFormation) {
      ArmSpecialEvent(SpecialEventKind::FalseAlarm);
      return 0;
    }
    if (!IsStarFormation(formation)) {
      StartNormalBattle(formation);
      return 1;
    }
  }
  // A draw of 8 or 9 turns a star formation into the delayed event star battle; any other draw
  // fights the formation now.
  const int32_t star = random.Next(10);
  if (star == 8 || star == 9) {
    ArmSpecialEvent(SpecialEventKind::EventStarBattle);
    return 0;
  }
  StartNormalBattle(formation);
  return 1;
}

void DungeonScene::ArmSpecialEvent(SpecialEventKind kind) {
  encounterCountdown = 1;
  specialEvent = kind;
  // Unsigned addition, so a deadline past the clock's wrap still compares correctly in
  // FireSpecialEventIfDue.
  deadline = platform::TimeGetTime() + kSpecialEventDelayMs;
  eventArmed_ = true;
  // Every kind but None plays the boss music, the false alarm included; firing the false alarm
  // brings back the floor music.
  if (kind != SpecialEventKind::None) Game().PlayBgm(SJIS("戦闘・ボス"));
}

int DungeonScene::PopPendingPaper() {
  if (pendingPapers.empty()) return 0;
  const int32_t paper = pendingPapers.front();
  pendingPapers.pop_front();
  // Returns 1 for any queued entry, but only a fact-paper entry shows something.
  if (paper == kFactPaper) ShowMonsterFactPaper();
  return 1;
}

void DungeonScene::ShowMonsterFactPaper() {
  const DungeonFloor* floor = FloorOrNull();
  if (!floor) return;
  const int32_t dungeon = floor->dungeon;
  std::string text;
  int32_t previous = 0;
  int32_t monster = Game().RevealMonsterFact(text, dungeon, 1, previous);
  // A negative result from the first call retries with 0 as the third argument; the drum window
  // gets whatever text, monster and previous value the calls leave.
  if (monster < 0) monster = Game().RevealMonsterFact(text, dungeon, 0, previous);
  interface::MenuSystem::Instance()->OpenDrumWindow(text, monster, previous);
}

int DungeonScene::StartStageBossIfPending() {
  DungeonFloor* floor = FloorOrNull();
  // A beaten boss, looked up by StageBossKey, makes the boss cell do nothing.
  if (!floor || Game().beatenStageBosses.contains(floor->StageBossKey())) return 0;
  battle.reset();
  battle = std::make_unique<Battle>();
  battle->StartBossBattle(floor->StageBossId());
  nextState = DungeonSceneState::Battle;
  return 1;
}

void DungeonScene::StartStageBossBattle() {
  DungeonFloor* floor = FloorOrNull();
  if (!floor) return;
  battle.reset();
  battle = std::make_unique<Battle>();
  battle->StartBossBattle(floor->StageBossId());
  // UpdateBattle reads this flag to load the ending instead of returning to exploring.
  if (floor->dungeon == kFinalDungeon) Game().finalBossFlag = 1;
}

void DungeonScene::StartNormalBattle(int32_t formation) {
  // Each Start method deletes the old battle before making a new one, so only one battle object
  // exists.
  battle.reset();
  battle = std::make_unique<Battle>();
  battle->StartNormalBattle(formation);
}

void DungeonScene::StartStarModeBattle(int32_t formation) {
  battle.reset();
  battle = std::make_unique<Battle>();
  battle->StartStarModeBattle(formation);
}

void DungeonScene::StartEventStarBattle() {
  battle.reset();
  battle = std::make_unique<Battle>();
  battle->StartEventStarBattle();
}

void DungeonScene::StartBeatRush() {
  beatRush.reset();
  // Picked by this visit's roll from a party that cannot change inside the dungeon, so still in it.
  if (!awakeningMember) return;
  beatRush = std::make_unique<BeatRush>(*awakeningMember);
  beatRush->Start();
}

void DungeonScene::StartBonusBeatRush() {
  bonusBeatRush.reset();
  // A rush needs a member to strike.
  if (data::Roster::Instance()->PartySize() == 0) return;
  bonusBeatRush = std::make_unique<BonusBeatRush>();
  bonusBeatRush->Start();
}

}  // namespace scenes
