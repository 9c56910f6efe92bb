#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "data/MemberRecord.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/InputDevice.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"
#include "scenes/club/Club.h"
#include "scenes/dungeon/DungeonFloor.h"
#include "scenes/dungeon/DungeonScene.h"

namespace {

namespace fs = std::filesystem;

fs::path SampleDataFolder() {
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  for (const fs::path& folder : {exe, exe.parent_path()}) {
    if (fs::exists(folder / "pldat100.pr6")) return folder;
  }
  return exe;
}

// The first floor of the first sample dungeon with a party of four, once for the whole run: the
// party walks to and fro between two open cells, the screen scrolling with it, the floor's label
// in its corner.
struct Floor {
  platform::GlDevice* gl = nullptr;
  std::unique_ptr<scenes::DungeonScene> scene;
  int32_t direction = 4;  // turned to the right at the first frame, then back
  int frame = 0;

  static Floor& Get() {
    static Floor floor;
    return floor;
  }

  // The held axes of this frame: a step one way, then one back, so the walk stays on two cells.
  void Hold() {
    engine::InputState& held = engine::InputDevice::Instance()->heldState;
    held = {};
    if (frame % scenes::Club::kSubStepsPerCell == 0) direction = direction == 2 ? 4 : 2;
    held.x = direction == 2 ? 1 : -1;
    ++frame;
    // No encounter interrupts the walk.
    scene->encounterCountdown = 1000000;
  }

 private:
  Floor() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The run's one device: a second would replace it under the other benchmarks.
    gl = bench::GlWindow::Get().gl;
    if (!gl) return;
    engine::ArchiveIndex::Instance()->Build(SampleDataFolder());
    scenes::Club& club = *scenes::Club::Instance();
    for (int32_t id = 1; id <= 4; ++id) {
      data::MemberRecord member;
      member.id = id;
      member.maxHp = member.hp = 50;
      member.graphicId = static_cast<uint16_t>(id * 7);
      club.AddPartyMember(member);
    }
    engine::RandomGenerator::Instance()->SetSeed(2024);
    scenes::DungeonFloor& floor = *scenes::DungeonFloor::Instance();
    if (!floor.EnterDungeon(1, 0)) return;
    scene = std::make_unique<scenes::DungeonScene>();
    scene->Enter();
    // A cell with an open cell to its right and no event on either.
    const data::TileMap& map = *floor.tileMap();
    for (int row = 1; row + 1 < map.height(); ++row) {
      for (int col = 1; col + 2 < map.width(); ++col) {
        const auto x = static_cast<float>(col * 32), y = static_cast<float>(row * 32);
        if (!floor.IsWalkable(x, y, 2) || !floor.IsWalkable(x + 32, y, 2)) continue;
        bool eventHere = false;
        for (const auto& [key, at] : floor.events()) {
          eventHere = eventHere || (at.y == y && (at.x == x || at.x == x + 32));
        }
        if (eventHere) continue;
        club.PlaceInLine(x, y, 2, 0, 0, 0);
        return;
      }
    }
  }
};

double g_ratio = 0;
struct RatioReport {
  ~RatioReport() {
    if (g_ratio > 0)
      std::printf("dungeon frame: update and queue over render, ratio %.3f\n", g_ratio);
  }
} g_report;

// One exploring frame of the dungeon scene before anything is rendered (its update: the walk,
// the arrival on a cell; the queueing of the floor, the party, the label and the windows) beside
// its strongest peer, rendering those same queued items on the device.
void BM_DungeonFrameVsItsRendering(benchmark::State& state) {
  Floor& floor = Floor::Get();
  engine::Graphics& graphics = *engine::Graphics::Instance();
  if (!floor.scene || graphics.device() != floor.gl) {
    state.SkipWithError("no OpenGL device or sample data");
    return;
  }
  bench::Pair pair;
  uint64_t allocations = 0;
  for (auto _ : state) {
    floor.Hold();
    const uint64_t before = bench::AllocationCount();
    const double queue = bench::Pair::Seconds([&] {
      benchmark::DoNotOptimize(floor.scene->Update());
      floor.scene->Draw();
    });
    allocations += bench::AllocationCount() - before;
    const double render = bench::Pair::Seconds([&] {
      graphics.RenderFrame(0);
      floor.gl->Finish();
    });
    graphics.ResetFrameQueues();
    pair.Add(queue, render);
    state.SetIterationTime(queue);
  }
  pair.Report(state, "update_queue", "render");
  g_ratio = pair.Ratio();
  state.counters["allocs_per_frame"] =
      state.iterations()
          ? static_cast<double>(allocations) / static_cast<double>(state.iterations())
          : 0;
}
BENCHMARK(BM_DungeonFrameVsItsRendering)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
