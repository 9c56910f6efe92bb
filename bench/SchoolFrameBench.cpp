#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "data/GameData.h"
#include "data/MemberRecord.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/InputDevice.h"
#include "interface/menus/MenuSystem.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"
#include "scenes/club/Club.h"
#include "scenes/school/SchoolScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sample pack is built beside the game, one folder above the benchmarks.
fs::path SampleDataFolder() {
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  for (const fs::path& folder : {exe, exe.parent_path()}) {
    if (fs::exists(folder / "pldat100.pr6")) return folder;
  }
  return exe;
}

// The school on the sample data with a party of four, once for the whole run: the person in the
// middle talks, so the message box stands open over the school.
struct School {
  platform::GlDevice* gl = nullptr;
  std::unique_ptr<scenes::SchoolScene> scene;

  static School& Get() {
    static School school;
    return school;
  }

 private:
  School() {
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
    scene = std::make_unique<scenes::SchoolScene>();
    scene->Enter();
    // Below person 3, a step into the school, with the followers trailing behind.
    club.PlaceInLine(352, 256, 1, 0, 8, 0);
    const char* line = scene->FindNpcAhead(352, 256, 1)->Talk(1);
    interface::MenuSystem::Instance()->OpenMessage(line ? line : "...");
  }
};

// The two halves' last measured means; the ratio is printed once, after the run's own table.
struct ShareReport {
  double updateMicros = 0;
  double renderMicros = 0;
  ~ShareReport() {
    if (updateMicros <= 0 || renderMicros <= 0) return;
    std::printf("school frame: update and queue %.1f us, render %.1f us, ratio %.3f\n",
                updateMicros, renderMicros, updateMicros / renderMicros);
  }
};
ShareReport g_share;

// What the school does in one frame before anything is rendered: its update (the open box takes
// the frame's input) and the queueing of the map, the party, every person and the box.
void BM_SchoolFrameUpdateAndQueue(benchmark::State& state) {
  School& school = School::Get();
  if (!school.scene) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  engine::Graphics& graphics = *engine::Graphics::Instance();
  Clock::duration spent{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(school.scene->Update());
    school.scene->Draw();
    spent += Clock::now() - start;
    state.PauseTiming();
    graphics.ResetFrameQueues();
    state.ResumeTiming();
  }
  g_share.updateMicros = std::chrono::duration<double, std::micro>(spent).count() /
                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_SchoolFrameUpdateAndQueue)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Its strongest peer: rendering those same queued items on the device.
void BM_SchoolFrameRender(benchmark::State& state) {
  School& school = School::Get();
  if (!school.scene) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  engine::Graphics& graphics = *engine::Graphics::Instance();
  Clock::duration spent{};
  for (auto _ : state) {
    state.PauseTiming();
    school.scene->Draw();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    graphics.RenderFrame(0);
    school.gl->Finish();
    spent += Clock::now() - start;
    state.PauseTiming();
    graphics.ResetFrameQueues();
    state.ResumeTiming();
  }
  g_share.renderMicros = std::chrono::duration<double, std::micro>(spent).count() /
                         static_cast<double>(state.iterations());
  if (g_share.updateMicros > 0)
    state.counters["update_share"] = g_share.updateMicros / g_share.renderMicros;
}
BENCHMARK(BM_SchoolFrameRender)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
