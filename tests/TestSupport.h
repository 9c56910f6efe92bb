#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace test {

// Points XDG_DATA_HOME at a fresh temporary folder for the whole test process.
class TempDataHome : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static const std::filesystem::path& Path();
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points XDG_DATA_HOME at a fresh temporary folder while it lives, so saves go there; the old
// value comes back after.
class ScopedDataHome {
 public:
  ScopedDataHome();
  ~ScopedDataHome();
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  std::optional<std::string> previous_;
  TempDir folder_;
};

// Ends every game service through the game's own teardown list, then clears what else the shell
// and ConnectGameServices leave in the process: typed characters, keys held, the scene change
// request, the sound event player, the clock.
void EndGameServices();

// No game service when a test starts, none after it: a fixture holds one and sets up what its test
// needs. End() ends them earlier, where something the services use (a window, a clock, a data
// folder) goes before the guard does.
class GameServices {
 public:
  GameServices() { EndGameServices(); }
  ~GameServices() { EndGameServices(); }
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;
  void End() { EndGameServices(); }
};

// What a test left up that the next one would find: the names of the services, or empty.
std::string LeftBehind();

// Fails a test that leaves a service or typed characters behind and ends them, then empties the
// shared data home, so the next test starts clean whatever order the tests run in.
class LeftBehindCheck : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo& test) override;
};

}  // namespace test
