/*
 * Holds the scene-frame benchmarks' shared setup and timing: loading the sample data onto the
 * run's one device, a plain party of four, and the loop timing a scene's update and queueing
 * against the rendering of what it queued. Each scene's ratio is kept in a static report printed
 * when the program ends.
 */
#include "SceneFrame.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "data/MemberRecord.h"
#include "data/Roster.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "platform/GlDevice.h"

namespace bench {
namespace {

// The ratios measured, printed once the run's own table is out.
struct RatioReport {
  // Keyed by scene name, so a second run of the same scene overwrites its ratio.
  std::map<std::string, double> ratios;
  ~RatioReport() {
    for (const auto& [scene, ratio] : ratios) {
      std::printf("%s frame: update and queue over render, ratio %.3f\n", scene.c_str(), ratio);
    }
  }
};
// A global, so its destructor prints after main returns, below the benchmark table.
RatioReport g_report;

}  // namespace

platform::GlDevice* SampleDataOnDevice() {
  // The 0 keeps a driver already set; the dummy driver needs no sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The run's one device: a second would replace it under the other benchmarks.
  platform::GlDevice* gl = GlWindow::Get().gl;
  if (gl) {
    // Sample data is indexed only when a device exists, from the folder holding the sample
    // archive.
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_SAMPLE_ARCHIVE).parent_path());
  }
  return gl;
}

void AddPlainParty() {
  data::Roster& roster = *data::Roster::Instance();
  for (int32_t id = 1; id <= 4; ++id) {
    data::MemberRecord member;
    member.id = id;
    member.maxHp = member.hp = 50;
    member.graphicId = static_cast<uint16_t>(id * 7);
    roster.AddPartyMember(member);
  }
}

void MeasureFrameVsItsRendering(benchmark::State& state, const char* scene, platform::GlDevice* gl,
                                const std::function<void()>& frame,
                                const std::function<void()>& before) {
  engine::Graphics& graphics = *engine::Graphics::Instance();
  // Skips unless Graphics runs on this very device, as when a scene's setup failed and passed
  // null.
  if (!gl || graphics.device() != gl) {
    state.SkipWithError("no OpenGL device or sample data");
    return;
  }
  Pair pair;
  uint64_t allocations = 0;
  for (auto _ : state) {
    // before runs outside the timing, between frames.
    if (before) before();
    const uint64_t count = AllocationCount();
    const double queue = Pair::Seconds(frame);
    // Only allocations made by frame are counted, not those of rendering.
    allocations += AllocationCount() - count;
    const double render = Pair::Seconds([&] {
      graphics.RenderFrame(0);
      gl->Finish();
    });
    // Reset after rendering so the next frame queues from empty.
    graphics.ResetFrameQueues();
    pair.Add(queue, render);
    // The benchmark's own time is the update and queueing; rendering only feeds the counters.
    state.SetIterationTime(queue);
  }
  pair.Report(state, "update_queue", "render");
  g_report.ratios[scene] = pair.Ratio();
  state.counters["allocs_per_frame"] =
      state.iterations()
          ? static_cast<double>(allocations) / static_cast<double>(state.iterations())
          : 0;
}

}  // namespace bench
