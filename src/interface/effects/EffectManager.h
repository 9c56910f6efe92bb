#pragma once

#include <cstddef>
#include <memory>

#include "engine/RecycledBlocks.h"
#include "engine/Singleton.h"
#include "interface/effects/Effect.h"

namespace interface {

// Its nodes are recycled: effects come and go every few frames.
using EffectList = engine::RecycledList<std::unique_ptr<Effect>>;

// Owns the running effects and those waiting for every running one to finish.
class EffectManager : public engine::Singleton<EffectManager> {
 public:
  // Takes ownership; the effect runs from the next UpdateAll (or later in the current one).
  void Add(std::unique_ptr<Effect> effect);
  // Takes ownership; the effect waits until a PromoteQueuedAndCountActive finds nothing running.
  void Queue(std::unique_ptr<Effect> effect);

  // One frame of every running effect, in order; a finished one is deleted at once. An effect
  // added during the walk is updated in the same walk.
  void UpdateAll();
  // Queues the drawing of every running effect, front to back.
  void DrawAll();
  // Deletes every effect, running and waiting, without updating any.
  void Clear();
  // Starts the waiting effects when nothing runs, then counts the running ones: 0 means nothing
  // runs and nothing waits.
  int PromoteQueuedAndCountActive();

  size_t ActiveCount() const { return active_.size(); }
  // The running effects, oldest first.
  const EffectList& active() const { return active_; }
  size_t QueuedCount() const { return queued_.size(); }

 private:
  friend class engine::Singleton<EffectManager>;
  EffectManager() = default;
  ~EffectManager();

  EffectList active_;
  EffectList queued_;
};

}  // namespace interface
