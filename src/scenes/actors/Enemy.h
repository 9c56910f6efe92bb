#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "data/MonsterRecord.h"
#include "engine/graphics/Geometry.h"
#include "engine/text/IntRect.h"
#include "interface/script/MoverCommand.h"
#include "scenes/actors/BattleActor.h"
#include "scenes/actors/MoveAction.h"

namespace engine {
class TextImage;
}

namespace scenes {

enum class EnemyKind : int32_t { SmallFry = 1, Star = 2, Boss = 3 };

enum class EntranceStyle : int32_t {
  FromLeft = 0,
  FromAbove = 1,
  FromGround = 2,
  WithFire = 3,
  WithThunder = 4,
  WithBlueLightning = 5,
  Descending = 6,  // from the top edge, with the boss and star sound
};

// The pixel rectangle and width of a monster image, each clamped to +-kLimit when read from the
// pack, so every size and half size computed from them stays finite and small.
struct MonsterImageBox {
  static constexpr int32_t kLimit = 8192;

  int32_t left = 0, top = 0, right = 0, bottom = 0;
  float width = 0.0f;  // the definition's own width, which the attacks use

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

inline const std::string kMonsterPack = "monster.qvt";

// The box of a sprite of the monster pack; all zero when the pack lacks it.
MonsterImageBox FindMonsterImage(const std::string& spriteName);

// The half-size factor of a small fry's picture: natural size up to 160 pixels of width, wider
// ones scaled down to 160.
inline float FittedScale(int32_t width) {
  return width > 160 ? 80.0f / static_cast<float>(width) : 0.5f;
}

// The big star monsters' picture: the record's image name with its first three characters
// replaced by the record's number + 235, then ".png". A shorter name is replaced whole.
std::string NumberedImageName(const data::MonsterRecord& record);

// A finite screen coordinate within +-65536; NaN becomes 0.
float ClampCoordinate(float value);

// The straight entrance move, or null when its speed or length is not finite: such a move has
// nothing to walk and the monster counts as arrived where it ends.
std::unique_ptr<MoveAction> EntranceMove(const engine::Vec2& start, const engine::Vec2& end,
                                         float speed, const std::string& sound = {});

// The script's handle on a battle figure: placing it moves its home too and stops its walk, so
// nothing walks it back to where it stood.
class ScriptFigure : public interface::ScriptActor {
 public:
  explicit ScriptFigure(BattleActor& actor) : actor_(actor) {}
  engine::Vec2 GetPosition() override { return actor_.position; }
  void PlaceAt(engine::Vec2 place) override;
  void StartShake(float amplitude) override { actor_.StartShake(amplitude); }

 private:
  BattleActor& actor_;
};

// A monster in battle, built around a scaled copy of its monster book row and the rows of its
// attack pattern, defence rates and magic affinity.
class Enemy : public BattleActor {
 public:
  // Spawn ids from here on name the big star monsters, whose record is id - 235.
  static constexpr int32_t kBigStarIds = 499;
  static constexpr int32_t kBigStarOffset = 235;
  static constexpr float kGroundLine = 300.0f;

  Enemy();
  ~Enemy() override;

  void ChooseAction() override;
  void DecideAction() override { ChooseAction(); }
  int64_t ModifyIncomingDamage(data::ActionKind kind, int64_t damage) override;
  int64_t PhysicalDamage(BattleActor* target) override;
  int64_t FireDamage(BattleActor* target) override;
  int64_t IceDamage(BattleActor* target) override;
  int64_t ThunderDamage(BattleActor* target) override;
  void MarkDefeated() override { defeated = 1; }
  int32_t GetNumber() override { return record.number; }
  int64_t GetHp() override { return defeated != 0 ? 0 : record.currentHp; }
  int64_t GetMaxHp() override { return record.hp; }
  int64_t GetSpeed() override { return record.speed; }
  int64_t GetGuardValue() override { return 0; }
  int64_t GetMagic() override { return record.magic; }
  void ApplyPendingDamage() override;
  void Heal(int64_t amount) override;
  void AddHp(int64_t amount) override;
  int ReceiveHit(data::ActionKind kind, int64_t damage) override;
  void Kill() override;
  int UpdateActions() override { return RunFrontAction() ? 1 : 0; }
  void PerformAction(BattleActor* target) override;
  void CountKill() override {}
  int TryRescue() override { return 0; }
  int WasCritical() override { return 0; }

