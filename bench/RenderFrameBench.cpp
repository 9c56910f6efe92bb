// A frame of sprites through the engine (sprite draws, queues, batches, device) against the same
// vertices drawn with bare OpenGL, in the same process and, separately, as the first frame of a
// fresh process.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "SpriteScene.h"
#include "engine/graphics/Graphics.h"
#include "platform/GlDevice.h"

namespace {

void BM_FrameVsRawGl(benchmark::State& state) {
  bench::GlWindow& window = bench::GlWindow::Get();
  if (!window.gl) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  engine::Graphics* graphics = engine::Graphics::Instance();
  bench::SpriteScene scene(static_cast<int>(state.range(0)));
  bench::RawFrame raw(scene, *window.gl);
  auto frame = [&] {
    scene.Queue();
    graphics->RenderFrame(0);
    window.gl->Finish();
    graphics->ResetFrameQueues();
  };
  frame();  // the queues and buffers grow to the frame once
  uint64_t allocations = 0, frames = 0;
  bench::Pair pair;
  pair.Run(
      state,
      [&] {
        const uint64_t before = bench::AllocationCount();
        frame();
        allocations += bench::AllocationCount() - before;
        ++frames;
      },
      [&] {
        raw.Draw();
        window.gl->Finish();
      });
  pair.Report(state, "engine", "raw_gl");
  // Our own allocations only (the driver allocates with malloc): none once frames have settled.
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
}
BENCHMARK(BM_FrameVsRawGl)->Arg(300)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each round starts two processes, one drawing its first frame through the engine and one with
// bare OpenGL, and takes the time each reports for that frame.
void BM_FirstFrameOfAProcess(benchmark::State& state) {
  const std::string count = std::to_string(state.range(0));
  bench::Pair pair;
  auto frameSeconds = [&](const char* mode) {
    bench::Probe probe;
    std::string line;
    if (!probe.Start(TOLVARINE_BENCH_PROBE, {"frame", mode, count}) || probe.WaitLine(&line) < 0) {
      return -1.0;
    }
    probe.Wait();
    return std::stod(line) * 1e-6;
  };
  for (auto _ : state) {
    const bool engineFirst = pair.Ratio() == 0 || state.iterations() % 2 == 0;
    double engine = 0, raw = 0;
    if (engineFirst) {
      engine = frameSeconds("engine");
      raw = frameSeconds("raw");
    } else {
      raw = frameSeconds("raw");
      engine = frameSeconds("engine");
    }
    if (engine < 0 || raw < 0) {
      state.SkipWithError("the frame probe did not run");
      return;
    }
    pair.Add(engine, raw);
    state.SetIterationTime(engine);
  }
  pair.Report(state, "engine", "raw_gl");
}
BENCHMARK(BM_FirstFrameOfAProcess)
    ->Arg(300)
    ->Arg(3000)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
