/*
 * Times and draws what flies from attacker to target. Setup fixes the endpoints, colour and sound
 * for the action kind. Each Update plays that sound once, then adds a fixed step to progress and
 * reports done at its limit. Draw places quads and sprites from progress. A magic beam is a run of
 * small quads between its tail and head, with random sparks at its ends; a bullet is one rotated
 * sprite.
 */
#include "scenes/actors/BeamActions.h"

#include <algorithm>
#include <cmath>

#include "engine/RandomGenerator.h"
#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"
#include "scenes/actors/ActionSound.h"

namespace scenes {
namespace {

// A beam's progress runs from 0 to 2 in these steps. A bullet's runs from 0 to 1 in kBulletStep
// steps, which takes thirteen updates.
constexpr float kBeamStep = 0.1f;
constexpr float kBulletStep = 0.08f;
constexpr float kSegmentStep = 0.01f;
constexpr int kBeamLayer = 1;
constexpr int kBulletLayer = 5;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kQuarterTurn = 1.5707964f;
// Sparks are at most three-quarters opaque.
constexpr uint32_t kSparkMask = 0xC0FFFFFFu;

// One quad of the beam texture on the beam layer, centred on centre and scaled by width: 8 x 6
// units at width 1, using the whole texture.
void QueueSegment(engine::Vec2 centre, float width, uint32_t colour) {
  engine::DrawItem item;
  item.textureName = "effect2.png";
  const float left = centre.x - 4.0f * width;
  const float right = centre.x + 4.0f * width;
  const float top = centre.y - 3.0f * width;
  const float bottom = centre.y + 3.0f * width;
  item.corners = {
      {{left, top, 0.0f}, {right, top, 0.0f}, {left, bottom, 0.0f}, {right, bottom, 0.0f}}};
  item.uLeft = 0.0f;
  item.uRight = 1.0f;
  item.vTop = 0.0f;
  item.vBottom = 1.0f;
  item.color = colour;
  engine::Graphics::Instance()->AddQuad(kBeamLayer, item);
}

// The rotation is drawn before the scale.
void DrawSpark(engine::TexturePack* pack, const std::string& image, const engine::Vec2* at,
               uint32_t colour) {
  auto* random = engine::RandomGenerator::Instance();
  // A tilt of NextBelow(90) degrees and a scale of NextBelow(100) hundredths, drawn anew each
  // frame, so the spark never holds still.
  const float angle = static_cast<float>(random->NextBelow(90)) * kDegreesToRadians;
  const float scale = static_cast<float>(random->NextBelow(100)) / 100.0f;
  if (pack) pack->DrawSpriteEx(image, kBeamLayer, 0, colour, at, nullptr, &scale, &angle);
}

const std::string& EndSparkImage(int32_t pick) {
  // Picks 1 and 2 choose the other two spark images; any other pick gives the default one.
  if (pick == 1) return SJIS("魔法２.png");
  if (pick == 2) return SJIS("魔法3.png");
  return SJIS("魔法1.png");
}

}  // namespace

void FlightAction::Setup(const engine::Vec2* start, const engine::Vec2* end, data::ActionKind kind,
                         float beamWidth) {
  width = beamWidth;
  // Cleared first, so a kind outside the four stays silent even on a reused action, while its
  // earlier colour is kept.
  soundEvent.clear();
  switch (kind) {
    case data::ActionKind::Gun:
      soundEvent = SJIS("銃での攻撃");
      colour = 0xFFFFFF00u;
      break;
    case data::ActionKind::Fire:
      soundEvent = SJIS("炎魔法");
      colour = 0xFFFF0000u;
      break;
    case data::ActionKind::Ice:
      soundEvent = SJIS("氷魔法");
      colour = 0xFF00FFFFu;
      break;
    case data::ActionKind::Thunder:
      soundEvent = SJIS("雷魔法");
      colour = 0xFFFFFF00u;
      break;
    default:
      break;
  }
  from = *start;
  current = *start;
  to = *end;
}

engine::Vec2 MagicBeamAction::Along(float fraction) const {
  return {from.x + fraction * (to.x - from.x), from.y + fraction * (to.y - from.y)};
}

int MagicBeamAction::Update(engine::Vec2* /*actorPosition*/) {
  PlaySoundOnce(soundEvent);
  progress += kBeamStep;
  // Example: at progress 1.5 the head is clamped to 1 and the tail is 0.5, so the beam covers the
  // second half of the path and shrinks into the target.
  head = std::min(progress, 1.0f);
  tail = std::max(progress - 1.0f, 0.0f);
  return progress >= 2.0f ? 1 : 0;
}

void MagicBeamAction::Draw() {
  const engine::Vec2 t = Along(tail);
  const engine::Vec2 h = Along(head);
  for (float s = 0.0f; s < 1.0f; s += kSegmentStep) {
    QueueSegment({t.x + s * (h.x - t.x), t.y + s * (h.y - t.y)}, width, colour);
  }
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack("effects.qvt");
  // For example, red 0xFFFF0000 becomes 0xC0FF0000 for its sparks.
  const uint32_t sparkColour = colour & kSparkMask;
  // There is a spark at the caster only while the tail is still within a tenth of the path of it.
  if (tail < 0.1f) DrawSpark(pack, SJIS("魔法1.png"), &from, sparkColour);
  // Once the head has reached the target, three random sparks are drawn there every frame until
  // the beam ends.
  if (head >= 1.0f) {
    for (int i = 0; i < 3; ++i) {
      auto* random = engine::RandomGenerator::Instance();
      const float angle = static_cast<float>(random->NextBelow(90)) * kDegreesToRadians;
      const float scale = static_cast<float>(random->NextBelow(100)) / 100.0f;
      const std::string& image = EndSparkImage(random->NextBelow(3));
      if (pack) pack->DrawSpriteEx(image, kBeamLayer, 0, sparkColour, &to, nullptr, &scale, &angle);
    }
  }
}

int BulletAction::Update(engine::Vec2* /*actorPosition*/) {
  PlaySoundOnce(soundEvent);
  progress += kBulletStep;
  return progress >= 1.0f ? 1 : 0;
}

void BulletAction::Draw() {
  // current is recomputed here, not in Update, so it follows progress as last stepped.
  current = {from.x + progress * (to.x - from.x), from.y + progress * (to.y - from.y)};
  const float angle = std::atan2(to.y - from.y, to.x - from.x) + kQuarterTurn;
  if (engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack("char.qvt")) {
    pack->DrawSpriteRotated(SJIS("弾丸.png"), kBulletLayer, 0, &current, angle, 1.0f);
  }
}

}  // namespace scenes
