#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Scene.h"

namespace test {

// A scene that writes what happens to it into a shared log ("TITLE.Enter", ...).
class RecordingScene : public engine::Scene {
 public:
  RecordingScene(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  ~RecordingScene() override { log_.push_back(name_ + ".~"); }

  int Update() override {
    ++updates;
    log_.push_back(name_ + ".Update");
    return onUpdate ? onUpdate(*this) : 0;
  }
  void Enter() override {
    log_.push_back(name_ + ".Enter");
    if (onEnter) onEnter();
  }
  void Leave() override { log_.push_back(name_ + ".Leave"); }
  void Draw() override {
    ++draws;
    log_.push_back(name_ + ".Draw");
  }

  // Decides what Update returns; may set nextSceneName or throw.
  std::function<int(RecordingScene&)> onUpdate;
  std::function<void()> onEnter;
  int updates = 0;
  int draws = 0;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

}  // namespace test
