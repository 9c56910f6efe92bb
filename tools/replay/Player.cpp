#include "Player.h"

#include <cstdio>

#include "platform/Sjis.h"

namespace replay {
namespace {

std::string Milliseconds(int64_t ns) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f ms", static_cast<double>(ns) / 1e6);
  return buffer;
}

}  // namespace

PlayResult Play(GameRun& run, const Replay& replay, const PictureSink& pictures) {
  PlayResult result;
  size_t input = 0;
  size_t check = 0;
  size_t picture = 0;
  for (int32_t frame = 0;; ++frame) {
    for (; input < replay.inputs.size() && replay.inputs[input].frame == frame; ++input) {
      run.Push(replay.inputs[input]);
    }
    if (frame == replay.frameCount) {
      // What came after the last frame (a close on the way out) is still taken.
      run.DispatchOnly();
      break;
    }
    if (!run.RunFrame()) break;
    for (; check < replay.checkpoints.size() && replay.checkpoints[check].frame == frame; ++check) {
      const std::string what = FirstDifference(replay.checkpoints[check], run.Check());
      if (!what.empty()) {
        result.divergence = Divergence{frame, what};
        break;
      }
    }
    if (result.divergence) break;
    for (; picture < replay.pictures.size() && replay.pictures[picture].frame == frame; ++picture) {
      if (pictures) pictures(replay.pictures[picture], run.ReadFrame());
    }
  }
  result.framesRun = run.frame();
  if (!result.divergence && result.framesRun != replay.frameCount) {
    result.divergence = Divergence{
        result.framesRun, run.closedByUser() ? "stopped by the player"
                                             : "the game quit; the recording ran " +
                                                   std::to_string(replay.frameCount) + " frames"};
  }
  for (const std::string& name : run.NotFound())
    result.notFound.push_back(platform::Cp932ToUtf8(name));
  result.cost = Summarise(run.frameCosts());
  result.peakMemoryKb = PeakMemoryKb();
  return result;
}

std::string Report(const PlayResult& result, int32_t frameCount) {
  std::string out =
      "frames: " + std::to_string(result.framesRun) + " of " + std::to_string(frameCount) + "\n";
  out += "update and queue CPU per frame: max " + Milliseconds(result.cost.max) + ", p99 " +
         Milliseconds(result.cost.p99) + "\n";
  out += "peak memory: " + std::to_string(result.peakMemoryKb / 1024) + " MB (" +
         std::to_string(result.peakMemoryKb) + " kB)\n";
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
