#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "scenes/battle/Battle.h"

namespace test {

// The outcome's windows and spoils, for tests that set up a result or look at one.
class BattleOutcomePeer {
 public:
  explicit BattleOutcomePeer(scenes::BattleOutcome& outcome) : outcome_(outcome) {}

  // A state of the outcome, as if the won path had led there.
  void SetState(scenes::BattleState state) const { outcome_.phase_ = state; }
  [[nodiscard]] int32_t& rewardItemId() const { return outcome_.rewardItemId_; }
  [[nodiscard]] scenes::Enemy*& negotiationMonster() const { return outcome_.negotiationMonster_; }
  [[nodiscard]] std::unique_ptr<interface::NegotiationMenu>& negotiationMenu() const {
    return outcome_.negotiationMenu_;
  }
  [[nodiscard]] std::unique_ptr<scenes::NegotiationPicker>& negotiationPicker() const {
    return outcome_.negotiationPicker_;
  }
  [[nodiscard]] std::unique_ptr<scenes::ItemReceiverPicker>& itemReceiverPicker() const {
    return outcome_.itemReceiverPicker_;
  }
  [[nodiscard]] std::unique_ptr<interface::MessageTextBox>& messageBox() const {
    return outcome_.messageBox_;
  }
  [[nodiscard]] std::unique_ptr<interface::MessageTextBox>& experienceBox() const {
    return outcome_.experienceBox_;
  }
  [[nodiscard]] std::unique_ptr<scenes::LevelUpWindow>& levelUpWindow() const {
    return outcome_.levelUpWindow_;
  }
  [[nodiscard]] std::unique_ptr<interface::DrumWindow>& drumWindow() const {
    return outcome_.drumWindow_;
  }
  [[nodiscard]] std::deque<interface::Window*>& resultWindows() const {
    return outcome_.resultWindows_;
  }
  // The top of the result stack, or null.
  [[nodiscard]] interface::Window* Top() const {
    return outcome_.resultWindows_.empty() ? nullptr : outcome_.resultWindows_.back();
  }

 private:
  scenes::BattleOutcome& outcome_;
};

// The battle's insides, for tests that set up a state of the fight or look at one.
class BattlePeer {
 public:
  explicit BattlePeer(scenes::Battle& battle) : battle_(battle) {}

  [[nodiscard]] scenes::BattleState state() const { return battle_.state(); }
  // A state of the fight itself, Intro to StoryScript.
  void SetState(scenes::BattleState state) const { battle_.state_ = state; }
  [[nodiscard]] scenes::BattleKind& kind() const { return battle_.kind_; }
  [[nodiscard]] int32_t& formation() const { return battle_.formation_; }
  [[nodiscard]] scenes::StarSize& star() const { return battle_.star_; }
  [[nodiscard]] bool& luckyStar() const { return battle_.luckyStar_; }
  [[nodiscard]] bool& monstersLeave() const { return battle_.monstersLeave_; }
  [[nodiscard]] bool& ambush() const { return battle_.ambush_; }
  [[nodiscard]] bool& decided() const { return battle_.decided_; }
  [[nodiscard]] bool& autoBattle() const { return battle_.autoBattle_; }
  [[nodiscard]] int32_t& frameCounter() const { return battle_.frameCounter_; }
  [[nodiscard]] float& gameOverAlpha() const { return battle_.gameOverAlpha_; }
  [[nodiscard]] std::deque<std::unique_ptr<interface::FadeInEffect>>& backdrops() const {
    return battle_.backdrops_;
  }
  [[nodiscard]] std::unique_ptr<interface::CharacterScriptPlayer>& storyScript() const {
    return battle_.storyScript_;
  }
  [[nodiscard]] std::deque<scenes::PartyMember*>& ambushQueue() const {
    return battle_.ambushQueue_;
  }
  [[nodiscard]] std::deque<scenes::BattleIntroItem>& introQueue() const {
    return battle_.introQueue_;
  }
  [[nodiscard]] std::deque<scenes::Enemy*>& activeEnemies() const { return battle_.activeEnemies_; }
  [[nodiscard]] std::deque<scenes::Enemy*>& spawningEnemies() const {
    return battle_.spawningEnemies_;
  }
  [[nodiscard]] scenes::EnemyList& allEnemies() const { return battle_.allEnemies_; }
  [[nodiscard]] scenes::BattleActor*& currentActor() const { return battle_.currentActor_; }
  [[nodiscard]] std::deque<scenes::BattleActor*>& extraTurnQueue() const {
    return battle_.extraTurnQueue_;
  }
  [[nodiscard]] std::unique_ptr<scenes::PartyStatusPanel>& statusPanel() const {
    return battle_.statusPanel_;
  }
  [[nodiscard]] scenes::BattleOutcome& outcome() const { return battle_.outcome_; }
  [[nodiscard]] BattleOutcomePeer Outcome() const { return BattleOutcomePeer(battle_.outcome_); }

 private:
  scenes::Battle& battle_;
};

}  // namespace test
