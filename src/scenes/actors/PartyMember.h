#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "data/MemberRecord.h"
#include "scenes/actors/BattleActor.h"

namespace data {
class TitleTable;
}

namespace engine {
class TexturePack;
}

namespace scenes {

// A club member in battle. The actor of a party member shares its record with the roster, so
// what the battle changes is the member's live record.
class PartyMember : public BattleActor {
 public:
  // Equipment with an effect of its own.
  static constexpr int32_t kTrialSword = 69;
  static constexpr int32_t kExtraTurnGun = 70;
  static constexpr int32_t kNegotiationArmour = 71;
  static constexpr int32_t kThirdOfMaxHpSword = 73;
  static constexpr int32_t kDefeatGun = 74;
  static constexpr int32_t kGutsArmour = 75;
  static constexpr int32_t kFreeSpellShield = 76;

  static constexpr int32_t kExperiencePerLevel = 17;
  // Monsters above this number meet the member's guts bonus.
  static constexpr int32_t kGutsBonusAbove = 264;

  // Counts the party members with HP above 0; the club hands it in.
  using LivingCounter = std::function<int32_t()>;

  // An actor of its own copy of the record.
  explicit PartyMember(const data::MemberRecord& member);
  // An actor of the roster's record: record is that record.
  explicit PartyMember(std::shared_ptr<data::MemberRecord> member);
  ~PartyMember() override;
  PartyMember(const PartyMember&) = delete;
  PartyMember& operator=(const PartyMember&) = delete;

  void ChooseAction() override;
  void DecideAction() override;
  int64_t PhysicalDamage(BattleActor* target) override;
  int64_t FireDamage(BattleActor* target) override;
  int64_t IceDamage(BattleActor* target) override;
  int64_t ThunderDamage(BattleActor* target) override;
  int64_t ModifyIncomingDamage(data::ActionKind kind, int64_t damage) override;
  int ReceiveHit(data::ActionKind kind, int64_t damage) override;
  void ApplyPendingDamage() override;
  void Heal(int64_t amount) override;
  void AddHp(int64_t amount) override;
  void SpendCharge(int64_t amount) override;
  void AddCharge(int64_t amount) override;
  void Kill() override;
  void CountKill() override;
  int TryRescue() override;

  // The member's turns and drawing (PartyMemberActions.cpp). A turn's queue is built in one call,
  // with every point copied and every hit stored in its target then.
  int UpdateActions() override;
  void PerformAction(BattleActor* target) override;
  void FinishingStrike(BattleActor* target) override;
  // PerformAction for a beat rush: every spell beam is 1.0 wide, whatever the charge.
  void PerformBeatAction(BattleActor* target);
  // The ambush opening of the member at that party index: off into a corner, facing the middle.
  void MoveToCorner(int index);
  // One frame of the ambush volley at the monsters' positions; the first call (an empty queue)
  // only queues the volley and the way back into the line.
  void UpdateRapidFire(const std::deque<engine::Vec2>& targetPoints);
  // UpdateActions without remembering the previous position.
  int UpdateAmbushActions();
  // The figure with its walking frame, shake and facing, the running action and the weapon.
  void Draw();

  int32_t GetNumber() override { return record.id; }
  int64_t GetHp() override { return record.hp; }
  int64_t GetMaxHp() override { return record.maxHp; }
  int64_t GetSpeed() override { return record.speed; }
  int64_t GetGuardValue() override { return record.guard; }
  int64_t GetMagic() override { return record.magic; }
  int32_t GetSwordItem() override { return record.swordItem; }
  int32_t GetGunItem() override { return record.gunItem; }
  int32_t GetArmourItem() override { return record.armourItem; }
  int32_t GetShieldItem() override { return record.shieldItem; }
  int64_t GetLastChargeSpent() override { return chargeCost; }

  // The beat rush's choice: sword, gun, fire, ice or thunder, uniformly.
  void ChooseRandomAction();
  int64_t GunDamage(BattleActor* target);
  // Scales a spell by the charge gathered; sets chargeCost and beamWidth, spends nothing.
  void ApplyChargeMultiplier(int64_t& damage);
  void SetEquipment(int32_t id);
  void AddExperience(int32_t amount);
  void LevelUp();
  // The growth of one statistic over levels; draws nothing for a growth value of 0 or less.
  static void RollGrowth(int64_t levels, int64_t& increment, int32_t growthValue);
  // Adds the member's title row; std::out_of_range (nothing changed) beyond the table.
  void Awaken();
  void Awaken(const data::TitleTable& titles);

  void SetLivingCounter(LivingCounter counter) { livingCounter_ = std::move(counter); }

  data::MemberRecord& record;
  int64_t chargeCost = 0;
  float beamWidth = 0.0f;
  int32_t facing = 0;  // 0 looks left, towards the enemies; 1 right (drawn mirrored)

 private:
  int64_t ElementDamage(int64_t affinity, BattleActor* target);
  int64_t ApplyGutsBonus(int64_t damage, BattleActor* target) const;
  // Doubles or triples on a critical draw; no draw against a target that is not a combatant.
  int64_t RollCritical(int64_t damage, BattleActor* target, int32_t rate, int64_t factor,
                       int64_t& criticalHits);
  int64_t ElementalIncoming(int64_t affinity, int64_t damage);
  void ShowNumber(int64_t value);
  void ShowNoEffect();
  void FadeOutFigure();
  void ShowRescuer(int32_t recordIndex);

  struct TurnPoints;
  static TurnPoints PointsFor(engine::Vec2 position, engine::Vec2 target);
  // beatRush: beams 1.0 wide instead of the charge's width.
  void QueueTurn(BattleActor* target, bool beatRush);
  void QueueSwordTurn(const TurnPoints& points, BattleActor* target);
  void QueueGunTurn(const TurnPoints& points, BattleActor* target);
  void QueueSpellTurn(const TurnPoints& points, BattleActor* target, bool beatRush);
  void QueueMove(engine::Vec2 from, engine::Vec2 to, float speed);
  void QueueTurnAround();
  void DrawWeapon(engine::TexturePack* pack);
  // The battle sheet's name, built again only when the look changes (not every frame).
  const std::string& SheetName();

  std::shared_ptr<data::MemberRecord> sharedRecord_;  // what record refers to
  LivingCounter livingCounter_;
  std::string sheetName_;
  int32_t sheetGraphicId_ = -1;
  int32_t sheetVariant_ = -1;
};

// The value of an equipment item. An id missing from the item table adds nothing to an attack
// and lets a hit through whole, instead of the table's -1.
int64_t AttackItemValue(int32_t id);
int64_t DefenceItemValue(int32_t id);

}  // namespace scenes
