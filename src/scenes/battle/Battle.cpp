#include "scenes/battle/Battle.h"

#include <algorithm>
#include <cstdint>

#include "data/Roster.h"
#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "scenes/club/Club.h"

namespace scenes {
namespace {

constexpr int64_t kRawRange = engine::RandomGenerator::kRawRange;

// raw x sum / kRawRange without overflow, for a positive sum: raw < kRawRange, so the result is
// below sum.
int64_t ScaleRaw(uint32_t raw, int64_t sum) {
  const int64_t r = raw;
  return r * (sum / kRawRange) + r * (sum % kRawRange) / kRawRange;
}

}  // namespace

BattleActor* DrawBySpeed(const std::vector<BattleActor*>& actors) {
  if (actors.empty()) return nullptr;
  int64_t sum = 0;
  for (BattleActor* actor : actors) sum = data::WrapAdd(sum, actor->GetSpeed());
  const uint32_t raw = engine::RandomGenerator::Instance()->NextRaw();
  // Nothing to weigh by: every ready actor alike.
  if (sum <= 0) return actors[raw % actors.size()];
  // The raw draw reaches only kRawRange - 1; a larger sum scales it so every actor stays in reach.
  const int64_t d = sum < kRawRange ? static_cast<int64_t>(raw) % sum : ScaleRaw(raw, sum);
  // Negative speeds can keep the remainder from going below zero: the last actor then.
  return actors[FirstBelowZero(d, actors, [](BattleActor* actor) { return actor->GetSpeed(); })];
}

Battle::Battle() {
  readyActors_.reserve(data::Roster::kMaxPartySize + 8);
  targets_.reserve(data::Roster::kMaxPartySize);
}

Battle::~Battle() {
  // The script's mover points at a monster; it goes first.
  storyScript_.reset();
  if (Club::Exists()) FinishBattle();
}

void Battle::FinishBattle() {
  if (finished_) return;
  finished_ = true;
  Club& club = *Club::Instance();
  if (!monstersLeave_) data::Roster::Instance()->IncrementBattlesFought();
  for (const auto& member : club.party()) {
    member->record.hp = member->record.maxHp;
    member->record.charge = member->record.maxCharge;
  }
}

void Battle::ResetActed() {
  for (Enemy* enemy : activeEnemies_) enemy->actionKind = data::ActionKind::None;
  for (const auto& member : Club::Instance()->party()) member->actionKind = data::ActionKind::None;
}

void Battle::DeleteEnemies() {
  allEnemies_.clear();
  ambush_ = false;
  // Every pointer into the deleted monsters goes with them.
  outcome_.ForgetMonster();
  activeEnemies_.clear();
  spawningEnemies_.clear();
}

}  // namespace scenes
