#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/EffectManager.h"
#include "platform/Sjis.h"
#include "scenes/battle/BattleFixture.h"

namespace test {

// A battle whose fight is over, on the sample data: the outcome is then driven one update at a
// time with what the player presses, nothing drawn (the level-up window's drum roll draws from
// the generator), so every draw counted is the outcome's own.
class BattleOutcomeFixture : public BattleTest {
 protected:
  // A formation battle of the first floor, won the moment its intro is over: the monsters gone
  // from the fight, the banner put away; the won path runs at the next update.
  void WinFormation(int32_t formation) {
    battle->StartNormalBattle(formation);
    RunIntro();
    MarkWon();
  }
  void WinBoss(int32_t monsterId) {
    battle->StartBossBattle(monsterId);
    RunIntro();
    MarkWon();
  }
  void MarkWon() {
    In().ClearTheField();
    interface::EffectManager::Instance()->Clear();
  }

  // One update with what is pressed; y moves the cursors (-1 up, +1 down). The battle's result.
  int Step(int pressed = kNothing, int y = 0) {
    engine::InputState& state = engine::InputDevice::Instance()->pressedState;
    state = {};
    state.buttons[0] = (pressed & kDecide) ? 1 : 0;
    state.buttons[1] = (pressed & kCancel) ? 1 : 0;
    state.y = y;
    return battle->Update();
  }
  int Decide() { return Step(kDecide); }
  // The cursor moved n rows (negative: up), then decide.
  int Choose(int rows) {
    for (int i = 0; i < (rows < 0 ? -rows : rows); ++i) Step(kNothing, rows < 0 ? -1 : 1);
    return Decide();
  }
  // A key pressed and let go through the real input device: two updates, the new press on the
  // first. The result of the second, or of the first when it ended the battle.
  int Tap() {
    keys.Key(kKeyZ, true);
    engine::InputDevice::Instance()->Poll();
    const int first = battle->Update();
    keys.Key(kKeyZ, false);
    engine::InputDevice::Instance()->Poll();
    return first != 0 ? first : battle->Update();
  }
  // Updates until the battle ends; its result, 0 past the limit.
  int StepToEnd(int limit = 500) {
    for (int n = 0; n < limit; ++n) {
      if (const int result = Step(); result != 0) return result;
    }
    return 0;
  }

  // The result window on top, the one the player sees, or null.
  interface::Window* Top() const {
    const std::deque<interface::Window*>& windows = battle->outcome().resultWindows();
    return windows.empty() ? nullptr : windows.back();
  }
  // The window on top when it is one of that class, or null.
  template <class W>
  const W* TopAs() const {
    return dynamic_cast<const W*>(Top());
  }
  // Whether a window of that class stands anywhere on the result stack.
  template <class W>
  bool Stacked() const {
    for (const interface::Window* window : battle->outcome().resultWindows()) {
      if (dynamic_cast<const W*>(window)) return true;
    }
    return false;
  }
  // The generator steps taken since seed: every draw of any form is one.
  static int DrawsSince(int32_t seed) {
    const int32_t now = Random().seed();
    auto step = [](int32_t s) {
      return static_cast<int32_t>(static_cast<uint32_t>(s) * 1103515245u + 123453u);
    };
    for (int n = 0; n < 100000; ++n, seed = step(seed)) {
      if (seed == now) return n;
    }
    return -1;
  }
  // The value of the next raw draw, the generator left as it was.
  static uint32_t NextRawFrom(int32_t seed) {
    const int32_t now = Random().seed();
    Random().SetSeed(seed);
    const uint32_t raw = Random().NextRaw();
    Random().SetSeed(now);
    return raw;
  }
  static int32_t Below500() { return Random().NextBelow(500); }
  static int32_t Next600() { return Random().Next(600); }
  // The effects running, of one class.
  template <class E>
  static std::vector<const E*> Running() {
    std::vector<const E*> found;
    for (const auto& effect : interface::EffectManager::Instance()->active()) {
      if (const auto* e = dynamic_cast<const E*>(effect.get())) found.push_back(e);
    }
    return found;
  }
  // Members leave from the end until count are left (a leave that keeps everyone fails).
  static void KeepMembers(size_t count) {
    for (size_t n = 0; n < data::Roster::kMaxPartySize && TheRoster().PartySize() > count; ++n) {
      (void)TheClub().LeaveLast();
    }
    ASSERT_EQ(TheRoster().PartySize(), count);
  }
  static std::string Utf8(const std::string& cp932) { return platform::Cp932ToUtf8(cp932); }
};

}  // namespace test
