#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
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
  // kResultOk, or kResultFail (with the reason in *error) leaving the pack empty.
  int LoadFromMemory(const std::string& name, std::vector<uint8_t> file,
                     std::string* error = nullptr);
  // Replaces the definitions and files with those of body, which the pack keeps.
  bool ParseBody(std::vector<uint8_t> body, std::string* error = nullptr);

  // Null when the pack has no such sprite; never inserts one.
  const SpriteDef* FindSpriteDef(const std::string& spriteName) const;
  // Makes the texture of an embedded file of that name, at most once per name.
  void EnsureTexture(const std::string& textureName);
  void PreloadSprite(const std::string& spriteName);
  // Gives back every texture this pack asked for and frees its bytes; the pack is empty after.
  void ReleaseTextures();

  const std::string& name() const { return name_; }
  const std::map<std::string, SpriteDef>& spriteDefs() const { return spriteDefs_; }
  const std::map<std::string, EmbeddedFile>& embeddedFiles() const { return embeddedFiles_; }
  const std::set<std::string>& createdTextures() const { return createdTextures_; }

  // The sprite draws. Alpha runs from 0 to 1; colours are 0x00RRGGBB unless named argb. A sprite
  // the pack lacks, a missing pointer, a texture size of 0 or a rectangle that leaves nothing to
  // show queue nothing.
  void DrawSprite(const std::string& name, int layer, int order, const Vec2* centre,
                  const Vec2* topLeft, float alpha);
  // Centred on *centre, or placed by its pixel rectangle at *topLeft; then scaled and turned
  // (clockwise on the screen for a positive angle) about that point.
  void DrawSpriteEx(const std::string& name, int layer, int order, uint32_t argb,
                    const Vec2* centre, const Vec2* topLeft, const float* scale,
                    const float* angle);
  void DrawSpriteRotated(const std::string& name, int layer, int order, const Vec2* centre,
                         float angle, float alpha);
  void DrawSpriteScaled(const std::string& name, int layer, int order, const Vec2* centre,
                        float scale, float alpha, uint32_t rgb);
  void DrawSpriteScaledRotated(const std::string& name, int layer, int order, const Vec2* centre,
                               float scale, float angle, float alpha, uint32_t rgb, int mirror);
  // src is in the sprite's own pixels, from its top-left corner in the texture.
  void DrawSpriteRegion(const std::string& name, int layer, int order, const RectF* src,
                        const RectF* dst, float alpha, int mirror);
  // A bottom clip cuts the image at the clip; the other clips move their edges only.
  void DrawSpriteRegionClipped(const std::string& name, int layer, int order, const float* clipTop,
                               const float* clipBottom, const float* clipLeft,
                               const float* clipRight, const RectF* src, const RectF* dst,
                               float alpha);
  // frac picks a part of the sprite (0 to 1 across and down); null for all of it.
  void DrawSpriteStretched(const std::string& name, const RectF* dst, int layer, int order,
                           const RectF* frac, float alpha, int mirror);
  void DrawSpriteStretchedArgs(const std::string& name, int layer, int order, const RectF* dst,
                               float alpha, int mirror);
  // Keeps the sprite's proportions inside a square dst, from its top-left corner.
  void DrawSpriteFit(const std::string& name, int layer, int order, const RectF* dst, float alpha,
                     uint32_t rgb);
  void DrawSpriteAdditive(const std::string& name, int layer, int order, const Vec2* centre,
                          const Vec2* topLeft, float alpha);
  void DrawSpriteRegionClippedAdditive(const std::string& name, int layer, int order,
                                       const float* clipTop, const float* clipBottom,
                                       const float* clipLeft, const float* clipRight,
                                       const RectF* src, const RectF* dst, float alpha);

 private:
  enum class Queue { Layer, Additive };

  void Clear();
  // The sprite's definition with its texture made, or null when there is nothing to draw.
  const SpriteDef* Prepare(const std::string& name);
  void ExQuad(const SpriteDef& def, int layer, int order, uint32_t argb, const Vec2* centre,
              const Vec2* topLeft, const float* scale, const float* angle, int mirror, Queue queue);
  void RegionClipped(const std::string& name, int layer, int order, const float* clipTop,
                     const float* clipBottom, const float* clipLeft, const float* clipRight,
                     const RectF* src, const RectF* dst, float alpha, Queue queue);
  static void Submit(Queue queue, int layer, DrawItem& item);

  std::vector<uint8_t> fileData_;
  std::vector<uint8_t> body_;
  std::string name_;
  std::map<std::string, SpriteDef> spriteDefs_;
  std::set<std::string> createdTextures_;
  std::map<std::string, EmbeddedFile> embeddedFiles_;
};

}  // namespace engine
