#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SceneManager.h"
#include "engine/app/StepTimes.h"
#include "platform/EventPump.h"
#include "platform/Window.h"

namespace engine {

// One typed character: a byte of CP932 text and the key flags it came with.
struct WmCharEvent {
  uint32_t code;
  uint32_t flags;
};

// Typed characters, oldest first; filled by the shell, drained by character creation.
extern std::deque<WmCharEvent> WmCharQueue;
// More than a creation's three fields could ever take; further characters are dropped.
constexpr size_t kWmCharQueueLimit = 256;
// The game window, while the shell runs.
extern platform::Window* MainWindow;
// Whether the game is the active application, and whether frames run while it is not.
extern int AppActive;
extern int RunInBackground;

constexpr const char* kWindowTitle = "TOLVARINE";
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

// Whether a teardown step still has work when the process is about to end anyway.
enum class AtExit {
  Run,   // it writes files, joins threads or lets a device go that the system would not
  Skip,  // it only frees what the system takes back with the process: memory, the GL context
};

// One service deleted at shutdown, after the scenes.
struct TeardownStep {
  const char* name;
  std::function<void()> destroy;
  // Whether the service is up, so a caller can tell what a teardown left behind; may be empty.
  std::function<bool()> exists = {};
  AtExit atExit = AtExit::Run;
};

struct ShellConfig {
  // Creates the scenes and registers each by name.
  std::function<void(SceneManager&)> registerScenes;
  // The services' shutdown order.
  std::vector<TeardownStep> teardown;
  // The registered scene the game starts in; none when empty.
  std::string firstScene;
  // Whether the process ends right after the teardown (the game's own main): the scenes and the
  // steps marked AtExit::Skip are then left to the exit, their memory still reachable. Off
  // everywhere else, so a test's shell ends every service.
  bool endsProcess = false;
};

// The program's outer loop: window, start-up, message handling, frame ticks and the one teardown.
class Shell {
 public:
  explicit Shell(ShellConfig config);
  // Tears down what is still up, so a shell that never quit leaves nothing behind.
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Starts the game and runs it until it quits; the process's exit code.
  int Run();

  // 1 when the game is up and its window shown; 0 ends the program.
  int InitInstance();
  // One frame tick; a standard exception from it is shown in a box and play goes on.
  void FrameTick();
  void WindowProc(const platform::Event& event);
  // Handles every waiting message; false once the quit message was taken.
  bool DispatchWaiting();

  SceneManager* sceneManager() const { return sceneManager_.get(); }
  bool tornDown() const { return tornDown_; }
  int exitCode() const { return exitCode_; }

 private:
  void Teardown();

  ShellConfig config_;
  platform::EventPump pump_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<SceneManager> sceneManager_;
  StepTimes steps_;
  bool tornDown_ = false;
  bool framed_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace engine
