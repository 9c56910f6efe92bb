#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GlDevice;
class Window;
}  // namespace platform

namespace bench {

// Times a subject and its peer in turns inside one benchmark, so that both meet the same machine,
// and reports each one's median and the ratio of the medians (subject over peer). The benchmark's
// own time is the subject's.
class Pair {
 public:
  template <class Subject, class Peer>
  void Run(benchmark::State& state, Subject&& subject, Peer&& peer) {
    for (auto _ : state) {
      double a = 0, b = 0;
      // Every other round the peer goes first, so neither always meets a warm or a cold machine.
      if (subject_.size() % 2 == 0) {
        a = Seconds(subject);
        b = Seconds(peer);
      } else {
        b = Seconds(peer);
        a = Seconds(subject);
      }
      Add(a, b);
      state.SetIterationTime(a);
    }
  }

  void Add(double subjectSeconds, double peerSeconds);
  // Counters: the subject's and the peer's median in microseconds (each divided by perItems when
  // given, as a cost per item in nanoseconds) and "ratio".
  void Report(benchmark::State& state, const std::string& subject, const std::string& peer,
              double perItems = 0) const;
  double Ratio() const;

  template <class F>
  static double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::vector<double> subject_;
  std::vector<double> peer_;
};

double Median(std::vector<double> values);

// A child process of the benchmarks, timed from its start; its standard output comes through a
// pipe, its standard error is left as ours.
class Probe {
 public:
  Probe() = default;
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  // Ends a child that is still running.
  ~Probe();

  // Runs program with args in this process's environment plus env ("NAME=value" each); false
  // when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {});
  // Seconds from the start until the child's first line was complete (the line without its end in
  // *line), or -1 when its output ended before.
  double WaitLine(std::string* line = nullptr);
  // Sends the signal and waits for the child; the seconds from sending until it ended.
  double SignalAndWait(int signal);
  // Waits for the child to end; its wait status.
  int Wait();

 private:
  std::chrono::steady_clock::time_point start_;
  int pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

// One hidden 640 x 480 window and OpenGL device for every benchmark of the run (the offscreen
// driver unless SDL_VIDEODRIVER says otherwise), with Graphics running on it. Null device when the
// machine gives none.
struct GlWindow {
  std::unique_ptr<platform::Window> window;
  platform::GlDevice* gl = nullptr;

  static GlWindow& Get();
};

}  // namespace bench
