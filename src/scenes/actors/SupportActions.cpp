/*
 * Short battle actions, each returning 0 from Update while it runs and 1 once done: a charge, a
 * guard heal, a facing flip, a bullet volley and an enemy wait. Charge and guard read their
 * amounts from the actor in SetActor, and the volley needs Setup, before the first Update.
 */
#include "scenes/actors/SupportActions.h"

#include <memory>

#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/SpriteEffects.h"
#include "platform/Sjis.h"
#include "scenes/actors/ActionSound.h"

namespace scenes {
namespace {

constexpr int kVolleyQuietFrames = 20;
constexpr float kMuzzleOffset = 22.0f;
constexpr float kBulletStep = 0.08f;
constexpr int kWaitFrames = 20;

void DrawOnActor(const std::string& image, BattleActor* actor) {
  if (!actor) return;
  if (engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack("effects.qvt")) {
    pack->DrawSprite(image, 0, 0, actor->GetPosition(), nullptr, 1.0f);
  }
}

}  // namespace

ChargeAction::ChargeAction() : soundEvent(SJIS("ためる")) {}

void ChargeAction::SetActor(BattleActor* who) {
  actor = who;
  if (actor) amount = data::WrapMul<int64_t>(2, actor->GetMagic());
}

int ChargeAction::Update(engine::Vec2* /*actorPosition*/) {
  // Counting down from 20, the charge is added on the 21st call, when counter reaches -1.
  counter -= 1;
  PlaySoundOnce(soundEvent);
  if (counter >= 0) return 0;
  if (actor) actor->AddCharge(amount);
  return 1;
}

void ChargeAction::Draw() { DrawOnActor(SJIS("ためる.png"), actor); }

GuardAction::GuardAction() : soundEvent(SJIS("防御")) {}

void GuardAction::SetActor(BattleActor* who) {
  actor = who;
  if (actor) amount = actor->GetGuardValue() / 2;
}

int GuardAction::Update(engine::Vec2* /*actorPosition*/) {
  if (!soundEvent.empty()) {
    PlaySoundOnce(soundEvent);
    // Amount is zeroed after the first call, so the heal lands once while the counter keeps
    // running down.
    if (amount > 0 && actor) actor->AddHp(amount);
    amount = 0;
  }
  counter -= 1;
  return counter < 0 ? 1 : 0;
}

void GuardAction::Draw() { DrawOnActor(SJIS("防御.png"), actor); }

int TurnAroundAction::Update(engine::Vec2* /*actorPosition*/) {
  // Any nonzero facing becomes 0 and 0 becomes 1; the action finishes on its first call.
  if (facing) *facing = *facing == 0 ? 1 : 0;
  return 1;
}

void RapidFireAction::Setup(int frames, BattleActor* from, const int32_t* facingFlag,
                            const std::deque<engine::Vec2>& points) {
  framesLeft = frames;
  targetPoints.assign(points.begin(), points.end());
  shooter = from;
  shooterFacing = facingFlag;
  delay = 0;
}

int RapidFireAction::Update(engine::Vec2* /*actorPosition*/) {
  PlaySoundOnce(soundEvent);
  delay -= 1;
  // Delay is set only in Setup, to 0, so a bullet leaves every frame while framesLeft is above 20:
  // Setup(30, …) fires 10 bullets and finishes on the 31st call.
  if (delay < 0 && framesLeft > kVolleyQuietFrames && !targetPoints.empty() && shooter) {
    const auto count = static_cast<int32_t>(targetPoints.size());
    const engine::Vec2& aim =
        targetPoints.at(engine::RandomGenerator::Instance()->NextBelow(count));
    engine::Vec2 muzzle = *shooter->GetPosition();
    const bool facingRight = shooterFacing && *shooterFacing != 0;
    // The muzzle sits 22 units toward the side the shooter faces; with no facing flag it goes
    // left.
    muzzle.x += facingRight ? kMuzzleOffset : -kMuzzleOffset;
    auto bullet = std::make_unique<interface::RampEffect>();
    bullet->Setup("char.qvt", SJIS("弾丸.png"), &muzzle, &aim, kBulletStep, 0xFFFFFFFFu);
    interface::EffectManager::Instance()->Add(std::move(bullet));
  }
  framesLeft -= 1;
  return framesLeft < 0 ? 1 : 0;
}

int WaitAction::Update(engine::Vec2* /*actorPosition*/) {
  counter += 1;
  return counter > kWaitFrames ? 1 : 0;
}

void WaitAction::Draw() {
  // Counter runs from 1 to 21, so the flash fires at 2 and 12.
  if (counter % 10 == 2 && flash) flash(0);
}

}  // namespace scenes
