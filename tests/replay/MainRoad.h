#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Recorder.h"
#include "ReplayFile.h"
#include "TestInput.h"

namespace test {

// The committed replays, beside this file.
std::filesystem::path ReplayDataFolder();

// Plays a road through a recorder by script: keys and text pushed as a player would, waiting
// for the game's own states rather than for counted frames where the game decides how long
// something takes. The first step that cannot be done stops the script and is kept.
class RoadScript : public InputDriver {
 public:
  explicit RoadScript(replay::Recorder& recorder) : recorder_(recorder) {}

  bool RunFrame() override;
  void Frames(int n) { RunFrames(n); }
  // Runs frames until done() holds, at most limit of them.
  void Until(const std::function<bool()>& done, int limit, const std::string& what);
  void UntilScene(const std::string& scene, int state = -1, int limit = 600);
  void Picture(const std::string& name) { recorder_.MarkPicture(name); }
  // The game, which has quit, started again: the next session of the player.
  void Restart(int32_t seed);
  // Stops the script: what was looked for is not there.
  void Fail(const std::string& what);

  const std::optional<std::string>& failure() const { return failure_; }
  replay::GameRun& run() { return recorder_.run(); }

 protected:
  bool SendKey(SDL_Scancode key, bool down) override;
  void SendText(const char* utf8) override;

 private:
  replay::Recorder& recorder_;
  std::optional<std::string> failure_;
  bool quit_ = false;  // the failure is only that the game quit
};

// What a dungeon visit of the road has shown so far; beat rushes are counted, not asked for (at
// 1 in 240 encounter rolls, a first visit rarely has one; the ending road has its own).
struct VisitLog {
  int shatters = 0;
  int battlesWon = 0;
  int spoils = 0;
  int levelUps = 0;
  int rushes = 0;
  int bossBattles = 0;
  bool stageBossBeaten = false;
  std::string leftFor;  // the scene the dungeon was left for
  // The goals the visit missed, or empty.
  std::string Missing() const;
};

// What the road to an ending has shown so far.
struct EndingLog {
  int rushes = 0;
  bool finalBoss = false;
  bool endingScript = false;
  bool credits = false;
  bool titleAgain = false;
  std::string Missing() const;
};

// Puts the progress of a late game into the running game and saves it: eight stage bosses
// beaten, eight of the nine diaries found, the last dungeon's depth shortcuts open and a party
// of four strong enough for its boss, whose leader has beaten enough monsters to awaken. The
// game.dat it wrote, or empty.
std::vector<uint8_t> SaveALateGame();

// From the title with that save: continue, the last dungeon from its deepest shortcut, the
// leader's beat rush, the boss, the ending script, the credits and the title again.
void PlayTheEndingRoad(RoadScript& road, EndingLog* ending = nullptr);

// The road from the title through a new game to the clubroom and a save, then the first
// dungeon's first stage to its boss and back to the school.
void PlayMainRoad(RoadScript& road, VisitLog* visit = nullptr);

}  // namespace test
