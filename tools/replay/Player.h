#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "ReplayFile.h"

namespace replay {

// Where a replay parted from its recording: the first check that came out otherwise.
struct Divergence {
  int32_t frame = 0;
  std::string what;  // "scene state: expected 2, got 3"
};

struct PlayResult {
  int32_t framesRun = 0;
  std::optional<Divergence> divergence;
  std::vector<std::string> notFound;  // data file names in UTF-8
  CostSummary cost;
  int64_t peakMemoryKb = 0;
  // The largest private memory seen, sampled every kMemorySampleFrames frames and at the end.
  int64_t peakPrivateKb = 0;
};

constexpr int32_t kMemorySampleFrames = 30;

// Called with each marked frame's picture, rows from the top in 0xAARRGGBB.
using PictureSink = std::function<void(const Picture&, const std::vector<uint32_t>& pixels)>;

// Plays a replay on a started run: each frame's events, then the frame, then its checks; stops at
// the first check that differs. The run is left as the last frame left it.
PlayResult Play(GameRun& run, const Replay& replay, const PictureSink& pictures = {});

// The result as the lines a person reads.
std::string Report(const PlayResult& result, int32_t frameCount);

}  // namespace replay
