#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "data/MemberRecord.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"
#include "scenes/battle/Battle.h"
#include "scenes/club/Club.h"
#include "scenes/dungeon/DungeonFloor.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kEndless = 1000000000000;

fs::path SampleDataFolder() {
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  for (const fs::path& folder : {exe, exe.parent_path()}) {
    if (fs::exists(folder / "pldat100.pr6")) return folder;
  }
  return exe;
}

// A formation battle of three sample monsters against a party of four, once for the whole run,
// in auto mode with everyone too tough to fall: every frame is a frame of the fight, with moves,
// hits, shakes and floating numbers coming and going.
struct Fight {
  platform::GlDevice* gl = nullptr;
  std::unique_ptr<scenes::Battle> battle;

  static Fight& Get() {
    static Fight fight;
    return fight;
  }

  // Frames of the battle until its intro is over and it fights.
  void Start() {
    battle = std::make_unique<scenes::Battle>();
    battle->StartNormalBattle(50);
    for (int n = 0; n < 1000 && battle->state == scenes::BattleState::Intro; ++n) {
      (void)battle->Update();
      engine::Graphics::Instance()->ResetFrameQueues();
    }
    battle->autoFlag = 1;
    for (scenes::Enemy* enemy : battle->activeEnemies) {
      enemy->record.hp = enemy->record.currentHp = kEndless;
    }
  }

 private:
  Fight() {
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
      member.maxHp = member.hp = kEndless;
      member.maxCharge = member.charge = 100;
      member.attack = 30;
      member.magic = 20;
      member.speed = 10 + id;
      member.guard = 5;
      member.graphicId = static_cast<uint16_t>(id * 7);
      member.swordItem = 1;
      member.gunItem = 2;
      member.armourItem = 3;
      member.shieldItem = 4;
      member.actionWeights = {30, 20, 15, 10, 10, 10, 5};
      club.AddPartyMember(member);
    }
    if (!scenes::DungeonFloor::Instance()->EnterDungeon(1, 0)) return;
    engine::RandomGenerator::Instance()->SetSeed(2024);
    Start();
  }
};

struct ShareReport {
  double updateMicros = 0;
  double renderMicros = 0;
  ~ShareReport() {
    if (updateMicros <= 0 || renderMicros <= 0) return;
    std::printf("battle frame: update and queue %.1f us, render %.1f us, ratio %.3f\n",
                updateMicros, renderMicros, updateMicros / renderMicros);
  }
};
ShareReport g_share;

// What the battle does in one frame before anything is rendered: its update (effects, backdrop,
// the running turn) and the queueing of the backdrop, monsters, party, panel and effects.
void BM_BattleFrameUpdateAndQueue(benchmark::State& state) {
  Fight& fight = Fight::Get();
  if (!fight.battle) {
    state.SkipWithError("no OpenGL device or sample data");
    return;
  }
  engine::Graphics& graphics = *engine::Graphics::Instance();
  Clock::duration spent{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const int result = fight.battle->Update();
    fight.battle->Draw();
    spent += Clock::now() - start;
    state.PauseTiming();
    graphics.ResetFrameQueues();
    if (result != 0) fight.Start();
    state.ResumeTiming();
  }
  g_share.updateMicros = std::chrono::duration<double, std::micro>(spent).count() /
                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleFrameUpdateAndQueue)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Its strongest peer: rendering those same queued items on the device.
void BM_BattleFrameRender(benchmark::State& state) {
  Fight& fight = Fight::Get();
  if (!fight.battle) {
    state.SkipWithError("no OpenGL device or sample data");
    return;
  }
  engine::Graphics& graphics = *engine::Graphics::Instance();
  Clock::duration spent{};
  for (auto _ : state) {
    state.PauseTiming();
    fight.battle->Draw();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    graphics.RenderFrame(0);
    fight.gl->Finish();
    spent += Clock::now() - start;
    state.PauseTiming();
    graphics.ResetFrameQueues();
    state.ResumeTiming();
  }
  g_share.renderMicros = std::chrono::duration<double, std::micro>(spent).count() /
                         static_cast<double>(state.iterations());
  if (g_share.updateMicros > 0) {
    state.counters["update_share"] = g_share.updateMicros / g_share.renderMicros;
  }
}
BENCHMARK(BM_BattleFrameRender)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
