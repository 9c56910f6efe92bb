#pragma once

#include <cstdint>

#include "scenes/dungeon/BeatRush.h"

namespace test {

// What a rush's tests look at inside it, and the two states they set up that no public operation
// reaches without a long run or a particular clock: the result delay from a given beat, and the
// end. Nothing else of the rush can be changed through it.
class BeatRushPeer {
 public:
  explicit BeatRushPeer(scenes::BeatRush& rush) : rush_(rush) {}

  [[nodiscard]] int32_t dungeon() const { return rush_.dungeon_; }
  [[nodiscard]] uint32_t resultDelay() const { return rush_.resultDelay_; }
  [[nodiscard]] uint32_t lastBeatTime() const { return rush_.lastBeatTime_; }
  [[nodiscard]] scenes::EntranceStyle entranceStyle() const { return rush_.entranceStyle_; }
  [[nodiscard]] int32_t beatCount() const { return rush_.beatCount_; }
  [[nodiscard]] bool decided() const { return rush_.decided_; }
  [[nodiscard]] bool autoStrike() const { return rush_.autoStrike_; }
  [[nodiscard]] scenes::Enemy* monster() const { return rush_.monster_.get(); }
  [[nodiscard]] scenes::Enemy* currentMonster() const { return rush_.currentMonster_; }
  [[nodiscard]] scenes::Enemy* spawningMonster() const { return rush_.spawningMonster_; }
  [[nodiscard]] const scenes::PartyMember* attacker() const { return rush_.attacker_; }
  [[nodiscard]] const interface::FadeInEffect* background() const {
    return rush_.background_.get();
  }
  [[nodiscard]] const scenes::MemberStatusPanel* statusPanel() const {
    return rush_.statusPanel_.get();
  }
  [[nodiscard]] const interface::TextBox* beatBox() const { return rush_.beatBox_.get(); }
  [[nodiscard]] const interface::TextBox* resultBox() const { return rush_.resultBox_.get(); }
  [[nodiscard]] const interface::AwakeWindow* awakeWindow() const {
    return rush_.awakeWindow_.get();
  }

  // The beats done, the last one at lastBeat, the result due once more than delayMs have passed.
  void WaitForResult(uint32_t lastBeat, uint32_t delayMs) const {
    rush_.state_ = scenes::BeatRushState::ResultDelay;
    rush_.lastBeatTime_ = lastBeat;
    rush_.resultDelay_ = delayMs;
  }
  // Over, as after its banner.
  void Finish() const { rush_.state_ = scenes::BeatRushState::Finished; }

 private:
  scenes::BeatRush& rush_;
};

}  // namespace test
