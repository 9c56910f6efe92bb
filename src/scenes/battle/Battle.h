#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Geometry.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/script/CharacterScriptPlayer.h"
#include "interface/windows/MonsterBookWindows.h"
#include "interface/windows/NegotiationMenu.h"
#include "interface/windows/TextBox.h"
#include "scenes/actors/Enemy.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/battle/BattlePanels.h"
#include "scenes/battle/LevelUpWindow.h"
#include "scenes/battle/MemberPickers.h"

namespace scenes {

enum class BattleKind : int32_t { Boss = 0, Star = 1, Normal = 2 };

enum class BattleState : int32_t {
  Intro = 0,
  Turns = 1,
  Negotiation = 2,
  GameOver = 3,
  FinalBossBeaten = 4,
  StarExperience = 5,
  End = 6,
  StageBossBeaten = 7,
  LevelUp = 8,
  StarModeBanner = 9,
  BannerWait = 10,
  AwaitingInput = 11,
  Ambush = 12,
  StoryScript = 13,
  FinishingBlow = 256,
};

enum class BattleIntroItem : int32_t {
  FightBanner = 0,  // "fight!.png"
  ReachBanner = 1,  // "リーチ.png" with its cue
  StarFlash = 2,
  Wait = 3,
};

// What Update tells the dungeon scene.
inline constexpr int kBattleGoesOn = 0;
inline constexpr int kBattleLost = 1;
inline constexpr int kBattleOver = 2;

// The turn draw: one raw draw, weighted by the actors' speeds (see Battle.cpp); null only for an
// empty list.
BattleActor* DrawBySpeed(const std::vector<BattleActor*>& actors);

// The weighted walk of the turn and target draws: the index at which d, less each weight in list
// order (64-bit, wrapping), first goes below zero; the last index when it never does.
template <class List, class Weight>
size_t FirstBelowZero(int64_t d, const List& list, Weight weightOf) {
  for (size_t i = 0; i < list.size(); ++i) {
    d = static_cast<int64_t>(static_cast<uint64_t>(d) - static_cast<uint64_t>(weightOf(list[i])));
    if (d < 0) return i;
  }
  return list.empty() ? 0 : list.size() - 1;
}

// One fight of the dungeon scene: three monsters of a formation, a boss or a star monster
// against the club's party, from the intro through the turns to its end. The dungeon scene makes
// one, calls one of the Start operations, then Update and Draw once a frame until Update returns
// nonzero.
class Battle {
 public:
  static constexpr int32_t kLightningFormation = 7;
  static constexpr int32_t kStarFormation = 3;
  static constexpr int32_t kExtraTurnGun = PartyMember::kExtraTurnGun;

  Battle();
  // Deletes what the battle made; a battle whose end was never reported still refills the party
  // and counts the battle.
  ~Battle();
  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;

  // Set-ups (BattleSetup.cpp).
  void StartNormalBattle(int32_t formationNumber);
  void StartStarModeBattle(int32_t formationNumber);
  void StartStarBattle();
  void StartBossBattle(int32_t monsterId);
  void StartEventStarBattle();

  void LineUpParty();
  // Three monsters from the floor's range at x 80, 240 and 400; each waits step frames more than
  // the one before. The front style is taken while more than one is left, so the last repeats.
  void SpawnEnemies(std::deque<EntranceStyle> styles, int32_t step);
  void AddBackground(int32_t code);
  void PlayBattleBgm();
  void PlayIntroQueue();
  [[nodiscard]] bool RollLightningEntrance();
  // Also forgets the negotiation monster and the monster lists, which would point at nothing.
  void DeleteEnemies();
  void ResetActed();

  // One frame: 0 while the battle goes on, 1 lost and confirmed, 2 over (BattleTurns.cpp).
  int Update();
  void Draw();

  // Turns.
  // 2 won, 1 lost, 0 when the next turn has been started (or the story script).
  int AfterAction();
  void NextTurn();
  // The living party members, then the active enemies, that have not acted; true when none.
  bool CollectReadyActors(std::vector<BattleActor*>& list);
  // A living member for a monster to hit, or null when none lives.
  PartyMember* ChoosePartyTarget();
  void StartAmbush();
  void UpdateAmbush();
  void RemoveEnemies();
  // Nonzero once the screen is black and a key was pressed.
  int UpdateGameOver();
  void StartStoryScript();
  void UpdateStoryScript();

