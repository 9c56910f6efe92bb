#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ReplayFile.h"
#include "engine/app/SceneManager.h"
#include "engine/app/Shell.h"
#include "platform/Clock.h"

union SDL_Event;

namespace replay {

class TimedScene;

struct GameRunOptions {
  int32_t seed = 0;
  // Frames keep to 33 ms of wall time, for a person to watch and play; otherwise they run as fast
  // as they can.
  bool realTime = false;
  // The window's own key, text, focus and close events are noted with the frame that takes them.
  bool recordWindowEvents = false;
  // The window's own key, text and focus events are kept from the game, which then gets only what
  // Push gives it; closing the window ends the run.
  bool pushedEventsOnly = false;
  // Where the archives are, when not beside the program.
  std::optional<std::filesystem::path> archiveFolder;
  // The "game.dat" put into the save folder before the game first starts.
  std::optional<std::vector<uint8_t>> startSave;
};

// The whole game in this process, as the game's own shell config builds it, on a clock that moves
// 33 ms a frame so that a run depends on nothing but its seed and its input. Each frame runs as the
// shell's loop runs it: the waiting events handled, then one tick. The scenes are wrapped so the
// CPU time of their Update and Draw can be told apart from rendering.
class GameRun {
 public:
  explicit GameRun(GameRunOptions options);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Opens the window and enters the title; false with the reason in error.
  [[nodiscard]] bool Start(std::string& error);
  // After the game has quit: starts it again with this seed, as a later session of the same
  // player would, on the same saves; false with the reason in error.
  [[nodiscard]] bool Restart(int32_t seed, std::string& error);

  // Puts an event into the window's queue, for the next frame to take.
  void Push(const InputEvent& event);
  // One frame: the waiting events, then the tick. False when the game quit in this frame's
  // events (a frame, but no tick) or had quit before (no frame at all).
  bool RunFrame();

  int32_t seed() const { return options_.seed; }
  // Frames run so far, restarts included.
  int32_t frame() const { return frame_; }
  bool quit() const { return quit_; }
  bool closedByUser() const { return closedByUser_; }
  // The game as it is now; the scene "-" once it has shut down.
  Checkpoint Check() const;
  // The picture the last frame drew.
  std::vector<uint32_t> ReadFrame() const;
  // Per frame run: CPU nanoseconds spent in the scenes' Update and Draw.
  const std::vector<int64_t>& frameCosts() const { return frameCosts_; }
  // Every data file name asked for and not found, and every "pack/sprite" a pack lacked, in
  // CP932, also after the game has shut down.
  std::set<std::string> NotFound() const;
  // The window's events noted since the last call, oldest first.
  std::vector<InputEvent> TakeWindowEvents();

  engine::Shell& shell() { return *shell_; }
  // The game's own scene registered under the name, or null.
  engine::Scene* GameScene(const std::string& name) const {
    return scenes_ ? scenes_->FindScene(name) : nullptr;
  }

 private:
  static int FilterEvent(void* self, SDL_Event* event);
  static int WatchEvent(void* self, SDL_Event* event);
  void RegisterScenes(engine::SceneManager& manager,
                      const std::function<void(engine::SceneManager&)>& registerGame);
  void Pace();

  GameRunOptions options_;
  platform::ManualClock clock_;
  std::unique_ptr<engine::SceneManager> scenes_;  // owns the game's scenes
  std::vector<std::pair<std::string, TimedScene*>> timed_;
  std::unique_ptr<engine::Shell> shell_;
  std::set<std::string> notFoundAtShutdown_;  // of every session that has shut down
  bool shutDown_ = false;
  std::vector<int64_t> frameCosts_;
  int64_t frameCost_ = 0;
  std::vector<InputEvent> windowEvents_;
  int32_t frame_ = 0;
  int32_t dispatchFrame_ = 0;  // the frame that takes an event arriving now
  bool quit_ = false;
  bool closedByUser_ = false;
  bool hooked_ = false;
  int64_t startNs_ = 0;
};

// The 99th percentile and the largest of a run's frame costs, in nanoseconds, and the frame that
// took the largest.
struct CostSummary {
  int64_t p99 = 0;
  int64_t max = 0;
  int32_t maxFrame = 0;
};
CostSummary Summarise(std::vector<int64_t> costs);
// The process's peak resident memory in kilobytes.
int64_t PeakMemoryKb();
// The process's private resident memory now (its own heap and the driver's, without the mapped
// code of libraries), in kilobytes; 0 where the system does not say.
int64_t PrivateMemoryKb();

}  // namespace replay
