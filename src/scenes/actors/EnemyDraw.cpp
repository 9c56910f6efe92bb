/*
 * Draws a monster in its several passes and breaks it up when it vanishes. Each pass looks the
 * monster pack up anew, draws nothing when it is not loaded, and shows nothing while entranceDelay
 * is above zero. The plain and fitted passes add the shake offset and then draw the front action
 * over the image; the additive passes use the unshaken position and draw no action. Vanishing
 * hands a sound and four shards, or a spin followed by them, to the effect manager.
 */
#include <array>
#include <memory>
#include <vector>

#include "engine/files/TextReader.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextRun.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/effects/TimingEffects.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/actors/Enemy.h"

namespace scenes {
namespace {

constexpr int kImageLayer = 5;
constexpr int kLabelLayer = 3;
constexpr int kLabelSide = 256;
constexpr int kLabelWrap = 512;
constexpr uint32_t kLabelColour = 0xFFFFFF;
constexpr float kScreenBottom = 480.0f;
constexpr float kShardSpeed = 4.0f;

// Null when the pack is not registered; every caller checks before drawing.
engine::TexturePack* MonsterPack() {
  return engine::PackRegistry::Instance()->GetPack(kMonsterPack);
}

// One quarter of a shattered image: where it lands relative to the centre, which part of the
// source it shows, and which way it flies.
struct Quarter {
  engine::RectF fromCentre;  // in half sizes: -1, 0 or 1
  engine::RectF fraction;
  engine::Vec2 direction;
};

// Top left, bottom left, top right, bottom right, each flying off in its own diagonal.
constexpr std::array<Quarter, 4> kQuarters = {{
    {{-1, -1, 0, 0}, {0.0f, 0.0f, 0.5f, 0.5f}, {-1, -1}},
    {{-1, 0, 0, 1}, {0.0f, 0.5f, 0.5f, 1.0f}, {-1, 1}},
    {{0, -1, 1, 0}, {0.5f, 0.0f, 1.0f, 0.5f}, {1, -1}},
    {{0, 0, 1, 1}, {0.5f, 0.5f, 1.0f, 1.0f}, {1, 1}},
}};

// With a 100 by 80 box, hw is 50 and hh 40, so the top-left shard covers (at.x - 50, at.y - 40) to
// at and moves by (-4, -4); an image missing from the pack gives a zero box and four shards of no
// size.
std::vector<std::unique_ptr<interface::Effect>> Shatter(const std::string& image,
                                                        const engine::Vec2& at) {
  const MonsterImageBox box = FindMonsterImage(image);
  const float hw = static_cast<float>(box.Width()) / 2.0f;
  const float hh = static_cast<float>(box.Height()) / 2.0f;
  std::vector<std::unique_ptr<interface::Effect>> quarters;
  for (const Quarter& q : kQuarters) {
    const engine::RectF screen{at.x + q.fromCentre.left * hw, at.y + q.fromCentre.top * hh,
                               at.x + q.fromCentre.right * hw, at.y + q.fromCentre.bottom * hh};
    const engine::Vec2 velocity{q.direction.x * kShardSpeed, q.direction.y * kShardSpeed};
    auto shard = std::make_unique<interface::MoveFadeEffect>();
    shard->Setup(kMonsterPack, image, &screen, &velocity, &q.fraction);
    quarters.push_back(std::move(shard));
  }
  return quarters;
}

// Null for a kind outside the enum, so callers add the sound only when one is made.
std::unique_ptr<interface::Effect> VanishSound(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::SmallFry:
      return std::make_unique<interface::SoundCueEffect>(SJIS("ザコが消える音"));
    case EnemyKind::Star:
    case EnemyKind::Boss:
      return std::make_unique<interface::SoundCueEffect>(SJIS("ボスとスターが消える音"));
  }
  return nullptr;
}

}  // namespace

void Enemy::SetNameLabel(const std::string& name) {
  // The pooled label is taken once and reused across spawns; clearing it keeps an earlier name
  // from showing through.
  if (!nameLabel) nameLabel = interface::TextImagePool::Instance()->Take(kLabelSide, kLabelSide);
  nameLabel->Clear();
  engine::TextRun run;
  run.color = kLabelColour;
  engine::ToCharCodes(name, run.codes);
  // labelExtent goes along with the runs and is what DrawNameLabel later centres on.
  nameLabel->DrawRuns({run}, labelExtent, kLabelWrap);
}

