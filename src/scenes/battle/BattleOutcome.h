#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/text/TextWithData.h"
#include "interface/windows/MonsterBookWindows.h"
#include "interface/windows/NegotiationMenu.h"
#include "interface/windows/TextBox.h"
#include "scenes/actors/Enemy.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/battle/BattleState.h"
#include "scenes/battle/LevelUpWindow.h"
#include "scenes/battle/MemberPickers.h"

namespace test {
class BattleOutcomePeer;
}

namespace scenes {

// What the outcome reads and changes of the fight it follows, and the battles a won fight can
// lead to.
class OutcomeHost {
 public:
  [[nodiscard]] virtual BattleKind kind() const = 0;
  [[nodiscard]] virtual int32_t formation() const = 0;
  [[nodiscard]] virtual StarSize star() const = 0;
  [[nodiscard]] virtual bool luckyStar() const = 0;
  [[nodiscard]] virtual bool monstersLeave() const = 0;
  // The monsters of the fight, beaten or not: the negotiation picks one.
  [[nodiscard]] virtual const EnemyList& enemies() const = 0;
  // The finishing blow is the member's move: the battle shows the actor on the move.
  [[nodiscard]] virtual BattleActor* actor() const = 0;
  virtual void SetActor(BattleActor* actor) = 0;
  virtual void StartStarBattle() = 0;
  virtual void StartLuckyStarBattle() = 0;
  virtual void StartBossBattle(int32_t monsterId) = 0;

 protected:
  OutcomeHost() = default;
  ~OutcomeHost() = default;
  OutcomeHost(const OutcomeHost&) = default;
  OutcomeHost& operator=(const OutcomeHost&) = default;
};

// What follows a won fight: the star or boss battle it leads to, the negotiation with its spoils,
// facts and finishing blow, the experience and level-ups, the star mode's banner, and the result
// windows on their stack. The battle owns one; once the won path (or the story script's end) has
// begun it, the outcome alone moves through its states until it reports the battle over.
class BattleOutcome {
 public:
  explicit BattleOutcome(OutcomeHost& fight) : fight_(fight) {}
  BattleOutcome(const BattleOutcome&) = delete;
  BattleOutcome& operator=(const BattleOutcome&) = delete;

  // The fight is won: the battle that follows is set up, the outcome begins, or kBattleOver.
  int TakeWonPath();
  // The story script has ended the fight without a winner.
  void EndWithoutWinner() { phase_ = BattleState::End; }
  // The outcome's state once it has begun; none while the fight goes on.
  [[nodiscard]] std::optional<BattleState> phase() const { return phase_; }
  // One frame of the outcome's state: kBattleOver once the battle is over.
  int Update();
  // The top result window and the monster negotiated with.
  void Draw() const;
  // 0 none, 1 opened, 2 the final boss beaten (no negotiation).
  int StartNegotiation();
  // 0 nothing, 1 an item (the reward item id set), 2 the dungeon's diary.
  int RollSpoils();
  // The first "%s" of text becomes the party leader's given name, as data.
  static void FormatWithLeaderName(engine::TextWithData& out, const std::string& text);
  // The monsters are deleted: the one negotiated with would point at nothing.
  void ForgetMonster() { negotiationMonster_ = nullptr; }
  // The beaten monster that negotiates, drawn again while its HP is above 0; or null.
  [[nodiscard]] const Enemy* negotiationMonster() const { return negotiationMonster_; }
  // The item the spoils offer, -1 for none.
  [[nodiscard]] int32_t rewardItemId() const { return rewardItemId_; }
  // The result windows, the top one (the one updated and drawn) at the back.
  [[nodiscard]] const std::deque<interface::Window*>& resultWindows() const {
    return resultWindows_;
  }

  // A result window replaced while it still stands on the result stack leaves the stack first.
  template <class W>
  void ReplaceResultWindow(std::unique_ptr<W>& slot, std::unique_ptr<W> fresh) {
    RemoveFromResultStack(slot.get());
    slot = std::move(fresh);
  }
  void RemoveFromResultStack(const interface::Window* window);

 private:
  friend class test::BattleOutcomePeer;

  bool AfterStarFormation() const;
  void PushResult(interface::Window& window);
  // The first member with a level pending goes up; null when nobody has one.
  static PartyMember* RaiseNextLevel();
  // Raises it and shows it in the level-up window (a new one when fresh), pushed on the result
  // stack; false when nobody has a level pending.
  bool ShowNextLevelUp(bool freshWindow);
  void UpdateLevelUps();
  void UpdateResultWindows();
  void TakeResult(int result);
  void OfferSpoils();
  void TellFact();
  void ShowMessage(const engine::TextWithData& text);
  void StartFinishingBlow(size_t memberIndex);
  void UpdateFinishingBlow();
  int EndBattle();
  void ShowStarModeBanner() const;

  OutcomeHost& fight_;
  std::optional<BattleState> phase_;
  int32_t rewardItemId_ = 0;
  Enemy* negotiationMonster_ = nullptr;
  std::unique_ptr<interface::NegotiationMenu> negotiationMenu_;
  std::unique_ptr<NegotiationPicker> negotiationPicker_;
  std::unique_ptr<ItemReceiverPicker> itemReceiverPicker_;
  std::unique_ptr<interface::MessageTextBox> messageBox_;
  std::unique_ptr<interface::MessageTextBox> experienceBox_;
  std::unique_ptr<LevelUpWindow> levelUpWindow_;
  std::unique_ptr<interface::DrumWindow> drumWindow_;
  std::deque<interface::Window*> resultWindows_;  // the top at the back
};

}  // namespace scenes
