/*
 * Implements the timing helpers the benchmarks share: pairing two measurements into median-based
 * counters, a child process whose first output line and end are timed, and one shared offscreen
 * window with an OpenGL device. Pair takes one subject and one peer sample per round and turns
 * their medians into counters. A Probe does nothing until Start has succeeded, and its destructor
 * kills a child still running. GlWindow is built on the first Get and hands its device to
 * Graphics.
 */
#include "BenchSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "engine/graphics/Graphics.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"

// The POSIX process environment, copied by Start into the child's environment.
extern char** environ;

namespace bench {

// Takes the vector by value, so nth_element reorders only the copy. For an even count the upper
// middle value is taken: for {4, 1, 3, 2}, size / 2 is 2 and the result is 3. Empty gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void Pair::Add(double subjectSeconds, double peerSeconds) {
  subject_.push_back(subjectSeconds);
  peer_.push_back(peerSeconds);
}

// Zero when there are no peer samples or the peer's median is zero, so callers test Ratio() > 0
// before dividing by it.
double Pair::Ratio() const {
  const double peer = Median(peer_);
  return peer > 0 ? Median(subject_) / peer : 0;
}

// With perItems, a median of 0.002 s over 1000 items gives 2000 ns per item; without it the
// counter is the median in microseconds.
void Pair::Report(benchmark::State& state, const std::string& subject, const std::string& peer,
                  double perItems) const {
  if (perItems > 0) {
    state.counters[subject + "_ns"] = Median(subject_) * 1e9 / perItems;
    state.counters[peer + "_ns"] = Median(peer_) * 1e9 / perItems;
  } else {
    state.counters[subject + "_us"] = Median(subject_) * 1e6;
    state.counters[peer + "_us"] = Median(peer_) * 1e6;
  }
  state.counters["ratio"] = Ratio();
}

Probe::~Probe() {
  // SignalAndWait also reaps the child, so no exited process is left behind.
  if (pid_ > 0) SignalAndWait(SIGKILL);
  if (out_ >= 0) close(out_);
}

bool Probe::Start(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // After the dup2 the child closes both original pipe ends and keeps only its stdout.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argStrings, which must outlive the spawn; program itself is argv[0].
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // The clock starts before the spawn, so WaitLine's seconds include the process start-up.
  start_ = std::chrono::steady_clock::now();
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the write end in every case, so read sees end of file once the child closes
  // its stdout or exits.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  pid_ = pid;
  out_ = out[0];
  return true;
}

double Probe::WaitLine(std::string* line) {
  if (out_ < 0) return -1;
  char c = 0;
  while (true) {
    // One byte per read, so nothing after the newline is taken from the pipe. EINTR is retried; an
    // error or end of file before the newline gives -1, with any partial text already in *line.
    const ssize_t n = read(out_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    if (c == '\n') break;
    if (line) line->push_back(c);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double Probe::SignalAndWait(int signal) {
  if (pid_ <= 0) return -1;
  const auto sent = std::chrono::steady_clock::now();
  // The seconds cover both the signal's delivery and the reaping in Wait.
  kill(pid_, signal);
  Wait();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
}

int Probe::Wait() {
  // Once the child is reaped, the stored status is returned; -1 if no child was ever started.
  if (pid_ <= 0) return status_;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Resetting pid_ stops the destructor and later calls from waiting or signalling again.
  pid_ = -1;
  status_ = status;
  return status_;
}

GlWindow& GlWindow::Get() {
  static GlWindow shared = [] {
    GlWindow made;
    // The last argument 0 leaves an SDL_VIDEODRIVER that is already set in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    made.window = platform::Window::Create("TOLVARINE", 640, 480);
    std::string error;
    auto device = made.window ? platform::GlDevice::Create(made.window->handle(), error) : nullptr;
    if (device) {
      made.gl = device.get();
      // If Graphics rejects the device, gl stays null, which benchmarks take as no device; the
      // window is kept either way.
      if (engine::Graphics::Instance()->InitWithDevice(std::move(device)) != 1) made.gl = nullptr;
    }
    return made;
  }();
  return shared;
}

}  // namespace bench
