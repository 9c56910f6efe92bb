/*
 * Plays a recorded replay against a live GameRun and turns the outcome into a report a person
 * reads. Play walks the frames in order with one cursor per recorded list. Before each tick it
 * applies that frame's restarts and inputs, and after it compares that frame's checks and hands
 * its marked pictures to the sink. CompareChecks does the comparison for one frame and advances
 * the check cursor that Play owns. Report formats the PlayResult that Play fills.
 */
#include "Player.h"

#include <algorithm>
#include <cstdio>

#include "platform/Sjis.h"

namespace replay {
namespace {

// Nanoseconds as milliseconds with three decimals: 1234567 ns gives "1.235 ms".
std::string Milliseconds(int64_t ns) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f ms", static_cast<double>(ns) / 1e6);
  return buffer;
}

// The first way in which the frame just run parts from the recording, or nothing.
std::optional<std::string> CompareChecks(GameRun& run, const Replay& replay, int32_t frame,
                                         size_t& check) {
  std::optional<std::string> what;
  // The cursor moves past every check of this frame even after a difference is found, so the first
  // difference is kept and the cursor never lags behind the frame.
  for (; check < replay.checkpoints.size() && replay.checkpoints[check].frame == frame; ++check) {
    if (what) continue;
    // Once the game has quit, Check is not called; the message names the scene the recording holds
    // instead.
    if (run.quit()) {
      what = "the game quit here; the recording has it in " + replay.checkpoints[check].scene;
      continue;
    }
    const std::string difference = FirstDifference(replay.checkpoints[check], run.Check());
    if (!difference.empty()) what = difference;
  }
  return what;
}

}  // namespace

PlayResult Play(GameRun& run, const Replay& replay, const PictureSink& pictures) {
  PlayResult result;
  size_t restart = 0;
  size_t input = 0;
  size_t check = 0;
  size_t picture = 0;
  auto part = [&result](int32_t frame, std::string what) {
    result.divergence = Divergence{frame, std::move(what)};
  };
  // Each recorded list is in frame order, so each cursor only moves forward and visits every entry
  // at most once.
  for (int32_t frame = 0; frame < replay.frameCount && !result.divergence; ++frame) {
    // Restarts come before the quit test, so a game that quit in the frame before can be started
    // again here, as the recording did.
    for (; restart < replay.restarts.size() && replay.restarts[restart].frame == frame; ++restart) {
      std::string error;
      if (!run.Restart(replay.restarts[restart].seed, error)) {
        part(frame, "the recording starts the game again here, but " + error);
        break;
      }
    }
    if (result.divergence) break;
    if (run.quit()) {
      // The quit happened in the previous pass, hence frame - 1: with frameCount 100 and a quit in
      // frame 41, the loop stops at frame 42 with a message naming 41 and 100.
      part(frame, run.closedByUser() ? "stopped by the player"
                                     : "the game quit in frame " + std::to_string(frame - 1) +
                                           "; the recording runs on to frame " +
                                           std::to_string(replay.frameCount));
      break;
    }
    for (; input < replay.inputs.size() && replay.inputs[input].frame == frame; ++input) {
      run.Push(replay.inputs[input]);
    }
    run.RunFrame();
    // Private memory is sampled on frames 0, 30, 60 and so on, and once more after the loop.
    if (frame % kMemorySampleFrames == 0) {
      result.peakPrivateKb = std::max(result.peakPrivateKb, PrivateMemoryKb());
    }
    if (auto what = CompareChecks(run, replay, frame, check)) {
      part(frame, *what);
      break;
    }
    for (; picture < replay.pictures.size() && replay.pictures[picture].frame == frame; ++picture) {
      // ReadFrame is called only when there is a sink and the game has not quit.
      if (pictures && !run.quit()) pictures(replay.pictures[picture], run.ReadFrame());
    }
  }
  // framesRun comes from the run itself, so it is below frameCount when the play stopped early.
  result.framesRun = run.frame();
  for (const std::string& name : run.NotFound()) {
    // The run's names are converted from CP932 to UTF-8 for the report.
    result.notFound.push_back(platform::Cp932ToUtf8(name));
  }
  result.cost = Summarise(run.frameCosts());
  result.peakMemoryKb = PeakMemoryKb();
  result.peakPrivateKb = std::max(result.peakPrivateKb, PrivateMemoryKb());
  return result;
}

std::string Report(const PlayResult& result, int32_t frameCount) {
  std::string out =
      "frames: " + std::to_string(result.framesRun) + " of " + std::to_string(frameCount) + "\n";
  out += "update and queue CPU per frame: max " + Milliseconds(result.cost.max) + " (frame " +
         std::to_string(result.cost.maxFrame) + "), p99 " + Milliseconds(result.cost.p99) + "\n";
  // Kilobytes become megabytes by whole division: 150000 kB prints as 146 MB.
  out += "peak memory: " + std::to_string(result.peakMemoryKb / 1024) + " MB resident (" +
         std::to_string(result.peakMemoryKb) + " kB), of it at most " +
         std::to_string(result.peakPrivateKb / 1024) +
         " MB private, the rest mapped files (mostly the renderer's code)\n";
  out += "data files not found: " + std::to_string(result.notFound.size()) + "\n";
  for (const std::string& name : result.notFound) out += "  " + name + "\n";
  if (result.divergence) {
    out += "diverged at frame " + std::to_string(result.divergence->frame) + ": " +
           result.divergence->what + "\n";
  } else {
    out += "the replay matches its recording\n";
  }
  return out;
}

}  // namespace replay
