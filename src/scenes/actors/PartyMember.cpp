/*
 * Works out a party member's battle arithmetic and changes its record: outgoing damage, incoming
 * reduction, HP and charge bookkeeping, equipment slots, experience, levels, awakening and rescue.
 * Damage to the member takes two steps: ReceiveHit stores the reduced amount in pendingDamage and
 * reports whether it would be lethal, then ApplyPendingDamage changes HP and shows the number,
 * shake, fade or no-effect sprite. Outgoing physical damage is scaled by a skill percent, then the
 * guts bonus, then a critical roll; spells use the charge multiplier instead of a critical roll.
 * Record arithmetic goes through wrapping helpers, and every random draw comes from the shared
 * RandomGenerator.
 */
#include "scenes/actors/PartyMember.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "data/BossAllyTable.h"
#include "data/CharacterSheets.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "data/TitleTable.h"
#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/FloatingNumbers.h"
#include "interface/effects/PathEffect.h"
#include "interface/effects/SoundEvents.h"
#include "interface/effects/SpriteEffects.h"
#include "platform/Sjis.h"

namespace scenes {
namespace {

using data::ActionKind;
using data::WrapAdd;
using data::WrapMul;

constexpr engine::Vec2 kStartPosition{400.0f, 300.0f};
constexpr int32_t kDrawRange = 100;
constexpr int32_t kAwakenedDrawRange = 150;
constexpr float kDamageShake = 4.0f;
constexpr int32_t kRescueOdds = 16;

int32_t NextBelow(int32_t n) { return engine::RandomGenerator::Instance()->NextBelow(n); }

// Multiplied first, then divided, truncating toward zero.
int64_t Percent(int64_t value, int64_t percent) { return WrapMul(value, percent) / 100; }

// Subtracts through unsigned values so an overflow wraps instead of being undefined; Sub(0, p) is
// how the file negates a value.
int64_t Sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// An id counts as a present item exactly when the item table gives it a name.
bool HasItem(int32_t id) { return data::ItemTable::Instance()->GetName(id) != nullptr; }

}  // namespace

int64_t AttackItemValue(int32_t id) {
  return HasItem(id) ? data::ItemTable::Instance()->GetValue(id) : 0;
}

int64_t DefenceItemValue(int32_t id) {
  return HasItem(id) ? data::ItemTable::Instance()->GetValue(id) : 100;
}

PartyMember::PartyMember(const data::MemberRecord& member)
    : PartyMember(std::make_shared<data::MemberRecord>(member)) {}

// record is bound to *member before member is moved into sharedRecord_; record is declared first,
// so it is initialised first and the object is still reachable.
PartyMember::PartyMember(std::shared_ptr<data::MemberRecord> member)
    : record(*member), sharedRecord_(std::move(member)) {
  position = kStartPosition;
  side = 0;
  countsAsCombatant = 1;
}

PartyMember::~PartyMember() { ClearActions(); }

void PartyMember::ChooseAction() {
  shakeOffsets.clear();
  // An awakened member draws from 0 to 149 instead of 0 to 99, so ActionKindForDraw can reach
  // entries a plain member never gets.
  const int32_t range = record.IsAwakened() ? kAwakenedDrawRange : kDrawRange;
  actionKind = data::ActionKindForDraw(record, NextBelow(range));
}

void PartyMember::DecideAction() {
  facing = 0;
  ChooseAction();
  // Action kinds start at 1, so kind k is counted in slot k-1; at() throws for kind 0 or a kind
  // past the array.
  int64_t& uses = record.actionCounts.at(static_cast<size_t>(actionKind) - 1);
  uses = WrapAdd<int64_t>(uses, 1);
}

void PartyMember::ChooseRandomAction() {
  facing = 0;
  actionKind = static_cast<ActionKind>(1 + NextBelow(5));
}

int64_t PartyMember::ApplyGutsBonus(int64_t damage, BattleActor* target) const {
  // Percent(guts, damage) is guts*damage/100, so guts 150 turns 200 into 300; targets numbered 264
  // or lower keep the damage as it is.
  if (target->GetNumber() > kGutsBonusAbove) return Percent(record.guts, damage);
  return damage;
}

int64_t PartyMember::RollCritical(int64_t damage, BattleActor* target, int32_t rate, int64_t factor,
                                  int64_t& criticalHits) {
  if (target->countsAsCombatant == 0) return damage;
  // rate is a percentage: with rate 10, draws 0 to 9 (10 of 100) are critical.
  if (NextBelow(100) >= rate) return damage;
  criticalHits = WrapAdd<int64_t>(criticalHits, 1);
  lastRollCritical = 1;
  return WrapMul(damage, factor);
}

int64_t PartyMember::PhysicalDamage(BattleActor* target) {
  lastRollCritical = 0;
  // For example, attack 50 plus a sword worth 30 at skill 120 gives 80*120/100 = 96.
  int64_t d = Percent(WrapAdd(record.attack, AttackItemValue(record.swordItem)), record.swordSkill);
  d = ApplyGutsBonus(d, target);
  return RollCritical(d, target, record.swordCriticalRate, 2, record.swordCriticalHits);
}

int64_t PartyMember::GunDamage(BattleActor* target) {
  lastRollCritical = 0;
  // The gun's base is the mean of speed and guard, truncated.
  const int64_t base = WrapAdd(record.speed, record.guard) / 2;
  int64_t d = Percent(WrapAdd(base, AttackItemValue(record.gunItem)), record.gunSkill);
  d = ApplyGutsBonus(d, target);
  return RollCritical(d, target, record.gunCriticalRate, 3, record.gunCriticalHits);
}

int64_t PartyMember::ElementDamage(int64_t affinity, BattleActor* target) {
  lastRollCritical = 0;
  // magic*affinity/100, then the guts bonus, then the charge tier; spells never roll a critical.
  int64_t d = ApplyGutsBonus(Percent(record.magic, affinity), target);
  ApplyChargeMultiplier(d);
  return d;
}

int64_t PartyMember::FireDamage(BattleActor* target) {
  return ElementDamage(record.fireAffinity, target);
}
int64_t PartyMember::IceDamage(BattleActor* target) {
  return ElementDamage(record.iceAffinity, target);
}
int64_t PartyMember::ThunderDamage(BattleActor* target) {
  return ElementDamage(record.thunderAffinity, target);
}

void PartyMember::ApplyChargeMultiplier(int64_t& damage) {
  const int64_t c = record.charge;
  const int64_t m = record.magic;
  chargeCost = 0;
  beamWidth = 1.0f;
  // Tiers are tested from the highest down. With magic 10: charge 31+ gives x4 (cost 30, width 4);
  // 21-30 gives x3 (cost 20); 11-20 gives x2 (cost 10); 6-10 leaves damage (cost 5, width 1);
  // exactly 5 leaves damage with cost 0; 0-4 halves it, costs all the charge and gives width 0.5.
  if (c > WrapMul<int64_t>(m, 3)) {
    damage = WrapMul<int64_t>(damage, 4);
    chargeCost = WrapMul<int64_t>(m, 3);
    beamWidth = 4.0f;
  } else if (c > WrapMul<int64_t>(m, 2)) {
    damage = WrapMul<int64_t>(damage, 3);
    chargeCost = WrapMul<int64_t>(m, 2);
    beamWidth = 3.0f;
  } else if (c > m) {
    damage = WrapMul<int64_t>(damage, 2);
    chargeCost = m;
    beamWidth = 2.0f;
  } else if (const int64_t half = m / 2; c > half) {
    chargeCost = half;
  } else if (c < half) {
    damage /= 2;
    chargeCost = c;
    beamWidth = 0.5f;
  }
}

int64_t PartyMember::ElementalIncoming(int64_t affinity, int64_t damage) {
  // A nullified spell is counted and sets noEffect, so ApplyPendingDamage shows the no-effect
  // sprite instead of a number.
  if (NextBelow(100) < record.magicNullifyRate) {
    record.magicNullified = WrapAdd<int64_t>(record.magicNullified, 1);
    noEffect = 1;
    return 0;
  }
  // (200-affinity)% of the damage, then the shield's percent: affinity 150 and damage 100 give 50,
  // and a shield worth 80 leaves 40. Affinity above 200 makes the amount negative, which
  // ApplyPendingDamage adds to HP.
  const int64_t e = Percent(Sub(200, affinity), damage);
  return Percent(DefenceItemValue(record.shieldItem), e);
}

int64_t PartyMember::ModifyIncomingDamage(ActionKind kind, int64_t damage) {
  switch (kind) {
    case ActionKind::Sword:
      if (NextBelow(100) < record.physicalNullifyRate) {
        record.physicalNullified = WrapAdd<int64_t>(record.physicalNullified, 1);
        noEffect = 1;
        return 0;
      }
      // The armour's value is the percent of a sword hit let through; a missing armour lets 100%.
      return Percent(DefenceItemValue(record.armourItem), damage);
    case ActionKind::Fire:
      return ElementalIncoming(record.fireAffinity, damage);
    case ActionKind::Ice:
      return ElementalIncoming(record.iceAffinity, damage);
    case ActionKind::Thunder:
      return ElementalIncoming(record.thunderAffinity, damage);
    // Guns and every other kind arrive unreduced.
    default:
      return damage;
  }
}

int PartyMember::ReceiveHit(ActionKind kind, int64_t damage) {
  noEffect = 0;
  pendingDamage = ModifyIncomingDamage(kind, damage);
  // Only stores the amount; 1 means it would take HP to 0 or below. HP is not yet touched, so guts
  // armour or a rescue can still change the outcome.
  return pendingDamage >= record.hp ? 1 : 0;
}

void PartyMember::ShowNumber(int64_t value) {
  // The number appears 16 pixels below the member's position.
  const engine::Vec2 at{position.x, position.y + 16.0f};
  interface::SpawnFloatingNumber(static_cast<int>(value), &at);
}

void PartyMember::ShowNoEffect() {
  interface::PlaySoundEvent(SJIS("ドラム停止音"));
  auto sprite = std::make_unique<interface::ScaledTimedSpriteEffect>();
  sprite->Setup("effects2.qvt", "nouse.png", 0xFFFFFF, 1.0f, 1, &position);
  interface::EffectManager::Instance()->Add(std::move(sprite));
}

void PartyMember::FadeOutFigure() {
  const data::CharsetCell cell = data::CharsetCellRects(record.graphicId, position);
  auto fade = std::make_unique<interface::FadeOutEffect>();
  fade->Setup("char.qvt", data::CharsetFileName(record.graphicId, record.colourVariant),
              &cell.source, &cell.destination);
  interface::EffectManager::Instance()->Add(std::move(fade));
}

void PartyMember::ApplyPendingDamage() {
  const int64_t p = pendingDamage;
  // A zero hit shows nothing unless it was nullified.
  if (p == 0) {
    if (noEffect != 0) ShowNoEffect();
    return;
  }
  // A negative amount heals by its size, without the maxHp cap that Heal applies.
  if (p < 0) {
    record.hp = Sub(record.hp, p);
    ShowNumber(Sub(0, p));
    return;
  }
  // Guts armour turns a lethal hit into HP 1 unless the draw is 3 (3 in 4 chance); the number
  // shown is the real loss, e.g. HP 40 shows -39.
  if (p >= record.hp && record.armourItem == kGutsArmour && NextBelow(4) != 3) {
    ShowNumber(Sub(1, record.hp));
    record.hp = 1;
    return;
  }
  record.hp = Sub(record.hp, p);
  // A survivor shakes; a member at 0 or below fades out instead.
  if (record.hp > 0) {
    StartShake(kDamageShake);
  } else {
    FadeOutFigure();
  }
  ShowNumber(Sub(0, p));
}

void PartyMember::Heal(int64_t amount) {
  const int64_t raised = WrapAdd(record.hp, amount);
  // HP is capped at maxHp, yet the number shows the amount asked for, not what was gained.
  record.hp = raised < record.maxHp ? raised : record.maxHp;
  ShowNumber(amount);
}

void PartyMember::AddHp(int64_t amount) {
  record.hp = WrapAdd(record.hp, amount);
  ShowNumber(amount);
}

void PartyMember::SpendCharge(int64_t amount) {
  record.charge = Sub(record.charge, amount);
  // Charge never goes below 0.
  if (record.charge <= 0) record.charge = 0;
}

void PartyMember::AddCharge(int64_t amount) { record.charge = WrapAdd(record.charge, amount); }

void PartyMember::Kill() { record.hp = 0; }

void PartyMember::CountKill() { record.kills = WrapAdd<int64_t>(record.kills, 1); }

void PartyMember::SetEquipment(int32_t id) {
  // The remainder keeps the dividend's sign, so 0 and negative ids land on the sword.
  switch ((static_cast<int64_t>(id) - 1) % 4) {
    // With (id-1)%4, ids 2, 6, ... are guns, 3, 7, ... armour and 4, 8, ... shields: 70 gives 1
    // (gun) and 75 gives 2 (armour).
    case 1:
      record.gunItem = id;
      break;
    case 2:
      record.armourItem = id;
      break;
    case 3:
      record.shieldItem = id;
      break;
    default:
      record.swordItem = id;
      break;
  }
}

void PartyMember::AddExperience(int32_t amount) {
  // Experience builds up here; LevelUp turns it into levels.
  record.experienceToNext = WrapAdd(record.experienceToNext, amount);
  record.totalExperience = WrapAdd<int64_t>(record.totalExperience, amount);
}

void PartyMember::RollGrowth(int64_t levels, int64_t& increment, int32_t growthValue) {
  increment = 0;
  if (growthValue <= 0) return;
  // Half the time the increment is at least growthValue plus one for each further draw below 50;
  // otherwise it is uniform below growthValue. Growth 3 with draws 70, 20, 60 gives 4, times 2
  // levels is 8.
  if (NextBelow(100) >= 50) {
    increment = growthValue;
    while (NextBelow(100) < 50) ++increment;
  } else {
    increment = NextBelow(growthValue);
  }
  increment = WrapMul(increment, levels);
}

void PartyMember::LevelUp() {
  record.lastLevelsGained = 0;
  record.lastIncrements.fill(0);
  // 40 experience gives 2 levels and leaves 6 towards the next.
  const int32_t levels = record.experienceToNext / kExperiencePerLevel;
  record.experienceToNext %= kExperiencePerLevel;
  record.level = WrapAdd<int64_t>(record.level, levels);
  record.lastLevelsGained = levels;
  // The order must match growth and lastIncrements, which share the index i.
  int64_t* stats[data::MemberRecord::kStatCount] = {&record.maxHp,  &record.maxCharge,
                                                    &record.attack, &record.magic,
                                                    &record.speed,  &record.guard};
  for (size_t i = 0; i < data::MemberRecord::kStatCount; ++i) {
    int64_t increment = 0;
    RollGrowth(levels, increment, record.growth[i]);
    record.lastIncrements[i] = static_cast<int32_t>(increment);
    *stats[i] = WrapAdd(*stats[i], increment);
    // Every statistic stays at least 1 however the roll and the wrap come out.
    if (*stats[i] <= 1) *stats[i] = 1;
  }
}

void PartyMember::Awaken() { Awaken(data::GameData::Instance()->titles()); }

void PartyMember::Awaken(const data::TitleTable& titles) {
  // At picks the row for the member's title and the row's values are added first; the floors below
  // then repair any field a negative value pushed too low.
  const data::TitleRecord& row = titles.At(record.TitleIndex());
  data::AddTitleValues(record, row.values);
  // Raises a field to low when it is at or below low.
  auto floorAt = [](auto& field, auto low) {
    if (field <= low) field = low;
  };
  for (int32_t& growth : record.growth) floorAt(growth, 0);
  floorAt(record.physicalNullifyRate, 0);
  floorAt(record.magicNullifyRate, 0);
  for (int32_t& weight : record.actionWeights) floorAt(weight, 0);
  floorAt(record.swordCriticalRate, 0);
  floorAt(record.gunCriticalRate, 0);
  // Skills and affinities are percent multipliers, so they are kept at 1 or more.
  floorAt(record.swordSkill, int64_t{1});
  floorAt(record.gunSkill, int64_t{1});
  floorAt(record.fireAffinity, int64_t{1});
  floorAt(record.iceAffinity, int64_t{1});
  floorAt(record.thunderAffinity, int64_t{1});
  floorAt(record.guts, 1);
  // ChooseAction reads this flag to use the wider draw range.
  record.flags |= data::MemberRecord::kAwakenedFlag;
}

void PartyMember::ShowRescuer(int32_t recordIndex) {
  data::MonsterRecord boss;
  data::MonsterDatabase::Instance()->CopyRecord(boss, recordIndex);
  const data::BossAllyRecord* row = data::GameData::Instance()->bossAllyTable().Find(recordIndex);
  // The monster enters from (880, -80), reaches a point 32 pixels left of the member, holds there
  // for a second waypoint, then leaves towards (-80, -80).
  std::deque<interface::Waypoint> path{
      {position.x - 32.0f, position.y, 10.0f},
      {position.x - 32.0f, position.y, 40.0f},
      {-80.0f, -80.0f, 10.0f},
  };
  auto effect = std::make_unique<interface::PathEffect>();
  effect->Setup("monster.qvt", boss.image + ".png", row != nullptr ? row->text1 : std::string(),
                engine::Vec2{880.0f, -80.0f}, path);
  interface::EffectManager::Instance()->Add(std::move(effect));
}

int PartyMember::TryRescue() {
  // Without a roster nobody can come; with one or two standing, nobody does.
  const int32_t living = livingCounter_ ? livingCounter_() : 0;
  if (living <= 2) return 0;
  // One draw in 16 brings a rescuer.
  if (NextBelow(kRescueOdds) != 0) return 0;
  int32_t recordIndex = 0;
  data::GameData::BossAllyValues values;
  // A result of 0 from PickBossAlly means no ally is available.
  if (data::GameData::Instance()->PickBossAlly(recordIndex, values) == 0) return 0;
  // An ally index from an old or damaged save may name no monster: then nobody comes.
  const auto& monsters = data::MonsterDatabase::Instance()->records();
  if (recordIndex < 0 || static_cast<size_t>(recordIndex) >= monsters.size()) return 0;
  ShowRescuer(recordIndex);
  // Clearing the pending damage makes the next ApplyPendingDamage leave HP unchanged and show
  // nothing.
  pendingDamage = 0;
  return 1;
}

}  // namespace scenes
