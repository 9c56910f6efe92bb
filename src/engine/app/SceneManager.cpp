#include "engine/app/SceneManager.h"

#include "engine/app/FrameTimer.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/InputDevice.h"
#include "platform/Clock.h"

namespace engine {

SceneManager::~SceneManager() {
  // In name order; the map by itself would free its nodes in another.
  for (auto& [name, scene] : scenes_) scene.reset();
  scenes_.clear();
}

int SceneManager::RegisterScene(const std::string& name, std::unique_ptr<Scene>&& scene) {
  if (!scene) return 0;
  // try_emplace leaves its argument alone when the name is taken.
  return scenes_.try_emplace(name, std::move(scene)).second ? 1 : 0;
}

Scene* SceneManager::FindScene(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

int SceneManager::ChangeScene(const std::string& name) {
  Scene* next = FindScene(name);
  if (!next) return 0;
  previous_ = current_;
  current_ = next;
  if (previous_) previous_->Leave();
  current_->Enter();
  return 1;
}

int SceneManager::TakeTransition() {
  std::string name = current_->GetNextSceneName();
  if (name.empty()) return 1;
  ChangeScene(name);
  return 0;
}

int SceneManager::Tick() {
  const uint32_t now = platform::TimeGetTime();
  FrameTimer& timer = *FrameTimer::Instance();
  // Signed differences keep the pacing right across the clock's wrap.
  if (platform::TimeDiff(timer.value, now) > 0) {
    platform::SleepMs(1);
    return 0;
  }
  InputDevice::Instance()->Poll();
  int result = current_ ? current_->Update() : 0;
  if (result != 0) result = TakeTransition();
  timer.value += FrameTimer::kFrameMs;
  Graphics* graphics = Graphics::Instance();
  if (platform::TimeDiff(timer.value, now) > 0) {
    if (current_) current_->Draw();
    graphics->RenderFrame(1);
  } else if (platform::TimeDiff(now, timer.value) > 1000) {
    timer.value = now;
  }
  graphics->ResetFrameQueues();
  return result;
}

}  // namespace engine
