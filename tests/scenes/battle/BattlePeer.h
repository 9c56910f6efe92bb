#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "scenes/battle/Battle.h"

namespace test {

// Set-ups of an outcome that no public path reaches: a state begun without its won path, a
// reward or a negotiating monster of the test's choosing, a result stack the test lays out.
// Tests look at the outcome through its public queries.
class BattleOutcomePeer {
 public:
  explicit BattleOutcomePeer(scenes::BattleOutcome& outcome) : outcome_(outcome) {}

  // A state of the outcome, as if the won path had led there.
  void SetState(scenes::BattleState state) const { outcome_.phase_ = state; }
  void SetRewardItem(int32_t itemId) const { outcome_.rewardItemId_ = itemId; }
  void SetNegotiationMonster(scenes::Enemy* monster) const {
    outcome_.negotiationMonster_ = monster;
  }
  // The top at the back.
  void SetResultWindows(std::deque<interface::Window*> windows) const {
    outcome_.resultWindows_ = std::move(windows);
  }
  // In place of the level-up window the negotiation made, one the test can tell apart.
  void SetLevelUpWindow(std::unique_ptr<scenes::LevelUpWindow> window) const {
    outcome_.levelUpWindow_ = std::move(window);
  }

 private:
  scenes::BattleOutcome& outcome_;
};

// Set-ups of a fight that no public path reaches: flags and numbers of another set-up than the
// one that ran, a turn cut short, a field cleared without a blow. Tests look at the battle
// through its public queries.
class BattlePeer {
 public:
  explicit BattlePeer(scenes::Battle& battle) : battle_(battle) {}

  void SetKind(scenes::BattleKind kind) const { battle_.kind_ = kind; }
  void SetFormation(int32_t formation) const { battle_.formation_ = formation; }
  void SetStar(scenes::StarSize star) const { battle_.star_ = star; }
  void SetLuckyStar(bool lucky) const { battle_.luckyStar_ = lucky; }
  void SetAmbush(bool ambush) const { battle_.ambush_ = ambush; }
  void QueueIntroItem(scenes::BattleIntroItem item) const { battle_.introQueue_.push_back(item); }
  // The turn is over at once: no ambush, nobody on the move, the after-action check next.
  void EndTheTurn() const {
    battle_.ambush_ = false;
    battle_.currentActor_ = nullptr;
    battle_.state_ = scenes::BattleState::Turns;
  }
  // As EndTheTurn, and the monsters gone from the fight without a blow: the fight is won at the
  // next update, with nothing vanishing.
  void ClearTheField() const {
    EndTheTurn();
    battle_.activeEnemies_.clear();
  }
  // The party beaten and the verdict on the black screen, waiting for a key.
  void ShowVerdict() const {
    battle_.state_ = scenes::BattleState::GameOver;
    battle_.gameOverAlpha_ = 1.0f;
  }
  [[nodiscard]] BattleOutcomePeer Outcome() const { return BattleOutcomePeer(battle_.outcome_); }

 private:
  scenes::Battle& battle_;
};

}  // namespace test
