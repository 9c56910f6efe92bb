#include "interface/effects/EffectManager.h"

#include <utility>

namespace interface {

EffectManager::~EffectManager() { Clear(); }

void EffectManager::Add(std::unique_ptr<Effect> effect) {
  if (effect) active_.push_back(std::move(effect));
}

void EffectManager::Queue(std::unique_ptr<Effect> effect) {
  if (effect) queued_.push_back(std::move(effect));
}

void EffectManager::UpdateAll() {
  // end() is read again each step and list iterators survive push_back, so an effect added by
  // another's Update runs in this walk too.
  for (auto it = active_.begin(); it != active_.end();) {
    if ((*it)->Update() != 0) {
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
}

void EffectManager::DrawAll() {
  for (const auto& effect : active_) effect->Draw();
}

void EffectManager::Clear() {
  // One at a time from the front, so an effect's destructor never sees a half-cleared list.
  while (!active_.empty()) active_.pop_front();
  while (!queued_.empty()) queued_.pop_front();
}

int EffectManager::PromoteQueuedAndCountActive() {
  if (active_.empty()) active_.splice(active_.end(), queued_);
  return static_cast<int>(active_.size());
}

}  // namespace interface
