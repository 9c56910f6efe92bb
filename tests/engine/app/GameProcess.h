#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts argv[0] (looked up on PATH) in folder with these variables added and no sound card. The
// video driver is the test's own (offscreen) unless the environment names a DISPLAY; stderr goes
// to stderrFile when one is given. Returns once the child runs the program (or failed to start
// it), so what is read of the child from then on is the program's own; -1 when no child started.
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& folder,
            const Environment& environment, const std::filesystem::path& stderrFile = {});

// Whether the child is still running (it neither crashed nor quit).
bool StillRunning(pid_t pid);

// Whether the process has a handler of its own for the signal (the game once SDL is up).
bool Catches(pid_t pid, int sig);

// Asks the child to end with the signal (SIGTERM unless told) and waits up to a generous
// deadline, then kills it. Its exit code; 1000 plus the signal when a signal ended it; -1 when it
// had to be killed.
int Stop(pid_t pid, int sig = SIGTERM);

// The X server's screen, as xwd writes it.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, opaque

  // Pixels of the rectangle brighter than a dim grey.
  int LitIn(int left, int top, int right, int bottom) const;
};

// A virtual X display of 640 x 480 for as long as the object lives.
class VirtualDisplay {
 public:
  // False when Xvfb or xwd is not installed (scripts/setup.sh installs both).
  static bool Available();

  explicit VirtualDisplay(const std::filesystem::path& folder);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N"; empty when the server did not start.
  const std::string& name() const { return name_; }
  // What the display shows now; false when xwd gave no 32-bit screen.
  bool Capture(Screen& out) const;

 private:
  std::string name_;
  pid_t server_ = -1;
};

}  // namespace test
