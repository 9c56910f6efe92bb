#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace platform {
class GlDevice;
}  // namespace platform

namespace bench {

// The run's one GL device with the sample archive indexed; null when the machine gives none.
platform::GlDevice* SampleDataOnDevice();

// Four plain sample members, ids 1 to 4, joined to the club's party.
void AddPlainParty();

// One frame of a scene before anything is rendered (frame updates the scene and queues its items)
// beside its strongest peer, rendering those same queued items on the device, in turns. Reports
// both medians, the ratio and the subject's allocations per frame, and prints the ratio as
// "<scene> frame: ..." after the run's own table. before runs untimed before each round.
void MeasureFrameVsItsRendering(benchmark::State& state, const char* scene, platform::GlDevice* gl,
                                const std::function<void()>& frame,
                                const std::function<void()>& before = {});

}  // namespace bench