  // What follows a won fight; the battle's result (BattleOutcome.cpp).
  int TakeWonPath();
  // The states that carry the outcome out.
  int UpdateOutcome();
  // 0 none, 1 opened, 2 the final boss beaten (no negotiation).
  int StartNegotiation();
  // 0 nothing, 1 an item (the reward item id set), 2 the dungeon's diary.
  int RollSpoils();
  // The first "%s" of text becomes the party leader's given name.
  static void FormatWithLeaderName(std::string& out, const std::string& text);

  // A result window replaced while it still stands on the result stack leaves the stack first.
  template <class W>
  void ReplaceResultWindow(std::unique_ptr<W>& slot, std::unique_ptr<W> fresh) {
    RemoveFromResultStack(slot.get());
    slot = std::move(fresh);
  }
  void RemoveFromResultStack(const interface::Window* window);

  BattleState state = BattleState::Intro;
  std::deque<std::unique_ptr<interface::FadeInEffect>> backdrops;
  std::unique_ptr<interface::CharacterScriptPlayer> storyScript;
  BattleKind kind = BattleKind::Boss;
  int32_t frameCounter = 0;  // paces the intro items; the ambush countdown
  int32_t smallStarFlag = 0;
  int32_t ambushFlag = 0;
  std::deque<PartyMember*> ambushQueue;
  int32_t rewardItemId = 0;
  int32_t threeStyleFlag = 0;
  int32_t bigStarFlag = 0;
  int32_t formation = 0;
  int32_t luckyStarFlag = 0;
  std::deque<BattleIntroItem> introQueue;
  Enemy* negotiationMonster = nullptr;
  std::deque<Enemy*> activeEnemies;
  std::deque<Enemy*> spawningEnemies;
  EnemyList allEnemies;
  BattleActor* currentActor = nullptr;
  std::deque<BattleActor*> extraTurnQueue;
  std::unique_ptr<PartyStatusPanel> statusPanel;
  std::unique_ptr<interface::NegotiationMenu> negotiationMenu;
  std::unique_ptr<NegotiationPicker> negotiationPicker;
  std::unique_ptr<ItemReceiverPicker> itemReceiverPicker;
  std::unique_ptr<interface::MessageTextBox> messageBox;
  std::unique_ptr<interface::MessageTextBox> experienceBox;
  std::unique_ptr<LevelUpWindow> levelUpWindow;
  std::unique_ptr<interface::DrumWindow> drumWindow;
  std::deque<interface::Window*> resultWindows;  // the top at the back
  float gameOverAlpha = 0.0f;
  int32_t decideLatch = 0;
  int32_t autoFlag = 0;

 private:
  // Formation battles of both kinds share everything but these.
  struct FormationRules;
  void StartFormationBattle(int32_t formationNumber, const FormationRules& rules);
  void ConvertStageFiveFormation();
  void RollAmbush();
  std::deque<EntranceStyle> ChooseStyles(const FormationRules& rules);
  void SpawnStar(int32_t id);
  void AppendBackdrop(const std::string& image);

  void UpdateIntro();
  int UpdateTurns();
  void UpdatePlayerInput();
  // An actor whose turn it is acts at once: enemies on a member, members on an enemy.
  void ActNow(BattleActor& actor);
  // The active enemy a member's turn hits, or null with none left.
  Enemy* RandomActiveEnemy();
  void DrawGameOver() const;

  // The outcome's steps (BattleOutcome.cpp).
  bool AfterStarFormation() const;
  void PushResult(interface::Window& window);
  // The first member with a level pending goes up; null when nobody has one.
  PartyMember* RaiseNextLevel();
  // Raises it and shows it in the level-up window (a new one when fresh), pushed on the result
  // stack; false when nobody has a level pending.
  bool ShowNextLevelUp(bool freshWindow);
  void UpdateLevelUps();
  void UpdateResultWindows();
  void TakeResult(int result);
  void OfferSpoils();
  void TellFact();
  void ShowMessage(const std::string& text);
  void StartFinishingBlow(size_t memberIndex);
  void UpdateFinishingBlow();
  int EndBattle();
  void ShowStarModeBanner();
  // Refills the party and counts the battle, once.
  void FinishBattle();

  bool finished_ = false;
  std::vector<BattleActor*> readyActors_;
  std::vector<PartyMember*> targets_;
  std::deque<engine::Vec2> volleyPoints_;
};

}  // namespace scenes
