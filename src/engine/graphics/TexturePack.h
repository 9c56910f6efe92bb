#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/Graphics.h"  // kResultOk, kResultFail
#include "engine/graphics/PackFormat.h"

namespace engine {

// One loaded ".qvt" file: named sprite definitions and the images they lie in. Textures are made
// from the embedded images on first use and released with the pack.
class TexturePack {
 public:
  struct EmbeddedFile {
    uint32_t size = 0;
    const uint8_t* data = nullptr;  // inside the body
  };

  TexturePack() = default;
  TexturePack(const TexturePack&) = delete;
  TexturePack& operator=(const TexturePack&) = delete;

  // Reads the pack through the archive index (a loose file first); kResultOk or kResultFail, and
  // the pack is then empty. Failures are described on stderr.
  int Load(const std::string& fileName);
  // kResultOk, or kResultFail (with the reason in *error) leaving the pack empty. The packed file
  // is not kept: the pack holds its unpacked body.
  int LoadFromMemory(const std::string& name, std::span<const uint8_t> file,
                     std::string* error = nullptr);
  // Replaces the definitions and files with those of body, which the pack keeps.
  bool ParseBody(std::vector<uint8_t> body, std::string* error = nullptr);

  // Null when the pack has no such sprite; never inserts one. A name a pack with sprites lacks
  // is noted in MissingSprites.
  const SpriteDef* FindSpriteDef(std::string_view spriteName) const;
  // Every "pack/sprite" asked of a pack with sprites that it lacks, since the last
  // ForgetMissingSprites: what a data set is short of.
  static std::set<std::string> MissingSprites();
  static void ForgetMissingSprites();
  // Makes the texture of an embedded file of that name, at most once per name.
  void EnsureTexture(const std::string& textureName);
  void PreloadSprite(std::string_view spriteName);
  // Gives back every texture this pack asked for and frees its bytes; the pack is empty after.
  void ReleaseTextures();

  const std::string& name() const { return name_; }
  const std::map<std::string, SpriteDef>& spriteDefs() const { return spriteDefs_; }
  const std::map<std::string, EmbeddedFile>& embeddedFiles() const { return embeddedFiles_; }
  const std::set<std::string>& createdTextures() const { return createdTextures_; }

  // The sprite draws. Alpha runs from 0 to 1; colours are 0x00RRGGBB unless named argb. A sprite
  // the pack lacks, a missing pointer, a texture size of 0 or a rectangle that leaves nothing to
  // show queue nothing.
  void DrawSprite(std::string_view name, int layer, int order, const Vec2* centre,
                  const Vec2* topLeft, float alpha);
  // Centred on *centre, or placed by its pixel rectangle at *topLeft; then scaled and turned
  // (clockwise on the screen for a positive angle) about that point.
  void DrawSpriteEx(std::string_view name, int layer, int order, uint32_t argb, const Vec2* centre,
                    const Vec2* topLeft, const float* scale, const float* angle);
  void DrawSpriteRotated(std::string_view name, int layer, int order, const Vec2* centre,
                         float angle, float alpha);
  void DrawSpriteScaled(std::string_view name, int layer, int order, const Vec2* centre,
                        float scale, float alpha, uint32_t rgb);
  void DrawSpriteScaledRotated(std::string_view name, int layer, int order, const Vec2* centre,
                               float scale, float angle, float alpha, uint32_t rgb, int mirror);
  // src is in the sprite's own pixels, from its top-left corner in the texture.
  void DrawSpriteRegion(std::string_view name, int layer, int order, const RectF* src,
                        const RectF* dst, float alpha, int mirror);
  // A bottom clip cuts the image at the clip; the other clips move their edges only.
  void DrawSpriteRegionClipped(std::string_view name, int layer, int order, const float* clipTop,
                               const float* clipBottom, const float* clipLeft,
                               const float* clipRight, const RectF* src, const RectF* dst,
                               float alpha);
  // frac picks a part of the sprite (0 to 1 across and down); null for all of it.
  void DrawSpriteStretched(std::string_view name, const RectF* dst, int layer, int order,
                           const RectF* frac, float alpha, int mirror);
  void DrawSpriteStretchedArgs(std::string_view name, int layer, int order, const RectF* dst,
                               float alpha, int mirror);
  // Keeps the sprite's proportions inside a square dst, from its top-left corner.
  void DrawSpriteFit(std::string_view name, int layer, int order, const RectF* dst, float alpha,
                     uint32_t rgb);
  void DrawSpriteAdditive(std::string_view name, int layer, int order, const Vec2* centre,
                          const Vec2* topLeft, float alpha);
  void DrawSpriteRegionClippedAdditive(std::string_view name, int layer, int order,
                                       const float* clipTop, const float* clipBottom,
                                       const float* clipLeft, const float* clipRight,
                                       const RectF* src, const RectF* dst, float alpha);

 private:
  enum class Queue { Layer, Additive };

  void Clear();
  // The sprite's definition with its texture made, or null when there is nothing to draw.
  const SpriteDef* Prepare(std::string_view name);
  void ExQuad(const SpriteDef& def, int layer, int order, uint32_t argb, const Vec2* centre,
              const Vec2* topLeft, const float* scale, const float* angle, int mirror, Queue queue);
  void RegionClipped(std::string_view name, int layer, int order, const float* clipTop,
                     const float* clipBottom, const float* clipLeft, const float* clipRight,
                     const RectF* src, const RectF* dst, float alpha, Queue queue);
  static void Submit(Queue queue, int layer, const IdQuad& item);

  // Looks names up without making a string of them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  std::vector<uint8_t> body_;
  std::string name_;
  std::map<std::string, SpriteDef> spriteDefs_;
  std::set<std::string> createdTextures_;
  std::map<std::string, EmbeddedFile> embeddedFiles_;
  // The definitions by name, pointing into spriteDefs_.
  std::unordered_map<std::string_view, const SpriteDef*, NameHash, std::equal_to<>> spriteIndex_;
  // Which texture ids EnsureTexture has seen, so a draw tests one bit instead of a name.
  std::vector<bool> ensured_;
};

}  // namespace engine
