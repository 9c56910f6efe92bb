#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "SceneFrame.h"
#include "engine/RandomGenerator.h"
#include "engine/input/InputDevice.h"
#include "scenes/club/Club.h"
#include "scenes/dungeon/DungeonScene.h"
#include "scenes/floor/DungeonFloor.h"

namespace {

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
    gl = bench::SampleDataOnDevice();
    if (!gl) return;
    bench::AddPlainParty();
    scenes::Club& club = *scenes::Club::Instance();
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

// One exploring frame of the dungeon scene before anything is rendered (its update: the walk,
// the arrival on a cell; the queueing of the floor, the party, the label and the windows) beside
// its strongest peer, rendering those same queued items on the device.
void BM_DungeonFrameVsItsRendering(benchmark::State& state) {
  Floor& floor = Floor::Get();
  bench::MeasureFrameVsItsRendering(
      state, "dungeon", floor.scene ? floor.gl : nullptr,
      [&floor] {
        benchmark::DoNotOptimize(floor.scene->Update());
        floor.scene->Draw();
      },
      [&floor] { floor.Hold(); });
}
BENCHMARK(BM_DungeonFrameVsItsRendering)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