  // Renders the name into the label, taking a label from the pool the first time.
  virtual void SetNameLabel(const std::string& name);
  virtual void OnArrived() {}
  // Sets the monster up at (x, y), its image's bottom edge on y, and queues its entrance.
  // data::MissingMonster for an index or row outside the monster data; the enemy is then left
  // as it was.
  virtual void Spawn(int32_t index, float x, float y, EntranceStyle style, int32_t delay,
                     int32_t registerInBook, int32_t extraDelay);
  virtual void Draw();
  // At most 160 pixels wide, cut at the ground line when clipAtGround is set.
  virtual void DrawFitted(int32_t clipAtGround);
  virtual void DrawAdditive();
  virtual void DrawFittedAdditive(int32_t clipAtGround);
  virtual void DrawNameLabel();
  // 0 shatters the monster into four quarters; 1 spins the small star into the big one first.
  virtual void Vanish(int32_t flag);

  // The star monsters' spawn: always registered, ids from 499 the big stars.
  void SpawnStar(int32_t id, float x, float y, EntranceStyle style, int32_t delay);
  // One frame of the entrance; 1 once arrived.
  [[nodiscard]] int UpdateEntrance();
  // The beaten monster that negotiates stands again with 1 HP.
  void Revive();

  interface::ScriptActor* Figure() {
    return &figure_;
  }
  const std::string& imageName() const { return imageName_; }
  const std::string& numberedImageName() const { return numberedImageName_; }
  const MonsterImageBox& imageBox() const { return imageBox_; }

  std::unique_ptr<engine::TextImage> nameLabel;
  engine::IntRect labelExtent;
  EnemyKind enemyKind = EnemyKind::SmallFry;
  EntranceStyle entranceStyle = EntranceStyle::FromLeft;
  int32_t entranceDelay = 0;
  data::MonsterRecord record;
  std::array<int32_t, 5> patternWeights{};
  int32_t fireAffinity = 0;
  int32_t iceAffinity = 0;
  int32_t thunderAffinity = 0;
  int32_t physicalDefence = 0;
  int32_t magicResistance = 0;
  int32_t spawnId = 0;
  int32_t defeated = 0;

 protected:
  // The image centred on the position shaken sideways, then the running action.
  void DrawShaken(const std::string& image);
  void DrawUnshaken(const std::string& image);
  // The numbered image for spawn ids from 499, else the record's.
  const std::string& SpawnedImage() const;

 private:
  struct Monster;

  // Every look-up a spawn needs, made before anything of the enemy changes.
  static Monster LookUpMonster(int32_t index);
  void ApplySpawn(const Monster& monster, float x, float y, EntranceStyle style, int32_t delay,
                  int32_t aboveDelay, bool starSpeeds);
  void StartEntrance(float x, float y, int32_t delay, int32_t aboveDelay, bool starSpeeds);
  void Slide(const engine::Vec2& start, const engine::Vec2& end, float speed,
             const std::string& sound = {});
  engine::RectF FittedRect(float x) const;
  void DrawFittedImage(float x, int32_t clipAtGround, bool additive);
  void ShowNumber(int64_t value);
  int64_t Spell(BattleActor* target);

  std::string imageName_;
  std::string numberedImageName_;
  MonsterImageBox imageBox_;
  ScriptFigure figure_{*this};
};

// A stage boss: never beaten by the defeat gun, never fitted, and it shakes the screen on
// arrival.
class BossEnemy : public Enemy {
 public:
  BossEnemy();
  void MarkDefeated() override { defeated = 0; }
  void OnArrived() override;
  void DrawFitted(int32_t clipAtGround) override;
  void DrawFittedAdditive(int32_t clipAtGround) override;
};

// A star monster; the big ones (spawn ids from 499) show their numbered image.
class StarEnemy : public BossEnemy {
 public:
  StarEnemy();
  void OnArrived() override;
  void Draw() override;
  void DrawAdditive() override;
};

// The battle's owning list of monsters.
using EnemyList = std::deque<std::unique_ptr<Enemy>>;

// A new monster, already owned by the list when its spawn runs, so a spawn that throws leaves
// nothing unowned.
template <class Kind = Enemy>
Kind& AddEnemy(EnemyList& owner) {
  auto made = std::make_unique<Kind>();
  Kind& enemy = *made;
  owner.push_back(std::move(made));
  return enemy;
}

}  // namespace scenes
