#include <benchmark/benchmark.h>

#include <memory>

#include "SceneFrame.h"
#include "data/MemberRecord.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "engine/graphics/Graphics.h"
#include "scenes/battle/Battle.h"
#include "scenes/floor/DungeonFloor.h"

namespace {

constexpr int64_t kEndless = 1000000000000;
// Frames of the fight before the measuring: many turns of every actor.
constexpr int kWarmUpFrames = 3000;

// A formation battle of three sample monsters against a party of four, once for the whole run,
// in auto mode with everyone too tough to fall: every frame is a frame of the fight, with moves,
// hits, shakes and floating numbers coming and going. Its first turns run before the measuring.
struct Fight {
  platform::GlDevice* gl = nullptr;
  std::unique_ptr<scenes::Battle> battle;

  static Fight& Get() {
    static Fight fight;
    return fight;
  }

  // Frames of the battle until its intro is over and it fights.
  void Start() {
    battle = std::make_unique<scenes::Battle>();
    battle->StartNormalBattle(50);
    for (int n = 0; n < 1000 && battle->state() == scenes::BattleState::Intro; ++n) {
      (void)battle->Update();
      engine::Graphics::Instance()->ResetFrameQueues();
    }
    battle->SetAutoBattle(true);
    for (scenes::Enemy* enemy : battle->activeEnemies()) {
      enemy->record.hp = enemy->record.currentHp = kEndless;
    }
  }

  // The fight's first turns load the packs they draw from and make the first actions and
  // effects; what is counted is the fight after them.
  void WarmUp() {
    for (int n = 0; n < kWarmUpFrames && battle; ++n) {
      if (battle->Update() != 0) Start();
      battle->Draw();
      engine::Graphics::Instance()->ResetFrameQueues();
    }
  }

 private:
  Fight() {
    gl = bench::SampleDataOnDevice();
    if (!gl) return;
    data::Roster& roster = *data::Roster::Instance();
    for (int32_t id = 1; id <= 4; ++id) {
      data::MemberRecord member;
      member.id = id;
      member.maxHp = member.hp = kEndless;
      member.maxCharge = member.charge = 100;
      member.attack = 30;
      member.magic = 20;
      member.speed = 10 + id;
      member.guard = 5;
      member.graphicId = static_cast<uint16_t>(id * 7);
      member.swordItem = 1;
      member.gunItem = 2;
      member.armourItem = 3;
      member.shieldItem = 4;
      member.actionWeights = {30, 20, 15, 10, 10, 10, 5};
      roster.AddPartyMember(member);
    }
    if (!scenes::DungeonFloor::Instance()->EnterDungeon(1, 0)) return;
    engine::RandomGenerator::Instance()->SetSeed(2024);
    Start();
    WarmUp();
  }
};

// What the battle does in one frame before anything is rendered (its update: effects, backdrop,
// the running turn; the queueing of the backdrop, monsters, party, panel and effects) beside its
// strongest peer, rendering those same queued items on the device. A battle that ends starts
// again between frames.
void BM_BattleFrameVsItsRendering(benchmark::State& state) {
  Fight& fight = Fight::Get();
  int result = 0;
  bench::MeasureFrameVsItsRendering(
      state, "battle", fight.battle ? fight.gl : nullptr,
      [&fight, &result] {
        result = fight.battle->Update();
        fight.battle->Draw();
      },
      [&fight, &result] {
        if (result != 0) fight.Start();
        result = 0;
      });
}
BENCHMARK(BM_BattleFrameVsItsRendering)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
