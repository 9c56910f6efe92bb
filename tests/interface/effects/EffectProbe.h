#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "interface/effects/EffectManager.h"

namespace test {

// An effect that writes what happens to it into a shared log and finishes after a number of
// updates (1: at its first).
class ProbeEffect : public interface::Effect {
 public:
  ProbeEffect(std::string name, std::vector<std::string>* log, int updatesToFinish)
      : name_(std::move(name)), log_(log), left_(updatesToFinish) {}
  ~ProbeEffect() override { log_->push_back("delete " + name_); }

  int Update() override {
    log_->push_back("update " + name_);
    if (onUpdate) onUpdate();
    return --left_ <= 0 ? 1 : 0;
  }
  void Draw() override { log_->push_back("draw " + name_); }

  std::function<void()> onUpdate;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  int left_;
};

class EffectManagerTest : public testing::Test {
 protected:
  GameServices services_;
  void TearDown() override { services_.End(); }

  // Never finishes unless told how many updates it lasts.
  ProbeEffect* Add(const std::string& name, int updates = 1000) {
    auto effect = std::make_unique<ProbeEffect>(name, &log, updates);
    ProbeEffect* raw = effect.get();
    manager->Add(std::move(effect));
    return raw;
  }
  void Queue(const std::string& name, int updates = 1000) {
    manager->Queue(std::make_unique<ProbeEffect>(name, &log, updates));
  }

  interface::EffectManager* manager = interface::EffectManager::Instance();
  std::vector<std::string> log;
};

}  // namespace test
