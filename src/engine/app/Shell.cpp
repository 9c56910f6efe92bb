/*
 * Runs the game from start to exit, using the platform's event pump. It creates the window and
 * brings up graphics, input and sound in that order, then builds the scenes and enters the first
 * one. The loop handles every waiting message, then ticks a frame. WindowProc fills the shared
 * globals (active flag, typed characters) that the rest of the game reads. Closing and quitting
 * both lead to a teardown that runs at most once; after it, only the quit message is acted on.
 */
#include "engine/app/Shell.h"

#include <exception>

#include "engine/app/TypedText.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/SoundSystem.h"
#include "platform/MessageBox.h"

namespace engine {

std::deque<WmCharEvent> WmCharQueue;
platform::Window* MainWindow = nullptr;
int AppActive = 0;
int RunInBackground = 0;

namespace {
// What a process that is about to end leaves to the system, still reachable from here, so the leak
// check at exit counts none of it.
SceneManager* scenesLeftToExit = nullptr;
platform::Window* windowLeftToExit = nullptr;
}  // namespace

Shell::Shell(ShellConfig config) : config_(std::move(config)) {}

// MainWindow is cleared before the member window is destroyed. When the process ends next, the
// window is released instead, so it stays reachable until exit.
Shell::~Shell() {
  Teardown();
  MainWindow = nullptr;
  if (config_.endsProcess) windowLeftToExit = window_.release();
}

int Shell::InitInstance() {
  steps_.Mark("process start");
  // A 0 below leaves the services already started still up; the destructor's teardown runs the
  // configured steps for them.
  window_ = platform::Window::Create(kWindowTitle, kClientWidth, kClientHeight);
  if (!window_) return 0;
  MainWindow = window_.get();
  // With this set, the condition in Run ticks frames whether or not the game is the active
  // application.
  RunInBackground = 1;
  steps_.Mark("window");
  if (Graphics::Instance()->Init(window_.get(), 1) != 1) return 0;
  steps_.Mark("graphics");
  InputDevice::Instance()->Init(window_.get());
  steps_.Mark("input");
  SoundSystem::Instance()->Init(window_.get(), 1);
  steps_.Mark("sound");
  sceneManager_ = std::make_unique<SceneManager>();
  if (config_.registerScenes) config_.registerScenes(*sceneManager_);
  steps_.Mark("scenes");
  // The result is ignored. An unregistered name leaves no current scene, so Tick updates and draws
  // nothing.
  if (!config_.firstScene.empty()) sceneManager_->ChangeScene(config_.firstScene);
  steps_.Mark("first scene");
  window_->Show();
  steps_.Mark("window shown");
  return 1;
}

void Shell::FrameTick() {
  try {
    // Quitting goes through the pump rather than ending here; WindowProc's Destroy case then tears
    // down and posts the quit.
    if (sceneManager_->Tick() != 0) pump_.PostDestroy();
  } catch (const std::exception& e) {
    // A throw from Update skips the rest of Tick, including the timer's advance, so the next pass
    // runs that frame again.
    platform::ShowMessageBox("", e.what());
  }
  if (!framed_) {
    framed_ = true;
    steps_.Mark("first frame");
  }
}

void Shell::WindowProc(const platform::Event& event) {
  switch (event.type) {
    case platform::EventType::Close:
    case platform::EventType::Destroy:
      Teardown();
      pump_.PostQuit(0);
      break;
    case platform::EventType::Activate:
      AppActive = static_cast<int>(event.param);
      InputDevice::Instance()->disabled = event.param == 0 ? 1 : 0;
      break;
    case platform::EventType::Char:
      // Auto-repeated keys are dropped. Characters are taken only while a TypedTextRequest lives,
      // and only up to the queue limit.
      if ((event.flags & platform::kKeyRepeatFlag) == 0 && TypedTextWanted() &&
          WmCharQueue.size() < kWmCharQueueLimit) {
        WmCharQueue.push_back({event.param, event.flags});
      }
      break;
    case platform::EventType::Quit:
      break;
  }
}

bool Shell::DispatchWaiting() {
  platform::Event event;
  // Stops at the quit message even if more events wait. Those events stay in the pump.
  while (!quit_ && pump_.Get(event)) {
    if (event.type == platform::EventType::Quit) {
      quit_ = true;
      exitCode_ = static_cast<int>(event.param);
    } else if (!tornDown_) {
      // After the teardown nothing but the quit message matters: the services are gone.
      WindowProc(event);
    }
  }
  // Also true when the queue simply ran dry, so Run ticks a frame and then comes back for more.
  return !quit_;
}

int Shell::Run() {
  if (!InitInstance()) return 0;
  while (DispatchWaiting()) {
    // The quit message was posted; should it have been lost, the queue running dry ends the loop
    // too.
    if (tornDown_) break;
    if (AppActive || RunInBackground) FrameTick();
  }
  return exitCode_;
}

void Shell::Teardown() {
  // Close and Destroy can both arrive, and the destructor calls this too; only the first call does
  // anything.
  if (tornDown_) return;
  tornDown_ = true;
  steps_.Mark("running");
  if (config_.endsProcess) {
    // The scene manager is released, not destroyed: no scene destructor runs, and its memory stays
    // reachable for the leak check.
    scenesLeftToExit = sceneManager_.release();
  } else {
    sceneManager_.reset();
  }
  steps_.Mark("scenes");
  for (const TeardownStep& step : config_.teardown) {
    // Skip steps are passed over only when the process ends right after this. Otherwise every step
    // runs, in configured order.
    if (config_.endsProcess && step.atExit == AtExit::Skip) continue;
    step.destroy();
    steps_.Mark(step.name);
  }
}

}  // namespace engine
