// What queueing costs per sprite (the sprite draw: pack, definition and texture lookups, and the
// queue), at three frame sizes measured in turns, and how many heap allocations a frame makes
// once the queues have grown to it.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "SpriteScene.h"
#include "engine/graphics/Graphics.h"

namespace {

void BM_QueueCostPerSprite(benchmark::State& state) {
  bench::GlWindow::Get();  // textures exist, as in a game frame
  engine::Graphics* graphics = engine::Graphics::Instance();
  constexpr std::array<int, 3> kCounts = {300, 3000, 30000};
  std::array<std::unique_ptr<bench::SpriteScene>, 3> scenes;
  for (size_t i = 0; i < kCounts.size(); ++i) {
    scenes[i] = std::make_unique<bench::SpriteScene>(kCounts[i]);
    // The queues grow to the frame once; later frames reuse what they have.
    scenes[i]->Queue();
    graphics->ResetFrameQueues();
  }
  std::array<std::vector<double>, 3> perSprite;
  uint64_t allocations = 0, quads = 0;
  for (auto _ : state) {
    double total = 0;
    for (size_t i = 0; i < kCounts.size(); ++i) {
      const uint64_t before = bench::AllocationCount();
      const double seconds = bench::Pair::Seconds([&] { scenes[i]->Queue(); });
      allocations += bench::AllocationCount() - before;
      quads += static_cast<uint64_t>(kCounts[i]);
      graphics->ResetFrameQueues();
      perSprite[i].push_back(seconds / kCounts[i]);
      total += seconds;
    }
    state.SetIterationTime(total);
  }
  const double base = bench::Median(perSprite[0]);
  for (size_t i = 0; i < kCounts.size(); ++i) {
    const double cost = bench::Median(perSprite[i]);
    state.counters["ns_" + std::to_string(kCounts[i])] = cost * 1e9;
    if (i > 0) state.counters["ratio_" + std::to_string(kCounts[i])] = base > 0 ? cost / base : 0;
  }
  state.counters["allocs_per_quad"] = quads ? static_cast<double>(allocations) / quads : 0;
}
BENCHMARK(BM_QueueCostPerSprite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
