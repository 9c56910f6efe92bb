/*
 * Gives every test an isolated data folder and a check that no game service survives from one test
 * into the next. TempDataHome points XDG_DATA_HOME at one temporary folder for the whole process;
 * its path is kept in a function-local static that LeftBehindCheck also reads. After each test,
 * LeftBehindCheck compares what is still up against the game's teardown list, fails the test and
 * ends the services if anything is left, then empties that folder. TempDir and ScopedDataHome do
 * the same for a single scope, and ScopedDataHome puts the earlier XDG_DATA_HOME back when it
 * goes.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <system_error>

#include "engine/Singleton.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/app/Shell.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "scenes/GameSetup.h"

namespace test {
namespace {

// mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable buffer; a
// failure throws rather than handing back a folder that does not exist.
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvarine-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

// The path stays empty until TempDataHome::SetUp runs; an empty path gives the directory_iterator
// in OnTestEnd an error, which is ignored, and so no entries.
std::filesystem::path& DataHome() {
  static std::filesystem::path path;
  return path;
}

}  // namespace

void TempDataHome::SetUp() {
  DataHome() = MakeTempDir();
  // Overwrite is 1 so that a data home already set by the user never receives what the tests
  // write.
  setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
}

void TempDataHome::TearDown() {
  // Errors are swallowed so that a teardown never throws.
  std::error_code ignored;
  std::filesystem::remove_all(DataHome(), ignored);
}

const std::filesystem::path& TempDataHome::Path() { return DataHome(); }

TempDir::TempDir() : path_(MakeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedDataHome::ScopedDataHome() {
  // The value is copied into a std::string before setenv runs, because setenv may invalidate the
  // pointer getenv returned.
  if (const char* previous = std::getenv("XDG_DATA_HOME")) previous_ = previous;
  setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
}

ScopedDataHome::~ScopedDataHome() {
  if (previous_) {
    setenv("XDG_DATA_HOME", previous_->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

void EndGameServices() {
  // The game's own teardown steps run first, then the process-wide state they do not cover is
  // cleared.
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) step.destroy();
  engine::WmCharQueue.clear();
  engine::ClearSceneChangeRequest();
  engine::MainWindow = nullptr;
  engine::AppActive = 0;
  engine::RunInBackground = 0;
  interface::SetSoundEventPlayer(nullptr);
  platform::ClearKeyboardState();
  platform::SetClock(nullptr);
}

std::string LeftBehind() {
  std::string names;
  // Joins the names with ", ": adding "a" and then "b" gives "a, b".
  auto add = [&names](const std::string& name) { names += (names.empty() ? "" : ", ") + name; };
  int listed = 0;
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) {
    // A step without an exists check is neither named nor counted.
    if (step.exists && step.exists()) {
      add(step.name);
      ++listed;
    }
  }
  // With ServicesUp() at 3 and only 2 steps reporting, a third service is up that no step can
  // name.
  if (engine::ServicesUp() > listed) add("a service missing from the teardown list");
  if (!engine::WmCharQueue.empty()) add("typed characters");
  return names;
}

void LeftBehindCheck::OnTestEnd(const testing::TestInfo& /*test*/) {
  const std::string left = LeftBehind();
  if (!left.empty()) {
    ADD_FAILURE() << "the test left behind: " << left << " (hold a test::GameServices)";
    // The leftovers are ended here even though the test has already failed, so the test that
    // follows still starts with none.
    EndGameServices();
  }
  // What the game wrote there (game.cfg at the latest when the game data goes) is this test's.
  std::error_code ignored;
  // Only what lies inside the folder is removed; the folder itself stays, because XDG_DATA_HOME
  // points at it for every test.
  for (const auto& entry : std::filesystem::directory_iterator(DataHome(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace test
