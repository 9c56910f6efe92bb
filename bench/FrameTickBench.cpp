/*
 * Times two small hot paths: one SceneManager tick on a manual clock with a scene that does
 * nothing, and converting a fixed UTF-8 sentence to CP932.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/FrameTimer.h"
#include "engine/app/SceneManager.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"

namespace {

class IdleScene final : public engine::Scene {
 public:
  int Update() override { return 0; }
  void Enter() override {}
  void Leave() override {}
  void Draw() override {}
};

// The frame loop's own cost, one due frame per iteration.
void BM_SceneManagerTick(benchmark::State& state) {
  // The manual clock makes each tick's frame due by stepping 33 ms instead of waiting on real
  // time.
  platform::ManualClock clock;
  platform::SetClock(&clock);
  engine::SceneManager manager;
  manager.RegisterScene("TITLE", std::make_unique<IdleScene>());
  manager.ChangeScene("TITLE");
  for (auto _ : state) {
    clock.Advance(33);
    benchmark::DoNotOptimize(manager.Tick());
  }
  // The FrameTimer singleton and the clock are reset so later benchmarks run on the real clock.
  engine::FrameTimer::DestroyInstance();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_SceneManagerTick);

// Typed text and literals go through this conversion.
void BM_Utf8ToCp932(benchmark::State& state) {
  // Every character of this sentence lies outside ASCII.
  const std::string text = "学校の部室で部員を勧誘する。";
  for (auto _ : state) benchmark::DoNotOptimize(platform::Utf8ToCp932(text));
}
BENCHMARK(BM_Utf8ToCp932);

}  // namespace
