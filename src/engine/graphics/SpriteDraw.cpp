// The sprite draws of TexturePack: each builds one quad from a sprite's definition.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TexturePack.h"

namespace engine {
namespace {

// Only the colour part; SpriteColour gets the alpha separately.
constexpr uint32_t kWhite = 0xFFFFFF;

float SpriteWidth(const SpriteDef& def) {
  // Taken in 64 bits so extreme edges cannot overflow int: left -8 and right 8 give 16.
  return static_cast<float>(int64_t{def.right} - def.left);
}
float SpriteHeight(const SpriteDef& def) {
  return static_cast<float>(int64_t{def.bottom} - def.top);
}

void SetRect(IdQuad& item, float left, float top, float right, float bottom, float z) {
  // Corners go top-left, top-right, bottom-left, bottom-right, the same order ExQuad builds its
  // corners in.
  item.corners = {Vec3{left, top, z}, Vec3{right, top, z}, Vec3{left, bottom, z},
                  Vec3{right, bottom, z}};
}

void SetSpriteUv(IdQuad& item, const SpriteDef& def, int mirror) {
  // Mirroring swaps the two u edges, so the image flips horizontally within the same rectangle.
  item.uLeft = mirror ? def.uRight : def.uLeft;
  item.uRight = mirror ? def.uLeft : def.uRight;
  item.vTop = def.vTop;
  item.vBottom = def.vBottom;
}

IdQuad ItemFor(const SpriteDef& def, uint32_t colour) {
  IdQuad item;
  item.texture = def.textureId;
  item.color = colour;
  return item;
}

bool HasTextureSize(const SpriteDef& def) {
  // The region draws divide by both sizes, so they need this check; draws that only reuse the
  // stored uv do not.
  return def.textureWidth != 0 && def.textureHeight != 0;
}

// Bad data or arguments must not put infinities or NaN on the device.
bool IsFinite(const IdQuad& item) {
  for (const Vec3& c : item.corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return false;
  }
  return std::isfinite(item.uLeft) && std::isfinite(item.uRight) && std::isfinite(item.vTop) &&
         std::isfinite(item.vBottom);
}

}  // namespace

const SpriteDef* TexturePack::Prepare(std::string_view name) {
  const SpriteDef* def = FindSpriteDef(name);
  // EnsureTexture is called for the texture name when ensured_ has no entry for the id or holds
  // false there; a marked id skips it on later draws.
  if (def && (def->textureId >= ensured_.size() || !ensured_[def->textureId])) {
    EnsureTexture(def->textureName);
  }
  return def;
}

void TexturePack::Submit(Queue queue, int layer, const IdQuad& item) {
  // A quad with a non-finite corner or uv is dropped whole, without notice.
  if (!IsFinite(item)) return;
  if (queue == Queue::Additive) {
    Graphics::Instance()->AddAdditiveQuad(layer, item);
  } else {
    Graphics::Instance()->AddQuad(layer, item);
  }
}

void TexturePack::ExQuad(const SpriteDef& def, int layer, int order, uint32_t argb,
                         const Vec2* centre, const Vec2* topLeft, const float* scale,
                         const float* angle, int mirror, Queue queue) {
  std::array<Vec2, 4> rel;
  Vec2 anchor;
  // A centre wins when both anchors are given; with neither, nothing is drawn.
  if (centre) {
    anchor = *centre;
    // Centred, the quad spans the sprite's size about the anchor and ignores its left/top offsets;
    // anchored at a top-left point, it uses those offsets as they are.
    const float hw = SpriteWidth(def) / 2, hh = SpriteHeight(def) / 2;
    rel = {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{-hw, hh}, Vec2{hw, hh}};
  } else if (topLeft) {
    anchor = *topLeft;
    const auto l = static_cast<float>(def.left), t = static_cast<float>(def.top);
    const auto r = static_cast<float>(def.right), b = static_cast<float>(def.bottom);
    rel = {Vec2{l, t}, Vec2{r, t}, Vec2{l, b}, Vec2{r, b}};
  } else {
    return;
  }
  if (scale) {
    // Scale is applied before rotation, and both act about the anchor, not the quad's own corner.
    for (Vec2& p : rel) p = {p.x * *scale, p.y * *scale};
  }
  if (angle) {
    // About z with y pointing down: a positive angle turns clockwise on the screen.
    const float c = std::cos(*angle), s = std::sin(*angle);
    // With angle pi/2, a corner at (10, 0) moves to (0, 10), straight below the anchor.
    for (Vec2& p : rel) p = {p.x * c - p.y * s, p.x * s + p.y * c};
  }
  IdQuad item = ItemFor(def, argb);
  const float z = SpriteDepth(layer, order);
  for (size_t i = 0; i < 4; ++i) item.corners[i] = {anchor.x + rel[i].x, anchor.y + rel[i].y, z};
  SetSpriteUv(item, def, mirror);
  Submit(queue, layer, item);
}

void TexturePack::DrawSprite(std::string_view name, int layer, int order, const Vec2* centre,
                             const Vec2* topLeft, float alpha) {
  if (const SpriteDef* def = Prepare(name)) {
    ExQuad(*def, layer, order, SpriteColour(alpha, kWhite), centre, topLeft, nullptr, nullptr, 0,
           Queue::Layer);
  }
}

void TexturePack::DrawSpriteEx(std::string_view name, int layer, int order, uint32_t argb,
                               const Vec2* centre, const Vec2* topLeft, const float* scale,
                               const float* angle) {
  if (const SpriteDef* def = Prepare(name))
    ExQuad(*def, layer, order, argb, centre, topLeft, scale, angle, 0, Queue::Layer);
}

void TexturePack::DrawSpriteRotated(std::string_view name, int layer, int order, const Vec2* centre,
                                    float angle, float alpha) {
  // A null centre returns here, before Prepare, so no texture is asked for.
  if (!centre) return;
  if (const SpriteDef* def = Prepare(name)) {
    ExQuad(*def, layer, order, SpriteColour(alpha, kWhite), centre, nullptr, nullptr, &angle, 0,
           Queue::Layer);
  }
}

void TexturePack::DrawSpriteScaled(std::string_view name, int layer, int order, const Vec2* centre,
                                   float scale, float alpha, uint32_t rgb) {
  // A null centre returns before Prepare, as in DrawSpriteRotated.
  if (!centre) return;
  if (const SpriteDef* def = Prepare(name)) {
    ExQuad(*def, layer, order, SpriteColour(alpha, rgb), centre, nullptr, &scale, nullptr, 0,
           Queue::Layer);
  }
}

void TexturePack::DrawSpriteScaledRotated(std::string_view name, int layer, int order,
                                          const Vec2* centre, float scale, float angle, float alpha,
                                          uint32_t rgb, int mirror) {
  // A null centre returns before Prepare, as in DrawSpriteRotated.
  if (!centre) return;
  if (const SpriteDef* def = Prepare(name)) {
    ExQuad(*def, layer, order, SpriteColour(alpha, rgb), centre, nullptr, &scale, &angle, mirror,
           Queue::Layer);
  }
}

void TexturePack::DrawSpriteRegion(std::string_view name, int layer, int order, const RectF* src,
                                   const RectF* dst, float alpha, int mirror) {
  if (!src || !dst) return;
  const SpriteDef* def = Prepare(name);
  if (!def || !HasTextureSize(*def)) return;
  IdQuad item = ItemFor(*def, SpriteColour(alpha, kWhite));
  SetRect(item, dst->left, dst->top, dst->right, dst->bottom, SpriteDepth(layer, order));
  // src is in pixels relative to the sprite's corner in the texture: srcX 64, src left 8 and right
  // 24 on a 256-wide texture give u from 72/256 = 0.28125 to 88/256 = 0.34375.
  const float left = (static_cast<float>(def->srcX) + src->left) / def->textureWidth;
  const float right = (static_cast<float>(def->srcX) + src->right) / def->textureWidth;
  // Mirroring swaps the edges after they are worked out, as SetSpriteUv does.
  item.uLeft = mirror ? right : left;
  item.uRight = mirror ? left : right;
  item.vTop = (static_cast<float>(def->srcY) + src->top) / def->textureHeight;
  item.vBottom = (static_cast<float>(def->srcY) + src->bottom) / def->textureHeight;
  Submit(Queue::Layer, layer, item);
}

void TexturePack::RegionClipped(std::string_view name, int layer, int order, const float* clipTop,
                                const float* clipBottom, const float* clipLeft,
                                const float* clipRight, const RectF* src, const RectF* dst,
                                float alpha, Queue queue) {
  if (!src || !dst) return;
  RectF shown = *dst;
  if (clipTop) shown.top = std::max(shown.top, *clipTop);
  if (clipBottom) shown.bottom = std::min(shown.bottom, *clipBottom);
  if (clipLeft) shown.left = std::max(shown.left, *clipLeft);
  if (clipRight) shown.right = std::min(shown.right, *clipRight);
  // Written as a negation so a clip that leaves the rectangle empty or inverted, or an edge that
  // is NaN, draws nothing.
  if (!(shown.right > shown.left && shown.bottom > shown.top)) return;
  const SpriteDef* def = Prepare(name);
  if (!def || !HasTextureSize(*def)) return;

  const auto srcX = static_cast<float>(def->srcX), srcY = static_cast<float>(def->srcY);
  IdQuad item = ItemFor(*def, SpriteColour(alpha, kWhite));
  SetRect(item, shown.left, shown.top, shown.right, shown.bottom, SpriteDepth(layer, order));
  // These map the full source onto the clipped rectangle; only a bottom clip changes the texture
  // coordinates, below.
  item.uLeft = (srcX + src->left) / def->textureWidth;
  item.uRight = (srcX + src->right) / def->textureWidth;
  item.vTop = (srcY + src->top) / def->textureHeight;
  item.vBottom = (srcY + src->bottom) / def->textureHeight;
  if (clipBottom) {
    // Cut, not squeezed: the part of the source above the clip, measured from the source's top.
    const float visible = std::min(*clipBottom, dst->bottom) - dst->top;
    const float fraction = visible / (dst->bottom - dst->top);
    item.vBottom = (srcY + src->top + (src->bottom - src->top) * fraction) / def->textureHeight;
  }
  Submit(queue, layer, item);
}

void TexturePack::DrawSpriteRegionClipped(std::string_view name, int layer, int order,
                                          const float* clipTop, const float* clipBottom,
                                          const float* clipLeft, const float* clipRight,
                                          const RectF* src, const RectF* dst, float alpha) {
  RegionClipped(name, layer, order, clipTop, clipBottom, clipLeft, clipRight, src, dst, alpha,
                Queue::Layer);
}

void TexturePack::DrawSpriteRegionClippedAdditive(std::string_view name, int layer, int order,
                                                  const float* clipTop, const float* clipBottom,
                                                  const float* clipLeft, const float* clipRight,
                                                  const RectF* src, const RectF* dst, float alpha) {
  RegionClipped(name, layer, order, clipTop, clipBottom, clipLeft, clipRight, src, dst, alpha,
                Queue::Additive);
}

void TexturePack::DrawSpriteStretched(std::string_view name, const RectF* dst, int layer, int order,
                                      const RectF* frac, float alpha, int mirror) {
  if (!dst) return;
  const SpriteDef* def = Prepare(name);
  if (!def) return;
  IdQuad item = ItemFor(*def, SpriteColour(alpha, kWhite));
  SetRect(item, dst->left, dst->top, dst->right, dst->bottom, SpriteDepth(layer, order));
  SetSpriteUv(item, *def, 0);
  // frac picks part of the sprite's uv span in fractions: left 0.5 and right 1 on u from 0.25 to
  // 0.375 give 0.3125 to 0.375.
  if (frac) {
    const float du = def->uRight - def->uLeft, dv = def->vBottom - def->vTop;
    item.uLeft = def->uLeft + du * frac->left;
    item.uRight = def->uLeft + du * frac->right;
    item.vTop = def->vTop + dv * frac->top;
    item.vBottom = def->vTop + dv * frac->bottom;
  }
  // Swapped after frac so a mirrored part shows the same pixels flipped.
  if (mirror) std::swap(item.uLeft, item.uRight);
  Submit(Queue::Layer, layer, item);
}

void TexturePack::DrawSpriteStretchedArgs(std::string_view name, int layer, int order,
                                          const RectF* dst, float alpha, int mirror) {
  // Only the argument order differs; no frac is given, so the whole sprite is stretched.
  DrawSpriteStretched(name, dst, layer, order, nullptr, alpha, mirror);
}

void TexturePack::DrawSpriteFit(std::string_view name, int layer, int order, const RectF* dst,
                                float alpha, uint32_t rgb) {
  if (!dst) return;
  const SpriteDef* def = Prepare(name);
  if (!def) return;
  const float w = SpriteWidth(*def), h = SpriteHeight(*def);
  float width = dst->right - dst->left, height = dst->bottom - dst->top;
  // The longer side fills dst and the other shrinks to keep the sprite's aspect: a 200x100 sprite
  // in a 300x300 dst draws 300x150 at dst's top-left corner. A square sprite fills dst.
  if (w > h) {
    height *= h / w;
  } else if (h > w) {
    width *= w / h;
  }
  IdQuad item = ItemFor(*def, SpriteColour(alpha, rgb));
  SetRect(item, dst->left, dst->top, dst->left + width, dst->top + height,
          SpriteDepth(layer, order));
  SetSpriteUv(item, *def, 0);
  Submit(Queue::Layer, layer, item);
}

void TexturePack::DrawSpriteAdditive(std::string_view name, int layer, int order,
                                     const Vec2* centre, const Vec2* topLeft, float alpha) {
  if (const SpriteDef* def = Prepare(name)) {
    // Same anchoring as DrawSprite, but the quad goes to Graphics' additive queue instead of its
    // layer queue.
    ExQuad(*def, layer, order, SpriteColour(alpha, kWhite), centre, topLeft, nullptr, nullptr, 0,
           Queue::Additive);
  }
}

}  // namespace engine
