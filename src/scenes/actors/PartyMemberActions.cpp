#include <cmath>
#include <memory>

#include "data/CharacterSheets.h"
#include "data/WrapArithmetic.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "scenes/actors/BeamActions.h"
#include "scenes/actors/HitActions.h"
#include "scenes/actors/MoveAction.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/actors/SupportActions.h"

namespace scenes {
namespace {

using data::ActionKind;

constexpr float kWalkSpeed = 12.0f;
constexpr float kRunSpeed = 24.0f;
constexpr float kStepOut = 32.0f;
// Spells leave from 12 pixels left of and 4 below the step-out point.
constexpr engine::Vec2 kSpellOffset{-kStepOut - 12.0f, 4.0f};
// After running through a monster the member comes back in from beyond the right edge.
constexpr float kReentryX = 832.0f;

// The sword that is only strong against one monster.
constexpr int32_t kTrialMonster = 386;
constexpr int64_t kTrialStrong = 99999999;
constexpr int64_t kTrialWeak = 1;

constexpr int kVolleyFrames = 80;
constexpr engine::Vec2 kVolleyDistanceFrom{304.0f, 208.0f};
constexpr engine::Vec2 kVolleyMiddle{320.0f, 240.0f};
constexpr float kBackAwayShare = 0.2f;
constexpr float kVolleyReentryX = 672.0f;

constexpr int kFigureLayer = 5;
constexpr int kWeaponLayer = 4;
constexpr int kWeaponOrder = 2;

const std::string& CharacterPack() {
  static const std::string name = data::kCharacterPack;
  return name;
}

// Index 0 and every index outside 1 to 3 take the top-left corner.
engine::Vec2 CornerFor(int index) {
  switch (index) {
    case 1:
      return {608.0f, 32.0f};
    case 2:
      return {32.0f, 448.0f};
    case 3:
      return {608.0f, 448.0f};
    default:
      return {32.0f, 32.0f};
  }
}

float Distance(engine::Vec2 a, engine::Vec2 b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Three walking frames; a counter that wrapped below zero still picks one of them.
int WalkColumn(int32_t counter) { return (counter % 3 + 3) % 3; }

bool NeedsTarget(ActionKind kind) {
  return kind >= ActionKind::Sword && kind <= ActionKind::Thunder;
}

}  // namespace

// Every point of a turn, copied when the queue is built.
struct PartyMember::TurnPoints {
  engine::Vec2 home;         // where the member stands now, and walks back to
  engine::Vec2 stepOut;      // P0, out of the line
  engine::Vec2 spellOrigin;  // Q
  engine::Vec2 target;       // T
  engine::Vec2 runOut;       // F: P0.x pixels from P0 through the target
};

PartyMember::TurnPoints PartyMember::PointsFor(engine::Vec2 position, engine::Vec2 target) {
  TurnPoints p;
  p.home = position;
  p.stepOut = {position.x - kStepOut, position.y};
  p.spellOrigin = {position.x + kSpellOffset.x, position.y + kSpellOffset.y};
  p.target = target;
  // A target standing exactly on P0 gives no direction: the run ends where it starts.
  const engine::Vec2 u = UnitVector(p.stepOut, target);
  p.runOut = {p.stepOut.x + u.x * p.stepOut.x, p.stepOut.y + u.y * p.stepOut.x};
  return p;
}

void PartyMember::QueueMove(engine::Vec2 from, engine::Vec2 to, float speed) {
  auto move = std::make_unique<MoveAction>();
  move->SetPath(&from, &to, speed);
  QueueAction(std::move(move));
}

void PartyMember::QueueTurnAround() { QueueAction(std::make_unique<TurnAroundAction>(&facing)); }

void PartyMember::PerformAction(BattleActor* target) { QueueTurn(target, false); }

void PartyMember::PerformBeatAction(BattleActor* target) { QueueTurn(target, true); }

void PartyMember::QueueTurn(BattleActor* target, bool beatRush) {
  walkCounter = 0;
  const TurnPoints points = PointsFor(position, target ? *target->GetPosition() : position);
  QueueMove(position, points.stepOut, kWalkSpeed);
  if (NeedsTarget(actionKind) && !target) {
    platform::Report("battle", "an attack without a target; the member only steps out");
    return;
  }
  switch (actionKind) {
    case ActionKind::Sword:
      QueueSwordTurn(points, target);
      break;
    case ActionKind::Gun:
      QueueGunTurn(points, target);
      break;
    case ActionKind::Fire:
    case ActionKind::Ice:
    case ActionKind::Thunder:
      QueueSpellTurn(points, target, beatRush);
      break;
    case ActionKind::Guard: {
      auto guard = std::make_unique<GuardAction>();
      guard->SetActor(this);
      QueueAction(std::move(guard));
      QueueMove(points.stepOut, points.home, kWalkSpeed);
      break;
    }
    case ActionKind::Charge: {
      auto charge = std::make_unique<ChargeAction>();
      charge->SetActor(this);
      QueueAction(std::move(charge));
      QueueMove(points.stepOut, points.home, kWalkSpeed);
      break;
    }
    default:
      break;  // only the step out
  }
}

void PartyMember::QueueSwordTurn(const TurnPoints& points, BattleActor* target) {
  QueueMove(points.stepOut, points.target, kRunSpeed);
  auto hit = std::make_unique<SwordHitAction>(SJIS("剣での攻撃"));
  // The two special swords make no damage roll and are never critical.
  if (record.swordItem == kTrialSword) {
    lastRollCritical = 0;
    hit->SetHit(target->GetNumber() == kTrialMonster ? kTrialStrong : kTrialWeak, this, target);
  } else if (record.swordItem == kThirdOfMaxHpSword) {
    lastRollCritical = 0;
    hit->SetHitThirdOfMaxHp(this, target);
  } else {
    hit->SetHit(PhysicalDamage(target), this, target);
  }
  QueueAction(std::move(hit));
  QueueMove(points.target, points.runOut, kRunSpeed);
  QueueMove({kReentryX, points.home.y}, points.home, kWalkSpeed);
}

void PartyMember::QueueGunTurn(const TurnPoints& points, BattleActor* target) {
  auto bullet = std::make_unique<BulletAction>();
  bullet->Setup(&points.stepOut, &points.target, ActionKind::Gun, 1.0f);
  auto hit = std::make_unique<GunHitAction>();
  hit->SetHitWithDefeat(GunDamage(target), this, target, record.gunItem == kDefeatGun ? 1 : 0);
  QueueAction(std::move(bullet));
  QueueAction(std::move(hit));
  QueueMove(points.stepOut, points.home, kWalkSpeed);
}

void PartyMember::QueueSpellTurn(const TurnPoints& points, BattleActor* target, bool beatRush) {
  // The damage first: it sets the beam's width and the charge the hit will spend.
  std::unique_ptr<HitAction> hit;
  int64_t amount = 0;
  if (actionKind == ActionKind::Fire) {
    amount = FireDamage(target);
    hit = std::make_unique<FireHitAction>();
  } else if (actionKind == ActionKind::Ice) {
    amount = IceDamage(target);
    hit = std::make_unique<IceHitAction>();
  } else {
    amount = ThunderDamage(target);
    hit = std::make_unique<ThunderHitAction>();
  }
  hit->SetHit(amount, this, target);
  auto beam = std::make_unique<MagicBeamAction>();
  beam->Setup(&points.spellOrigin, &points.target, actionKind, beatRush ? 1.0f : beamWidth);
  QueueAction(std::move(beam));
  QueueAction(std::move(hit));
  QueueMove(points.stepOut, points.home, kWalkSpeed);
}

void PartyMember::FinishingStrike(BattleActor* target) {
  lastRollCritical = 0;
  walkCounter = 0;
  actionKind = ActionKind::Sword;
  const TurnPoints points = PointsFor(position, target ? *target->GetPosition() : position);
  QueueMove(position, points.stepOut, kWalkSpeed);
  if (!target) {
    platform::Report("battle", "a finishing strike without a target; the member only steps out");
    return;
  }
  QueueMove(points.stepOut, points.target, kWalkSpeed);
  auto blow = std::make_unique<FinishingBlowAction>(SJIS("剣での攻撃"));
  blow->Bind(PhysicalDamage(target), this, target);
  QueueAction(std::move(blow));
  QueueMove(points.target, points.runOut, kWalkSpeed);
  QueueMove({kReentryX, points.home.y}, points.home, kWalkSpeed);
}

void PartyMember::MoveToCorner(int index) {
  // The right-hand corners turn first, so every member ends up facing the middle.
  if (index == 1 || index == 3) QueueTurnAround();
  QueueMove(position, CornerFor(index), kRunSpeed);
  QueueTurnAround();
}

void PartyMember::UpdateRapidFire(const std::deque<engine::Vec2>& targetPoints) {
  if (!actions.empty()) {
    RunFrontAction();
    return;
  }
  actionKind = ActionKind::Gun;
  auto volley = std::make_unique<RapidFireAction>(SJIS("銃乱射"));
  volley->Setup(kVolleyFrames, this, &facing, targetPoints);
  QueueAction(std::move(volley));
  QueueTurnAround();
  // Back away from the middle of the screen, then come in from the right into the line.
  const float distance = kBackAwayShare * Distance(position, kVolleyDistanceFrom);
  const engine::Vec2 away = UnitVector(kVolleyMiddle, position);
  QueueMove(position, {position.x + distance * away.x, position.y + distance * away.y}, kRunSpeed);
  if (facing == 0) QueueTurnAround();
  QueueMove({kVolleyReentryX, home.y}, home, kRunSpeed);
}

int PartyMember::UpdateActions() {
  if (actions.empty()) return 1;
  previousPosition = position;
  return UpdateAmbushActions();
}

int PartyMember::UpdateAmbushActions() {
  if (actions.empty()) return 1;
  walkCounter = data::WrapAdd<int32_t>(walkCounter, 1);
  return RunFrontAction() ? 1 : 0;
}

const std::string& PartyMember::SheetName() {
  if (record.graphicId != sheetGraphicId_ || record.colourVariant != sheetVariant_) {
    sheetGraphicId_ = record.graphicId;
    sheetVariant_ = record.colourVariant;
    sheetName_ = data::CharsetFileName(record.graphicId, record.colourVariant);
  }
  return sheetName_;
}

void PartyMember::Draw() {
  if (record.hp <= 0) return;
  data::CharsetCell cell = data::CharsetCellRects(record.graphicId, position);
  // A member that moved in its last update walks.
  if (position.x != previousPosition.x || position.y != previousPosition.y) {
    cell.source.left += static_cast<float>(WalkColumn(walkCounter) * data::kCellWidth);
    cell.source.right = cell.source.left + data::kCellWidth;
  }
  // The shake moves the left edge alone, so the figure stretches and squeezes.
  cell.destination.left += TakeShakeOffset();
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(CharacterPack());
  if (pack) {
    pack->DrawSpriteRegion(SheetName(), kFigureLayer, 0, &cell.source, &cell.destination, 1.0f,
                           facing != 0 ? 1 : 0);
  }
  if (actions.empty()) return;
  DrawFrontAction();
  DrawWeapon(pack);
}

void PartyMember::DrawWeapon(engine::TexturePack* pack) {
  if (!pack) return;
  const engine::RectF hand{position.x - 22.5f, position.y - 25.0f, position.x + 22.5f,
                           position.y + 23.0f};
  // The sword is held the same way whichever way the member looks.
  if (actionKind == ActionKind::Sword) {
    pack->DrawSpriteStretchedArgs(SJIS("剣のグラフィック.png"), kWeaponLayer, kWeaponOrder, &hand,
                                  1.0f, 0);
  } else if (actionKind == ActionKind::Gun) {
    pack->DrawSpriteStretchedArgs(SJIS("銃のグラフィック.png"), kWeaponLayer, kWeaponOrder, &hand,
                                  1.0f, facing != 0 ? 1 : 0);
  }
}

}  // namespace scenes