void Enemy::DrawNameLabel() {
  if (!nameLabel) return;
  const engine::IntRect& e = labelExtent;
  // Centred on the monster's x but on the ground line, not on its own y; the integer halving drops
  // odd half pixels.
  const engine::Vec2 topLeft{position.x - static_cast<float>((e.left + e.right) / 2),
                             kGroundLine - static_cast<float>((e.top + e.bottom) / 2)};
  nameLabel->Draw(kLabelLayer, nullptr, &topLeft, 1.0f);
}

void Enemy::DrawShaken(const std::string& image) {
  if (entranceDelay > 0) return;
  // Only this pass and DrawFitted take the shake offset.
  const engine::Vec2 at{position.x + TakeShakeOffset(), position.y};
  if (engine::TexturePack* pack = MonsterPack())
    pack->DrawSprite(image, kImageLayer, 0, &at, nullptr, 1.0f);
  DrawFrontAction();
}

void Enemy::DrawUnshaken(const std::string& image) {
  if (entranceDelay > 0) return;
  if (engine::TexturePack* pack = MonsterPack()) {
    pack->DrawSpriteAdditive(image, kImageLayer, 0, &position, nullptr, 1.0f);
  }
}

void Enemy::Draw() { DrawShaken(imageName_); }

void Enemy::DrawAdditive() { DrawUnshaken(imageName_); }

engine::RectF Enemy::FittedRect(float x) const {
  // Widths up to 160 keep s at 0.5, so the half sizes are the natural ones; a 320-wide image gets
  // 0.25, a half width of 80 and so a 160-pixel picture, its height scaled alike.
  const float s = FittedScale(imageBox_.Width());
  const float halfWidth = static_cast<float>(imageBox_.Width()) * s;
  const float halfHeight = static_cast<float>(imageBox_.Height()) * s;
  return {x - halfWidth, position.y - halfHeight, x + halfWidth, position.y + halfHeight};
}

void Enemy::DrawFittedImage(float x, int32_t clipAtGround, bool additive) {
  engine::TexturePack* pack = MonsterPack();
  if (!pack) return;
  const engine::RectF destination = FittedRect(x);
  const engine::RectF source{static_cast<float>(imageBox_.left), static_cast<float>(imageBox_.top),
                             static_cast<float>(imageBox_.right),
                             static_cast<float>(imageBox_.bottom)};
  // Cut at y 300 when clipAtGround is set, otherwise at the screen bottom of 480.
  const float clip = clipAtGround != 0 ? kGroundLine : kScreenBottom;
  if (additive) {
    pack->DrawSpriteRegionClippedAdditive(imageName_, kImageLayer, 0, nullptr, &clip, nullptr,
                                          nullptr, &source, &destination, 1.0f);
  } else {
    pack->DrawSpriteRegionClipped(imageName_, kImageLayer, 0, nullptr, &clip, nullptr, nullptr,
                                  &source, &destination, 1.0f);
  }
}

void Enemy::DrawFitted(int32_t clipAtGround) {
  if (entranceDelay > 0) return;
  DrawFittedImage(position.x + TakeShakeOffset(), clipAtGround, false);
  DrawFrontAction();
}

void Enemy::DrawFittedAdditive(int32_t clipAtGround) {
  if (entranceDelay > 0) return;
  DrawFittedImage(position.x, clipAtGround, true);
}

const std::string& Enemy::SpawnedImage() const {
  // Big stars draw and shatter as their numbered image.
  return spawnId >= kBigStarIds ? numberedImageName_ : imageName_;
}

void Enemy::Vanish(int32_t flag) {
  interface::EffectManager& effects = *interface::EffectManager::Instance();
  // Flag 0 shatters at once; a flag other than 0 or 1 adds nothing.
  if (flag == 0) {
    if (auto sound = VanishSound(enemyKind)) effects.Add(std::move(sound));
    for (auto& quarter : Shatter(SpawnedImage(), position)) effects.Add(std::move(quarter));
  } else if (flag == 1) {
    // The small star spins into the big one; its shatter waits until every effect has ended.
    auto spin = std::make_unique<interface::SpinEffect>();
    spin->Setup(kMonsterPack, imageName_, numberedImageName_, &position);
    effects.Add(std::move(spin));
    if (auto sound = VanishSound(enemyKind)) effects.Queue(std::move(sound));
    for (auto& quarter : Shatter(numberedImageName_, position)) effects.Queue(std::move(quarter));
  }
}

// Bosses draw at full size and ignore the ground clip.
void BossEnemy::DrawFitted(int32_t /*clipAtGround*/) { Draw(); }

void BossEnemy::DrawFittedAdditive(int32_t /*clipAtGround*/) { DrawAdditive(); }

void StarEnemy::Draw() { DrawShaken(SpawnedImage()); }

void StarEnemy::DrawAdditive() { DrawUnshaken(SpawnedImage()); }

}  // namespace scenes
