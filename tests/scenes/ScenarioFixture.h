#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "TestInput.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/SaveFile.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "scenes/FrameSnapshot.h"
#include "scenes/GameSetup.h"
#include "scenes/club/Club.h"

namespace test {

// Pixels of a rectangle that differ between two frames of the game's 640 x 480.
inline int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left,
                     int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const size_t i = static_cast<size_t>(y) * engine::kClientWidth + x;
      count += (a.at(i) & 0xFFFFFF) != (b.at(i) & 0xFFFFFF);
    }
  }
  return count;
}

// A frame against the same frame without what a test looks for: each rectangle accounted for
// counts its differing pixels, and Elsewhere counts those outside every accounted rectangle.
class FrameAccount {
 public:
  FrameAccount(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& bare)
      : shown_(shown), bare_(bare), accounted_(shown.size(), false) {}

  // Clipped to the screen.
  int Account(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, engine::kClientWidth);
    bottom = std::min(bottom, engine::kClientHeight);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        accounted_.at(static_cast<size_t>(y) * engine::kClientWidth + x) = true;
      }
    }
    return right > left && bottom > top ? Differing(shown_, bare_, left, top, right, bottom) : 0;
  }
  int Elsewhere() const {
    int count = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
      count += !accounted_[i] && (shown_[i] & 0xFFFFFF) != (bare_.at(i) & 0xFFFFFF);
    }
    return count;
  }

 private:
  const std::vector<uint32_t>& shown_;
  const std::vector<uint32_t>& bare_;
  std::vector<bool> accounted_;
};

// The whole game in this process on the sample data: the real shell, window, device and SDL event
// queue, frames paced by the manual clock, keys and typed text pushed as SDL events.
class GameScenarioTest : public testing::Test, public SdlInputDriver {
 protected:
  GameServices services_;
  void SetUp() override {
    platform::SetClock(&clock_);
    StartShell();
  }
  void TearDown() override {
    shell_.reset();
    // What a test made after the game had ended: a new game state reading the files back.
    services_.End();
    platform::ClearKeyboardState();
    engine::WmCharQueue.clear();
    platform::SetClock(nullptr);
  }

  void StartShell() {
    quit_ = false;
    // The school loads its map while the scenes are registered: the sample pack must be found. The
    // game finds it beside itself; the test program is elsewhere.
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    shell_ = std::make_unique<engine::Shell>(scenes::GameShellConfig());
    ASSERT_EQ(shell_->InitInstance(), 1);
  }
  // The program ended and started again: the shell and every service its teardown deletes go,
  // then a new shell opens on the title. Only the files on disk carry over.
  void NewRun() {
    shell_.reset();
    platform::ClearKeyboardState();
    engine::WmCharQueue.clear();
    StartShell();
  }

  // The current scene as T, or null when it is another.
  template <class T>
  T* Current() const {
    return dynamic_cast<T*>(shell_->sceneManager()->current());
  }

  // One frame as the loop runs it: the waiting events handled, then a tick when the frame is due.
  // False, with no tick, once the game has quit.
  bool RunFrame() override {
    if (quit_ || !shell_->DispatchWaiting()) {
      quit_ = true;
      return false;
    }
    clock_.Set(engine::FrameTimer::Instance()->value);
    shell_->FrameTick();
    return true;
  }
  // Frames until done says so; false when limit frames were not enough or the game quit.
  bool RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!RunFrame()) return false;
    }
    return done();
  }

  TempCurrentFolder folder_;  // no loose file in the way
  platform::ManualClock clock_{1000};
  std::unique_ptr<engine::Shell> shell_;
  bool quit_ = false;
};

}  // namespace test
