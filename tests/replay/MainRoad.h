#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "GameRun.h"
#include "Recorder.h"
#include "ReplayFile.h"

namespace test {

// The committed replays, beside this file.
std::filesystem::path ReplayDataFolder();

// Plays a road through a recorder by script: keys and text pushed as a player would, waiting
// for the game's own states rather than for counted frames where the game decides how long
// something takes. The first step that cannot be done stops the script and is kept.
class RoadScript {
 public:
  explicit RoadScript(replay::Recorder& recorder) : recorder_(recorder) {}

  void Frames(int n);
  void Press(int scancode, bool down);
  // Holds the key for n frames, then lets it go in the next.
  void Hold(int scancode, int frames);
  void Tap(int scancode) { Hold(scancode, 1); }
  // Text as a desktop gives it, ended with Enter.
  void TypeLine(const char* utf8);
  // Runs frames until done() holds, at most limit of them.
  void Until(const std::function<bool()>& done, int limit, const std::string& what);
  void UntilScene(const std::string& scene, int state = -1, int limit = 600);
  void Picture(const std::string& name) { recorder_.MarkPicture(name); }
  // The game, which has quit, started again: the next session of the player.
  void Restart(int32_t seed);
  // Stops the script: what was looked for is not there.
  void Fail(const std::string& what);

  const std::optional<std::string>& failure() const { return failure_; }

 private:
  bool Step();

  replay::Recorder& recorder_;
  std::optional<std::string> failure_;
  bool quit_ = false;  // the failure is only that the game quit
};

// The road from the title through a new game to the clubroom and a save.
void PlayMainRoad(RoadScript& road);

}  // namespace test
