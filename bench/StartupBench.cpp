// Start-up to the first presented frame, the engine's against a bare SDL + OpenGL program that
// clears and presents one frame, and the time from SIGTERM to the end of the process, the game's
// against the same bare program's. Each round starts fresh processes of both.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "BenchSupport.h"

namespace {

// Makes the game print the time of each step of its start-up and teardown on stderr.
const std::string kStepTimes = "TOLVARINE_STEP_TIMES=1";

// Seconds until the program's first line, or -1.
double SecondsToLine(const char* program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
  bench::Probe probe;
  if (!probe.Start(program, args, env)) return -1;
  const double seconds = probe.WaitLine();
  probe.Wait();
  return seconds;
}

// Rounds of the engine's start-up and the bare program's (given args), in turns.
void StartupBeside(benchmark::State& state, const std::vector<std::string>& bareArgs,
                   const std::string& peer) {
  bench::Pair pair;
  // Counted here: the range loop leaves state.iterations() at 0 until it ends.
  int64_t round = 0;
  for (auto _ : state) {
    double engine = 0, bare = 0;
    if (round++ % 2 == 0) {
      engine = SecondsToLine(TOLVARINE_BENCH_PROBE, {"startup"});
      bare = SecondsToLine(TOLVARINE_BENCH_BARE, bareArgs);
    } else {
      bare = SecondsToLine(TOLVARINE_BENCH_BARE, bareArgs);
      engine = SecondsToLine(TOLVARINE_BENCH_PROBE, {"startup"});
    }
    if (engine < 0 || bare < 0) {
      state.SkipWithError("a start-up probe did not present its frame");
      return;
    }
    pair.Add(engine, bare);
    state.SetIterationTime(engine);
  }
  // One more start-up, untimed, that says where its time went.
  SecondsToLine(TOLVARINE_BENCH_PROBE, {"startup"}, {kStepTimes});
  pair.Report(state, "engine", peer);
}

void BM_StartupToFirstFrameVsBareGl(benchmark::State& state) {
  StartupBeside(state, {}, "bare_gl");
}
BENCHMARK(BM_StartupToFirstFrameVsBareGl)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same against a bare program whose one frame also draws a quad through a texturing shader:
// what compiling the first shaders and drawing the first time cost every OpenGL program here.
void BM_StartupToFirstFrameVsBareGlDrawing(benchmark::State& state) {
  StartupBeside(state, {"draw"}, "bare_gl_drawing");
}
BENCHMARK(BM_StartupToFirstFrameVsBareGlDrawing)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The game on the sample data, in a folder of its own, running its first scene until SIGTERM;
// and the bare program presenting frames until SIGTERM.
void BM_SigtermToExitVsBareGl(benchmark::State& state) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("tolvarine-bench-exit-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "data");
  std::vector<std::string> env = {"XDG_DATA_HOME=" + (folder / "data").string()};
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  bench::Pair pair;
  bool ran = true;
  int64_t round = 0;
  for (auto _ : state) {
    // The last round's game says where its teardown's time went.
    if (++round == state.max_iterations) env.push_back(kStepTimes);
    bench::Probe game, bare;
    if (!game.Start(TOLVARINE_GAME, {}, env) || !bare.Start(TOLVARINE_BENCH_BARE, {"run"}) ||
        bare.WaitLine() < 0) {
      ran = false;
      break;
    }
    // The game prints nothing: it is given the time to reach its title and start the music.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double gameExit = game.SignalAndWait(SIGTERM);
    const double bareExit = bare.SignalAndWait(SIGTERM);
    pair.Add(gameExit, bareExit);
    state.SetIterationTime(gameExit);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  if (!ran) {
    state.SkipWithError("the game or the bare program did not start");
    return;
  }
  pair.Report(state, "game", "bare_gl");
}
BENCHMARK(BM_SigtermToExitVsBareGl)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
