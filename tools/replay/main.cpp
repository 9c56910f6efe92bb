// tolvarine-replay: records a game played in the window, or plays a recording back.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "GameRun.h"
#include "Player.h"
#include "Recorder.h"
#include "ReplayFile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: tolvarine-replay record FILE [--seed N]\n"
    "       tolvarine-replay play FILE [--fast] [--data DIR]\n"
    "\n"
    "record  plays the game in its window and writes what was played to FILE when the game\n"
    "        ends (quit it, or close the window). The seed comes from the clock unless given.\n"
    "play    plays FILE back in the window, checks that the game goes where it went when it\n"
    "        was recorded, and prints frames, CPU time per frame and peak memory; --fast runs\n"
    "        it as fast as it goes. Exit code 1 when the replay parts from its recording.\n"
    "\n"
    "Either runs the game with an empty save folder and an empty current folder of its own\n"
    "(removed afterwards), so that nothing but FILE decides what happens; --data DIR keeps the\n"
    "saves in DIR instead (its Tolvarine/Data/game.dat after a play).\n";

// The game's saves and loose files go to a folder of the run's own, so what is on the machine
// changes nothing: the save folder follows XDG_DATA_HOME, loose files the current folder.
class RunFolder {
 public:
  // Makes a fresh folder under the system's temporary folder; mkdtemp fills in the XXXXXX of
  // pattern in place, so its buffer must be writable. Saves then go to dataHome, or to
  // <folder>/data when none is given, by overwriting XDG_DATA_HOME for this process, and the
  // current folder becomes <folder>/run.
  bool Make(const std::optional<fs::path>& dataHome, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "tolvarine-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = "cannot make a temporary folder";
      return false;
    }
    // Set as soon as the folder exists, so the destructor removes it even when a later step fails.
    path_ = pattern;
    // Made absolute before the current folder changes, so a relative --data DIR stays relative to
    // where the tool was started.
    const fs::path home = dataHome ? fs::absolute(*dataHome) : path_ / "data";
    std::error_code ec;
    fs::create_directories(home, ec);
    fs::create_directories(path_ / "run", ec);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Each filesystem call resets ec, so the result rests on this last step alone.
    fs::current_path(path_ / "run", ec);
    if (ec) error = "cannot enter " + (path_ / "run").string();
    return !ec;
  }
  // Removes the whole folder and ignores errors; a dataHome outside it is left in place.
  ~RunFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  fs::path path_;
};

int Record(const fs::path& file, std::optional<int32_t> seed) {
  // The mask keeps the low 31 bits, so a seed taken from the clock is never negative.
  if (!seed) {
    // As the game does: whatever the clock says.
    seed = static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count() &
                                0x7FFFFFFF);
  }
  std::string error;
  // Declared before run, so run is destroyed first and the folder is removed only after the game
  // object is gone.
  RunFolder folder;
  if (!folder.Make(std::nullopt, error)) {
    std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
    return 2;
  }
  replay::GameRunOptions options;
  options.seed = *seed;
  options.realTime = true;
  options.recordWindowEvents = true;
  replay::GameRun run(options);
  if (!run.Start(error)) {
    std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
    return 2;
  }
  replay::Recorder recorder(run);
  std::printf("recording with seed %d; quit the game or close the window to end\n", *seed);
  std::fflush(stdout);
  // The recording is finished and written only after RunFrame returns false.
  while (recorder.RunFrame()) {
  }
  const replay::Replay recorded = recorder.Finish();
  if (!replay::WriteReplayFile(file.string(), recorded, error)) {
    std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
    return 2;
  }
  std::printf("%d frames written to %s\n", recorded.frameCount, file.c_str());
  return 0;
}

// Exit codes: 2 when the file, folder, start save or game can't be set up, 1 when Play reports a
// divergence, else 0.
int PlayBack(const fs::path& file, bool fast, const std::optional<fs::path>& dataHome) {
  std::string error;
  const auto recorded = replay::ReadReplayFile(file.string(), error);
  if (!recorded) {
    std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
    return 2;
  }
  RunFolder folder;
  if (!folder.Make(dataHome, error)) {
    std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
    return 2;
  }
  replay::GameRunOptions options;
  options.seed = recorded->seed;
  options.realTime = !fast;
  options.pushedEventsOnly = true;
  // A start save is read only when the recording names one; failing to read it stops the replay.
  if (!recorded->startSave.empty()) {
    options.startSave = replay::ReadStartSave(file.string(), *recorded, error);
    if (!options.startSave) {
      std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
      return 2;
    }
  }
  replay::GameRun run(options);
  if (!run.Start(error)) {
    std::fprintf(stderr, "tolvarine-replay: %s\n", error.c_str());
    return 2;
  }
  // The report is printed whether or not the replay diverged.
  const replay::PlayResult result = replay::Play(run, *recorded);
  std::fputs(replay::Report(result, recorded->frameCount).c_str(), stdout);
  return result.divergence ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() < 2 || (args[0] != "record" && args[0] != "play")) {
    // With no arguments or a leading --help the usage goes to stdout, else to stderr; only a lone
    // --help exits 0.
    std::fputs(kUsage, args.empty() || args[0] == "--help" ? stdout : stderr);
    return args.size() == 1 && args[0] == "--help" ? 0 : 2;
  }
  // The game is run from a folder of its own; FILE is where the caller meant it.
  const fs::path file = fs::absolute(fs::path(args[1]));
  std::optional<int32_t> seed;
  std::optional<fs::path> dataHome;
  bool fast = false;
  // An option of the other mode, an unknown one, or --seed or --data with nothing after it prints
  // the usage and exits 2; a repeated option keeps its last value.
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[0] == "record" && args[i] == "--seed" && i + 1 < args.size()) {
      char* end = nullptr;
      const std::string text(args[++i]);
      const long value = std::strtol(text.c_str(), &end, 10);
      // The end pointer rejects trailing text such as "12x", and the range check rejects values a
      // long can hold but int32_t can't.
      if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) {
        std::fprintf(stderr, "tolvarine-replay: the seed is a 32-bit number\n");
        return 2;
      }
      seed = static_cast<int32_t>(value);
    } else if (args[0] == "play" && args[i] == "--fast") {
      fast = true;
    } else if (args[0] == "play" && args[i] == "--data" && i + 1 < args.size()) {
      dataHome = fs::path(args[++i]);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  return args[0] == "record" ? Record(file, seed) : PlayBack(file, fast, dataHome);
}
