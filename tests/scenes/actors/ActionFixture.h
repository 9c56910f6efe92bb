#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/RandomGenerator.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/SoundEvents.h"
#include "scenes/actors/BattleActor.h"

namespace test {

// The first seed from 1 whose draws satisfy wanted, the generator left after them; 0, with the
// test failed, when none of the first fifty million does, so a wrong generator cannot keep the
// search going for ever.
inline int32_t FirstSeedWhere(const std::function<bool(engine::RandomGenerator&)>& wanted) {
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  for (int32_t seed = 1; seed < 50000000; ++seed) {
    random.SetSeed(seed);
    if (wanted(random)) return seed;
  }
  ADD_FAILURE() << "no seed gives those draws";
  return 0;
}

// The first seed whose next NextBelow(n) gives value.
inline int32_t SeedFor(int32_t n, int32_t value) {
  return FirstSeedWhere(
      [n, value](engine::RandomGenerator& random) { return random.NextBelow(n) == value; });
}

// Updates until the actor's queue is empty; the updates it took, -1 past a bound that only a
// queue that never empties reaches.
inline int RunActions(scenes::BattleActor& actor) {
  for (int n = 1; n <= 100000; ++n) {
    if (actor.UpdateActions() != 0) return n;
  }
  return -1;
}

// An actor whose answers are set by the test and whose calls are logged in order.
class RecordingActor : public scenes::BattleActor {
 public:
  explicit RecordingActor(std::vector<std::string>* sharedLog) : log(sharedLog) {}

  void ChooseAction() override {}
  int64_t ModifyIncomingDamage(data::ActionKind, int64_t damage) override { return damage; }
  int64_t PhysicalDamage(BattleActor*) override { return 0; }
  int64_t FireDamage(BattleActor*) override { return 0; }
  int64_t IceDamage(BattleActor*) override { return 0; }
  int64_t ThunderDamage(BattleActor*) override { return 0; }
  void MarkDefeated() override { Note("MarkDefeated"); }
  int32_t GetNumber() override { return 1; }
  int64_t GetHp() override { return hp; }
  int64_t GetMaxHp() override { return maxHp; }
  int64_t GetSpeed() override { return 1; }
  int64_t GetGuardValue() override { return guardValue; }
  int64_t GetMagic() override { return magic; }
  void SpendCharge(int64_t amount) override { Note("SpendCharge " + std::to_string(amount)); }
  void AddCharge(int64_t amount) override { Note("AddCharge " + std::to_string(amount)); }
  void ApplyPendingDamage() override { Note("ApplyPendingDamage"); }
  void Heal(int64_t) override {}
  void AddHp(int64_t amount) override { Note("AddHp " + std::to_string(amount)); }
  int ReceiveHit(data::ActionKind kind, int64_t damage) override {
    Note("ReceiveHit " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(damage));
    return lethal;
  }
  void Kill() override { Note("Kill"); }
  int UpdateActions() override { return RunFrontAction() ? 1 : 0; }
  int32_t GetShieldItem() override { return shield; }
  int64_t GetLastChargeSpent() override { return lastCharge; }
  void PerformAction(BattleActor*) override {}
  void CountKill() override { Note("CountKill"); }
  int TryRescue() override {
    Note("TryRescue");
    return rescue;
  }
  void DecideAction() override {}

  int64_t hp = 10;
  int64_t maxHp = 10;
  int64_t guardValue = 0;
  int64_t magic = 0;
  int32_t shield = -1;
  int64_t lastCharge = 0;
  int lethal = 0;
  int rescue = 0;
  std::string name = "actor";
  std::vector<std::string>* log;

 private:
  void Note(const std::string& what) { log->push_back(name + ": " + what); }
};

// Sounds are logged; effects and the generator start fresh for every test.
class ActionTest : public testing::Test {
 protected:
  GameServices services_;
  void SetUp() override {
    interface::SetSoundEventPlayer([this](const std::string& name) { sounds.push_back(name); });
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
  void TearDown() override { services_.End(); }

  // Updates until finished; the number of updates it took (capped so a hang fails instead).
  template <class Action>
  int RunToEnd(Action& action, engine::Vec2* at = nullptr) {
    for (int n = 1; n <= 100000; ++n) {
      if (action.Update(at) != 0) return n;
    }
    return -1;
  }

  size_t ActiveEffects() { return interface::EffectManager::Instance()->ActiveCount(); }

  std::vector<std::string> log;
  std::vector<std::string> sounds;
};

}  // namespace test
