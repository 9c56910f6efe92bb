/*
 * Sets a monster up for battle and plays its entrance. A spawn first reads every row it needs from
 * the monster database, so a missing monster throws before the enemy changes; ApplySpawn then
 * copies the rows, resets position and label, builds both image names and reads the image box, and
 * StartEntrance queues a straight move from a start chosen by the entrance style, with its effect.
 * UpdateEntrance, called once a frame, counts the delay down and then runs that move until it
 * ends. Coordinates, delays and image sides are clamped so the arithmetic cannot overflow or go
 * NaN.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterKnowledge.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/EntranceEffects.h"
#include "platform/Sjis.h"
#include "scenes/actors/Enemy.h"

namespace scenes {
namespace {

constexpr float kCoordinateLimit = 65536.0f;
// Far more frames than any entrance waits, and small enough that no delay sum overflows.
constexpr int32_t kDelayLimit = 1 << 24;
// Speed of the star spawns' vertical slides and of the standing and descending entrances.
constexpr float kEffectSpeed = 12.0f;
// The slides take about this many frames.
constexpr int32_t kSlideFrames = 21;
constexpr size_t kReplacedCharacters = 3;

int32_t ClampSide(int value) {
  return std::clamp(value, -MonsterImageBox::kLimit, MonsterImageBox::kLimit);
}

// Delays past the limit on either side are pulled back to it.
int32_t ClampDelay(int64_t frames) {
  return static_cast<int32_t>(std::clamp<int64_t>(frames, -kDelayLimit, kDelayLimit));
}

void AddEffect(std::unique_ptr<interface::Effect> effect) {
  interface::EffectManager::Instance()->Add(std::move(effect));
}

// The byte length of the first count characters of a CP932 text, never past its end.
size_t CharacterBytes(const std::string& text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count && at < text.size(); ++n) {
    // A CP932 lead byte starts a two-byte character; a lead byte as the last byte steps past the
    // end, which the min below undoes.
    at += platform::IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  }
  return std::min(at, text.size());
}

// The overlay of the three entrances that stand in place.
const std::string& FlashImage(EntranceStyle style) {
  // The blue lightning entrance takes the default image.
  switch (style) {
    case EntranceStyle::WithFire:
      return SJIS("炎と共に登場.png");
    case EntranceStyle::WithThunder:
      return SJIS("雷と共に登場.png");
    default:
      return SJIS("青い稲妻.png");
  }
}

}  // namespace

struct Enemy::Monster {
  data::MonsterRecord record;
  data::AttackPattern pattern;
  data::MagicAffinity affinity;
  data::DefenceRates defence;
};

float ClampCoordinate(float value) {
  // NaN is checked first since clamping does not remove it; infinities clamp to the limit.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

MonsterImageBox FindMonsterImage(const std::string& spriteName) {
  MonsterImageBox box;
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kMonsterPack);
  const engine::SpriteDef* def = pack ? pack->FindSpriteDef(spriteName) : nullptr;
  // No pack or no such sprite leaves every field zero.
  if (!def) return box;
  box.left = ClampSide(def->left);
  box.top = ClampSide(def->top);
  box.right = ClampSide(def->right);
  box.bottom = ClampSide(def->bottom);
  const auto limit = static_cast<float>(MonsterImageBox::kLimit);
  box.width = std::isnan(def->width) ? 0.0f : std::clamp(def->width, -limit, limit);
  return box;
}

std::string NumberedImageName(const data::MonsterRecord& record) {
  // Widened so the addition cannot overflow. A record number of 265 gives 500, followed by the
  // image name after its first three characters.
  const int64_t number = int64_t{record.number} + Enemy::kBigStarOffset;
  const size_t skipped = CharacterBytes(record.image, kReplacedCharacters);
  return std::to_string(number) + record.image.substr(skipped) + ".png";
}

std::unique_ptr<MoveAction> EntranceMove(const engine::Vec2& start, const engine::Vec2& end,
                                         float speed, const std::string& sound) {
  const float distance = std::hypot(end.x - start.x, end.y - start.y);
  if (!std::isfinite(speed) || !std::isfinite(distance)) return nullptr;
  auto move = sound.empty() ? std::make_unique<MoveAction>() : std::make_unique<MoveAction>(sound);
  move->SetPath(&start, &end, speed);
  return move;
}

Enemy::Monster Enemy::LookUpMonster(int32_t index) {
  const data::MonsterDatabase& monsters = *data::MonsterDatabase::Instance();
  Monster found;
  // The pattern, affinity and defence rows are looked up from the unscaled copy; scaling runs
  // after them.
  monsters.CopyRecord(found.record, index);
  found.pattern = monsters.PatternOf(found.record);
  found.affinity = monsters.AffinityOf(found.record);
  found.defence = monsters.DefenceOf(found.record);
  data::ScaleMonsterRecord(found.record);
  return found;
}

void Enemy::Spawn(int32_t index, float x, float y, EntranceStyle style, int32_t delay,
                  int32_t registerInBook, int32_t extraDelay) {
  // The look-up comes before any member is written, so a throw leaves the enemy unchanged.
  const Monster monster = LookUpMonster(index);
  spawnId = index;
  actionKind = data::ActionKind::None;
  if (registerInBook != 0)
    data::GameData::Instance()->AddMonsterKnowledge(index, data::knowledge::kMet);
  const int32_t entranceDelayFrames = ClampDelay(delay);
  // Both parts are clamped before adding in 64 bits: a delay of 10 with extraDelay 5 gives 15,
  // which only the from-above effect waits for.
  const int32_t aboveDelay = ClampDelay(int64_t{entranceDelayFrames} + ClampDelay(extraDelay));
  ApplySpawn(monster, x, y, style, entranceDelayFrames, aboveDelay, false);
}

void Enemy::SpawnStar(int32_t id, float x, float y, EntranceStyle style, int32_t delay) {
  // Big star ids map back to a record: id 500 reads record 265, while spawnId keeps 500 so the
  // numbered image is chosen.
  const int32_t index = id >= kBigStarIds ? id - kBigStarOffset : id;
  const Monster monster = LookUpMonster(index);
  spawnId = id;
  actionKind = data::ActionKind::None;
  data::GameData::Instance()->AddMonsterKnowledge(index, data::knowledge::kMet);
  const int32_t entranceDelayFrames = ClampDelay(delay);
  // Star spawns use one delay for every effect and the fixed vertical speed.
  ApplySpawn(monster, x, y, style, entranceDelayFrames, entranceDelayFrames, true);
}

void Enemy::ApplySpawn(const Monster& monster, float x, float y, EntranceStyle style, int32_t delay,
                       int32_t aboveDelay, bool starSpeeds) {
  // Clearing first drops any action left from an earlier spawn, so the new entrance is the front
  // action.
  ClearActions();
  entranceStyle = style;
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  position = {x, y};
  entranceDelay = delay;
  record = monster.record;
  SetNameLabel(record.name);
  patternWeights = monster.pattern.weights;
  fireAffinity = monster.affinity.fire;
  iceAffinity = monster.affinity.ice;
  thunderAffinity = monster.affinity.thunder;
  physicalDefence = monster.defence.physical;
  magicResistance = monster.defence.magic;
  // Built once here, so no frame builds a name.
  imageName_ = record.image + ".png";
  numberedImageName_ = NumberedImageName(record);
  if (engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kMonsterPack)) {
    pack->PreloadSprite(imageName_);
  }
  // Read after the name is built and before StartEntrance, which sizes every start point from this
  // box.
  imageBox_ = FindMonsterImage(imageName_);
  StartEntrance(x, y, delay, aboveDelay, starSpeeds);
}

void Enemy::Slide(const engine::Vec2& start, const engine::Vec2& end, float speed,
                  const std::string& sound) {
  std::unique_ptr<MoveAction> move = EntranceMove(start, end, speed, sound);
  // Without a move the monster is put straight at the end, where it counts as arrived.
  position = move ? start : end;
  QueueAction(std::move(move));
}

void Enemy::StartEntrance(float x, float y, int32_t delay, int32_t aboveDelay, bool starSpeeds) {
  const MonsterImageBox& box = imageBox_;
  const int32_t w = box.Width();
  const int32_t h = box.Height();
  const float y0 = y - static_cast<float>(h) / 2.0f;  // the bottom edge rests on y
  const engine::Vec2 place{x, y0};
  // Integer division: a 100-pixel side gives 100 / 21 = 4 pixels a frame, and a side under 21
  // gives 0, which the move's step treats as arrived on its first frame.
  const auto slideSpeed = [](int32_t length) { return static_cast<float>(length / kSlideFrames); };
  const float verticalSpeed = starSpeeds ? kEffectSpeed : slideSpeed(h);
  const engine::Vec2 effectPoint{x, y0 + static_cast<float>(h / 2)};
  const engine::Vec2 size{static_cast<float>(w), static_cast<float>(h)};
  switch (entranceStyle) {
    case EntranceStyle::FromLeft: {
      // Starts right + left pixels to the left: for a box from 0 to 100, 100 pixels.
      const engine::Vec2 start{x - static_cast<float>(box.right + box.left), y0};
      Slide(start, place, slideSpeed(w));
      const float s = FittedScale(w);
      const float halfHeight = static_cast<float>(h) * s;
      const engine::RectF area{start.x + s, y0 - halfHeight, x + s, y0 + halfHeight};
      auto effect = std::make_unique<interface::EntranceFromLeftEffect>();
      effect->Setup(SJIS("左から登場.png"), &area, delay);
      AddEffect(std::move(effect));
      break;
    }
    case EntranceStyle::FromAbove: {
      Slide({x, y0 - static_cast<float>(box.bottom + box.top)}, place, verticalSpeed);
      auto effect = std::make_unique<interface::EntranceFromAboveEffect>();
      effect->Setup(SJIS("上から登場.png"), &effectPoint, aboveDelay);
      AddEffect(std::move(effect));
      break;
    }
    case EntranceStyle::FromGround: {
      // Rises from one full image height below its place.
      Slide({x, y0 + static_cast<float>(h)}, place, verticalSpeed);
      auto effect = std::make_unique<interface::EntranceFromGroundEffect>();
      effect->Setup(SJIS("地面から登場.png"), &effectPoint, delay);
      AddEffect(std::move(effect));
      break;
    }
    case EntranceStyle::WithFire:
    case EntranceStyle::WithThunder:
    case EntranceStyle::WithBlueLightning: {
      // These entrances stand still: a move from the place to itself, so there is still an action
      // to finish.
      Slide(place, place, kEffectSpeed);
      std::unique_ptr<interface::EntranceWithFireEffect> effect;
      if (entranceStyle == EntranceStyle::WithFire) {
        effect = std::make_unique<interface::EntranceWithFireEffect>();
      } else {
        effect = std::make_unique<interface::EntranceWithThunderEffect>();
      }
      effect->Setup(FlashImage(entranceStyle), &position, &size, delay);
      AddEffect(std::move(effect));
      break;
    }
    case EntranceStyle::Descending:
      // Starts with the image's top edge at screen y 0.
      Slide({x, static_cast<float>(h) / 2.0f}, place, kEffectSpeed,
            SJIS("スター・ボスが出現するとき"));
      break;
    default:
      break;  // stays at (x, y), nothing queued
  }
}

int Enemy::UpdateEntrance() {
  const int32_t d = entranceDelay;
  // The counter saturates at the int32 minimum instead of wrapping.
  if (d > std::numeric_limits<int32_t>::min()) entranceDelay = d - 1;
  // A delay of 2 returns 0 on two calls and starts the move on the third; the drawing passes show
  // the monster once the second call has brought the delay to 0.
  if (d > 0) return 0;
  if (!RunFrontAction()) return 0;
  // Runs on the frame RunFrontAction reports the entrance move done.
  OnArrived();
  return 1;
}

}  // namespace scenes
