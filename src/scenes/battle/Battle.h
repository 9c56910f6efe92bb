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
#include "scenes/actors/Enemy.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/battle/BattleOutcome.h"
#include "scenes/battle/BattlePanels.h"
#include "scenes/battle/BattleState.h"

namespace test {
class BattlePeer;
}

namespace scenes {

enum class BattleIntroItem : int32_t {
  FightBanner = 0,  // "fight!.png"
  ReachBanner = 1,  // "リーチ.png" with its cue
  StarFlash = 2,
  Wait = 3,
};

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
class Battle final : private OutcomeHost {
 public:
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
  void StartStarBattle() override;
  void StartBossBattle(int32_t monsterId) override;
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

  // What the fight shows and how it stands.
  // The fight's own state, or the outcome's once the outcome has begun.
  [[nodiscard]] BattleState state() const { return outcome_.phase().value_or(state_); }
  [[nodiscard]] BattleKind kind() const override { return kind_; }
  [[nodiscard]] int32_t formation() const override { return formation_; }
  [[nodiscard]] StarSize star() const override { return star_; }
  [[nodiscard]] bool luckyStar() const override { return luckyStar_; }
  [[nodiscard]] bool monstersLeave() const override { return monstersLeave_; }
  // The party strikes first.
  [[nodiscard]] bool ambush() const { return ambush_; }
  // The intro items still to play, the next at the front.
  [[nodiscard]] const std::deque<BattleIntroItem>& introItems() const { return introQueue_; }
  // Every monster made for the fight, beaten or not.
  [[nodiscard]] const EnemyList& enemies() const override { return allEnemies_; }
  // The monsters still entering, drawn cut at the ground.
  [[nodiscard]] const std::deque<Enemy*>& spawningEnemies() const { return spawningEnemies_; }
  // The monsters in the fight, drawn and targeted.
  [[nodiscard]] const std::deque<Enemy*>& activeEnemies() const { return activeEnemies_; }
  // The actor whose turn runs, or null.
  [[nodiscard]] BattleActor* actor() const override { return currentActor_; }
  // The member on the move has its command: no cursor over it.
  [[nodiscard]] bool decided() const { return decided_; }
  // Members act without waiting for the player, as the cancel button toggles it.
  [[nodiscard]] bool autoBattle() const { return autoBattle_; }
  void SetAutoBattle(bool on) { autoBattle_ = on; }
  [[nodiscard]] const std::deque<std::unique_ptr<interface::FadeInEffect>>& backdrops() const {
    return backdrops_;
  }
  [[nodiscard]] const PartyStatusPanel* statusPanel() const { return statusPanel_.get(); }
  // The story script while it runs, or null.
  [[nodiscard]] const interface::CharacterScriptPlayer* storyScript() const {
    return storyScript_.get();
  }
  // What follows the won fight: its result windows, spoils and negotiating monster.
  [[nodiscard]] const BattleOutcome& outcome() const { return outcome_; }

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

 private:
  friend class test::BattlePeer;

  // Formation battles of both kinds share everything but these.
  struct FormationRules;
  void StartFormationBattle(int32_t formationNumber, const FormationRules& rules);
  void ConvertStageFiveFormation();
  void RollAmbush();
  std::deque<EntranceStyle> ChooseStyles(const FormationRules& rules);
  // Adds the monster the spawn makes; one whose record is missing is reported and left out.
  template <class Kind, class Spawn>
  void SpawnOrReport(Spawn spawn);
  void AppendBackdrop(const std::string& image);

  // One frame of the fight's own states, before the outcome has begun.
  int UpdateFight();
  void UpdateIntro();
  int UpdateTurns();
  void UpdatePlayerInput();
  // The one way an actor's turn is acted out, once drawn (or let go by the player): enemies on a
  // member, members on an enemy.
  void ActNow(BattleActor& actor);
  // The active enemy a member's turn hits, or null with none left.
  Enemy* RandomActiveEnemy();
  void DrawGameOver() const;
  // Refills the party and counts the battle, once.
  void FinishBattle();

  // What the outcome changes of the fight.
  // The star battle of a lucky draw after a normal one: the big star, whatever the formation.
  void StartLuckyStarBattle() override;
  // The finishing blow is the member's move.
  void SetActor(BattleActor* actor) override { currentActor_ = actor; }

  // Intro to StoryScript; the outcome keeps the states that follow.
  BattleState state_ = BattleState::Intro;
  std::deque<std::unique_ptr<interface::FadeInEffect>> backdrops_;
  std::unique_ptr<interface::CharacterScriptPlayer> storyScript_;
  BattleKind kind_ = BattleKind::Boss;
  int32_t frameCounter_ = 0;  // paces the intro items; the ambush countdown
  StarSize star_ = StarSize::None;
  // The party strikes first: its volley clears the field before the first turn.
  bool ambush_ = false;
  std::deque<PartyMember*> ambushQueue_;
  // The monsters leave the screen unbeaten: the battle is won without a fight and not counted.
  bool monstersLeave_ = false;
  int32_t formation_ = 0;
  // A normal battle led to the big star by the lucky draw.
  bool luckyStar_ = false;
  std::deque<BattleIntroItem> introQueue_;
  std::deque<Enemy*> activeEnemies_;
  std::deque<Enemy*> spawningEnemies_;
  EnemyList allEnemies_;
  BattleActor* currentActor_ = nullptr;
  std::deque<BattleActor*> extraTurnQueue_;
  std::unique_ptr<PartyStatusPanel> statusPanel_;
  BattleOutcome outcome_{*this};
  float gameOverAlpha_ = 0.0f;
  // The member on the move has its command: no cursor over it, the turn goes on.
  bool decided_ = false;
  bool autoBattle_ = false;

  bool finished_ = false;
  std::vector<BattleActor*> readyActors_;
  std::vector<PartyMember*> targets_;
  std::deque<engine::Vec2> volleyPoints_;
};

}  // namespace scenes
