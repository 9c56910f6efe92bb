/*
 * Runs the whole game inside this process for replays and timing. Start puts the manual clock in
 * place, writes any start save and builds the shell from the game's own config, whose scene hook
 * seeds the random generator, wraps the named scenes in TimedScene and installs the SDL filter and
 * watch. RunFrame paces, dispatches the waiting events, then ticks, and stores the CPU time the
 * wrappers added up. Push feeds events in past the filter and the watch, while WatchEvent notes
 * the window's own events. Restart clears what a fresh process would not have and calls Start
 * again, and Check, ReadFrame and NotFound look at the game between frames.
 */
#include "GameRun.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TexturePack.h"
#include "engine/input/InputDevice.h"
#include "platform/Folders.h"
#include "platform/GlDevice.h"
#include "platform/InputSource.h"
#include "platform/Keyboard.h"
#include "scenes/GameSetup.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"

namespace replay {
namespace {

// Where the manual clock starts; any value does, as long as every run takes the same.
constexpr uint32_t kClockStartMs = 1000;
// One frame in nanoseconds for Pace: at 33 ms a frame this is 33,000,000.
constexpr int64_t kFrameNs = int64_t{engine::FrameTimer::kFrameMs} * 1'000'000;
// Only scenes under these names get a TimedScene wrapper, so only their CPU time is counted and
// only they can show up as Check's scene.
constexpr const char* kSceneNames[] = {scenes::kTitleScene,  scenes::kNewGameScene,
                                       scenes::kSchoolScene, scenes::kDungeonScene,
                                       scenes::kCreditScene, scenes::kJoypadConfigScene};

// CPU time of this thread alone, so sleeping, waiting and other threads' work stay out of a
// frame's cost.
int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Monotonic, so pacing does not jump when the system clock is set.
int64_t WallNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Joypads are not recorded, so no run reads one: the keyboard alone, from the window's events.
class KeyboardOnly : public platform::InputSource {
 public:
  bool Open() override { return true; }
  // With no joypads reported, the game reads only ReadKeyboard.
  int JoypadCount() const override { return 0; }
  bool ReadKeyboard(platform::KeyBytes& keys) override {
    platform::ReadKeyboardState(keys);
    return true;
  }
  bool ReadJoypad(int, platform::JoypadRaw& state) override {
    state = {};
    return false;
  }
  bool AxisRange(int, int32_t&, int32_t&) override { return false; }
};

bool IsFocusEvent(const SDL_Event& event) {
  return event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                           event.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

// Both the application quit event and the window's close button count as closing.
bool IsCloseEvent(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// The run's first save, put where the game looks for it.
bool WriteStartSave(const std::vector<uint8_t>& bytes, std::string& error) {
  const std::filesystem::path folder = platform::SaveFolder();
  std::error_code ec;
  // A failure here is not checked on its own: it shows up as the stream below failing to open or
  // write.
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(folder / "game.dat", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so a failed final flush also counts as a failed write.
  if (!out) error = (folder / "game.dat").string() + ": the start save cannot be written";
  return static_cast<bool>(out);
}

}  // namespace

// One of the game's scenes, driven through the scene manager as the game drives it, timing what
// the scene itself spends in a frame.
class TimedScene final : public engine::Scene {
 public:
  // Holds references: inner belongs to GameRun's scenes_ and spent is GameRun's frameCost_, so the
  // wrapper must go before either of them.
  TimedScene(engine::Scene& inner, int64_t& spent) : inner_(inner), spent_(spent) {}

  // Each call adds its own time, so several Updates or Draws in one tick add up to one frame's
  // cost.
  int Update() override {
    const int64_t start = ThreadCpuNs();
    const int result = inner_.Update();
    spent_ += ThreadCpuNs() - start;
    return result;
  }
  void Enter() override { inner_.Enter(); }
  void Leave() override { inner_.Leave(); }
  void Draw() override {
    const int64_t start = ThreadCpuNs();
    inner_.Draw();
    spent_ += ThreadCpuNs() - start;
  }
  std::string GetNextSceneName() override { return inner_.GetNextSceneName(); }

  engine::Scene& inner() const { return inner_; }

 private:
  engine::Scene& inner_;
  int64_t& spent_;
};

GameRun::GameRun(GameRunOptions options) : options_(std::move(options)), clock_(kClockStartMs) {
  // Kept across restarts: the sessions of one run make one report.
  engine::TexturePack::ForgetMissingSprites();
}

// The shell goes first, since its teardown resets scenes_ and the wrappers it holds refer to those
// scenes. The SDL hooks are removed only if they were installed.
GameRun::~GameRun() {
  shell_.reset();
  scenes_.reset();
  if (hooked_) {
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_DelEventWatch(&GameRun::WatchEvent, this);
  }
  platform::ClearKeyboardState();
  platform::SetClock(nullptr);
}

// The clock is installed before anything of the game starts, so the game reads only manual time.
bool GameRun::Start(std::string& error) {
  platform::SetClock(&clock_);
  if (options_.startSave && !WriteStartSave(*options_.startSave, error)) return false;
  // Dropped once written, so a Restart plays on the saves the earlier session left instead of
  // writing the first save again.
  options_.startSave.reset();
  if (options_.archiveFolder) engine::ArchiveIndex::Instance()->Build(*options_.archiveFolder);
  engine::ShellConfig config = scenes::GameShellConfig();
  config.registerScenes = [this,
                           registerGame = config.registerScenes](engine::SceneManager& manager) {
    RegisterScenes(manager, registerGame);
  };
  // The game's scenes go where the scene manager's teardown would have deleted them.
  config.teardown.insert(config.teardown.begin(), {"Scenes", [this] { scenes_.reset(); }});
  // What the archive index could not find is kept for the report before the index goes.
  auto archive = std::find_if(
      config.teardown.begin(), config.teardown.end(),
      [](const engine::TeardownStep& s) { return std::string_view(s.name) == "ArchiveIndex"; });
  // If no "ArchiveIndex" step exists, find_if gives end and this step runs last. Because
  // NotFound() already includes notFoundAtShutdown_, each session's names add to those of earlier
  // sessions.
  config.teardown.insert(archive, {"NotFound", [this] {
                                     notFoundAtShutdown_ = NotFound();
                                     shutDown_ = true;
                                   }});
  // Cleared for this session, so Check, ReadFrame and NotFound look at the live game again.
  shutDown_ = false;
  shell_ = std::make_unique<engine::Shell>(std::move(config));
  if (shell_->InitInstance() != 1) {
    error = "the game did not start (no window or no graphics device)";
    return false;
  }
  // Taken after the window and device are up, so their start-up time does not put frame 0 behind.
  startNs_ = WallNs();
  return true;
}

bool GameRun::Restart(int32_t seed, std::string& error) {
  // Only a game that quit on its own can restart. Once the player has closed the window, the run
  // stays stopped.
  if (!quit_ || closedByUser_) {
    error = quit_ ? "the player stopped the run" : "the game is still running";
    return false;
  }
  shell_.reset();
  scenes_.reset();
  // The wrappers died with the shell, so these pointers would dangle.
  timed_.clear();
  // What a new process would not have: keys still down, typed characters, the scene change request.
  platform::ClearKeyboardState();
  engine::WmCharQueue.clear();
  engine::ClearSceneChangeRequest();
  options_.seed = seed;
  quit_ = false;
  return Start(error);
}

void GameRun::RegisterScenes(engine::SceneManager& manager,
                             const std::function<void(engine::SceneManager&)>& registerGame) {
  // Before anything of the game draws a number.
  engine::RandomGenerator::Instance()->SetSeed(options_.seed);
  if (SDL_NumJoysticks() > 0) {
    std::fprintf(stderr, "tolvarine-replay: joypads are not recorded; the keyboard alone plays\n");
  }
  // Every session reads input from the keyboard only, whatever devices are plugged in.
  engine::InputDevice::Instance()->Init(engine::MainWindow, std::make_unique<KeyboardOnly>());
  scenes_ = std::make_unique<engine::SceneManager>();
  registerGame(*scenes_);
  for (const char* name : kSceneNames) {
    engine::Scene* scene = scenes_->FindScene(name);
    if (!scene) continue;
    auto timed = std::make_unique<TimedScene>(*scene, frameCost_);
    timed_.emplace_back(name, timed.get());
    // The manager takes ownership of the wrapper. If registering fails, the wrapper is gone, so
    // its pointer leaves timed_.
    if (manager.RegisterScene(name, std::move(timed)) != 1) timed_.pop_back();
  }
  // Hooked before the title enters and the window shows, so no event of the window slips by.
  if (hooked_) return;
  if (options_.pushedEventsOnly) SDL_SetEventFilter(&GameRun::FilterEvent, this);
  if (options_.recordWindowEvents) SDL_AddEventWatch(&GameRun::WatchEvent, this);
  hooked_ = options_.pushedEventsOnly || options_.recordWindowEvents;
}

// Returning 0 drops the event before the game sees it. A close only sets closedByUser_, and
// RunFrame then ends the run. Key, text and focus events are dropped and everything else passes.
int GameRun::FilterEvent(void* self, SDL_Event* event) {
  auto& run = *static_cast<GameRun*>(self);
  if (IsCloseEvent(*event)) {
    run.closedByUser_ = true;
    return 0;
  }
  switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return 0;
    default:
      return IsFocusEvent(*event) ? 0 : 1;
  }
}

// Each noted event carries dispatchFrame_: the current frame while its events are dispatched, or
// the next frame for events that arrive between frames. Events of any other type return without
// being noted.
int GameRun::WatchEvent(void* self, SDL_Event* event) {
  auto& run = *static_cast<GameRun*>(self);
  InputEvent noted;
  noted.frame = run.dispatchFrame_;
  switch (event->type) {
    case SDL_KEYDOWN:
      noted.kind = event->key.repeat ? InputKind::KeyRepeat : InputKind::KeyDown;
      noted.scancode = event->key.keysym.scancode;
      break;
    case SDL_KEYUP:
      noted.kind = InputKind::KeyUp;
      noted.scancode = event->key.keysym.scancode;
      break;
    case SDL_TEXTINPUT:
      noted.kind = InputKind::Text;
      noted.text = event->text.text;
      break;
    default:
      if (IsFocusEvent(*event)) {
        noted.kind = InputKind::Focus;
        noted.focus = event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
      } else if (IsCloseEvent(*event)) {
        noted.kind = InputKind::Close;
      } else {
        return 1;
      }
  }
  run.windowEvents_.push_back(std::move(noted));
  return 1;
}

// Leaves the list empty, so each event is handed out once.
std::vector<InputEvent> GameRun::TakeWindowEvents() { return std::exchange(windowEvents_, {}); }

void GameRun::Push(const InputEvent& in) {
  SDL_Event event{};
  switch (in.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::KeyRepeat:
      // A repeat goes out as a key-down with the repeat flag set.
      event.type = in.kind == InputKind::KeyUp ? SDL_KEYUP : SDL_KEYDOWN;
      event.key.state = in.kind == InputKind::KeyUp ? SDL_RELEASED : SDL_PRESSED;
      event.key.repeat = in.kind == InputKind::KeyRepeat ? 1 : 0;
      event.key.keysym.scancode = static_cast<SDL_Scancode>(in.scancode);
      // The key symbol comes from the scancode through the current keymap, since only the scancode
      // is recorded.
      event.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(in.scancode));
      break;
    case InputKind::Text:
      event.type = SDL_TEXTINPUT;
      // Text longer than SDL's fixed buffer is cut to fit, always ending in a null.
      SDL_strlcpy(event.text.text, in.text.c_str(), sizeof event.text.text);
      break;
    case InputKind::Focus:
      event.type = SDL_WINDOWEVENT;
      event.window.event = in.focus ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    case InputKind::Close:
      event.type = SDL_QUIT;
      break;
  }
  event.common.timestamp = SDL_GetTicks();
  // Added past the filter and the watch: those are for the window's own events.
  SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
}

void GameRun::Pace() {
  if (!options_.realTime) return;
  // Frame n is due n frame lengths after startNs_. For example, frame 30 at 33 ms is due 990 ms
  // after the start.
  const int64_t due = startNs_ + int64_t{frame_} * kFrameNs;
  const int64_t now = WallNs();
  if (due > now) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
  } else if (now - due > 1'000'000'000) {
    // Far behind (the machine stalled): carry on from here instead of racing to catch up.
    startNs_ = now - int64_t{frame_} * kFrameNs;
  }
}

bool GameRun::RunFrame() {
  if (quit_ || !shell_) return false;
  Pace();
  dispatchFrame_ = frame_;
  // Any of three things ends the game: a quit in the dispatched events, a shell that has torn
  // down, or a close the filter caught.
  const bool running = shell_->DispatchWaiting() && !shell_->tornDown() && !closedByUser_;
  dispatchFrame_ = frame_ + 1;
  if (!running) {
    quit_ = true;
    // The quitting frame still counts in frame_ but pushes no cost, so frameCosts_ can be shorter
    // than the number of frames.
    ++frame_;
    return false;
  }
  // The game's clock takes the frame timer's value before the tick, so time moves only by frames.
  clock_.Set(engine::FrameTimer::Instance()->value);
  frameCost_ = 0;
  shell_->FrameTick();
  // A paced game's frames are drawn before the next begins; run flat out, the software
  // renderer would otherwise queue frame after frame and hold their memory.
  if (!options_.realTime) {
    if (auto* gl = dynamic_cast<platform::GlDevice*>(engine::Graphics::Instance()->device())) {
      gl->Finish();
    }
  }
  frameCosts_.push_back(frameCost_);
  ++frame_;
  return true;
}

Checkpoint GameRun::Check() const {
  Checkpoint check;
  // The last frame run, or -1 before any has run.
  check.frame = frame_ - 1;
  check.scene.assign(1, '-');  // not from a literal: GCC 12 warns of a false overlap
  // Once shut down or torn down, only the frame number and "-" are reported.
  if (shutDown_ || !shell_ || shell_->tornDown() || !shell_->sceneManager()) return check;
  const engine::Scene* current = shell_->sceneManager()->current();
  // Only a current scene that is one of the wrappers gets a name. Any other scene leaves "-".
  for (const auto& [name, timed] : timed_) {
    if (timed == current) {
      check.scene = name;
      check.state = timed->inner().state;
    }
  }
  // Looked at only once there, so checking creates no service.
  if (data::Roster::Exists()) data::Roster::Instance()->CollectPartyIds(check.party);
  if (scenes::Club::Exists()) {
    const data::TrailPoint leader = scenes::Club::Instance()->LeaderPosition();
    check.leaderX = leader.x;
    check.leaderY = leader.y;
    check.leaderFacing = leader.facing;
  }
  // The generator's current seed, as it stands after this frame.
  if (engine::RandomGenerator::Exists()) check.random = engine::RandomGenerator::Instance()->seed();
  return check;
}

std::vector<uint32_t> GameRun::ReadFrame() const {
  // Empty once shut down, and also when the device is not a GlDevice.
  if (shutDown_ || !engine::Graphics::Exists()) return {};
  auto* gl = dynamic_cast<platform::GlDevice*>(engine::Graphics::Instance()->device());
  return gl ? gl->ReadPixels() : std::vector<uint32_t>();
}

std::set<std::string> GameRun::NotFound() const {
  std::set<std::string> names = notFoundAtShutdown_;
  // The live index is read only before the teardown step has taken its names into
  // notFoundAtShutdown_.
  if (!shutDown_ && engine::ArchiveIndex::Exists()) {
    const std::set<std::string>& now = engine::ArchiveIndex::Instance()->NotFound();
    names.insert(now.begin(), now.end());
  }
  for (const std::string& sprite : engine::TexturePack::MissingSprites()) names.insert(sprite);
  return names;
}

CostSummary Summarise(std::vector<int64_t> costs) {
  if (costs.empty()) return {};
  const auto longest = std::max_element(costs.begin(), costs.end());
  // Taken before sorting, so this is the index of the first frame with the largest cost.
  const auto maxFrame = static_cast<int32_t>(longest - costs.begin());
  std::sort(costs.begin(), costs.end());
  // The smallest cost that at least 99% of the frames stay within.
  const size_t rank = (costs.size() * 99 + 99) / 100;
  return {costs.at(rank - 1), costs.back(), maxFrame};
}

int64_t PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux, ru_maxrss is given in kilobytes.
  return usage.ru_maxrss;
}

int64_t PrivateMemoryKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  int64_t kb = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    long long value = 0;
    // The first "RssAnon" line gives the figure. If the file cannot be opened or has no such line,
    // the result is 0.
    if (std::sscanf(line, "RssAnon: %lld kB", &value) == 1) {
      kb = value;
      break;
    }
  }
  std::fclose(status);
  return kb;
}

}  // namespace replay
