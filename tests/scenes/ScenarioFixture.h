#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/SaveFile.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Clock.h"
#include "platform/GlDevice.h"
#include "platform/Keyboard.h"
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
class GameScenarioTest : public testing::Test {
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

  static void PushKey(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
  }
  // Text as a desktop delivers it: UTF-8, one event per piece.
  static void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
  }
  // One frame as the loop runs it: the waiting events handled, then a tick when the frame is due.
  // False, with no tick, once the game has quit.
  bool RunFrame() {
    if (quit_ || !shell_->DispatchWaiting()) {
      quit_ = true;
      return false;
    }
    clock_.Set(engine::FrameTimer::Instance()->value);
    shell_->FrameTick();
    return true;
  }
  // Keeps exactly these keys down from the next frame on: presses and releases only what changed.
  void HoldOnly(const std::set<SDL_Scancode>& keys) {
    for (SDL_Scancode key : held_) {
      if (!keys.contains(key)) PushKey(key, false);
    }
    for (SDL_Scancode key : keys) {
      if (!held_.contains(key)) PushKey(key, true);
    }
    held_ = keys;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  // Holds the key for n frames, then lets it go.
  void Hold(SDL_Scancode key, int frames) {
    PushKey(key, true);
    RunFrames(frames);
    PushKey(key, false);
    RunFrame();
  }
  void Tap(SDL_Scancode key) { Hold(key, 1); }
  // Frames until done says so; false when limit frames were not enough or the game quit.
  bool RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!RunFrame()) return false;
    }
    return done();
  }

  // Text typed into the field on the screen, ended with Enter.
  void TypeField(const char* utf8) {
    PushText(utf8);
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_RETURN, false);
    RunFrame();
  }
  // A member made on the creation screen that has just opened: the three fields typed, the
  // favourite statistic and the look taken as they stand.
  void CreateMember(const char* surname, const char* givenName, const char* liking) {
    RunFrames(10);
    TypeField(surname);
    TypeField(givenName);
    TypeField(liking);
    Tap(SDL_SCANCODE_Z);  // the statistic, then the rolls
    Tap(SDL_SCANCODE_Z);  // the look, then finished
  }

  // Queues what draw draws and reads the frame back from the real device, without presenting it.
  static std::vector<uint32_t> Snapshot(const std::function<void()>& draw) {
    draw();
    engine::Graphics& graphics = *engine::Graphics::Instance();
    graphics.RenderFrame(0);
    auto* gl = dynamic_cast<platform::GlDevice*>(graphics.device());
    EXPECT_NE(gl, nullptr);
    std::vector<uint32_t> pixels = gl ? gl->ReadPixels() : std::vector<uint32_t>();
    graphics.ResetFrameQueues();
    return pixels;
  }

  const std::filesystem::path shots_ = std::filesystem::current_path();  // the build's test folder
  TempCurrentFolder folder_;                                             // no loose file in the way
  platform::ManualClock clock_{1000};
  std::unique_ptr<engine::Shell> shell_;
  bool quit_ = false;
  std::set<SDL_Scancode> held_;
};

}  // namespace test
