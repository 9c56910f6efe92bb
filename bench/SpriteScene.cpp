/*
 * Builds a fixed, repeatable sprite frame and two ways to draw it. SpriteScene makes a pack of 24
 * named sprites over six textures, puts blank textures on the device and draws a pseudo-random
 * layout from a fixed seed. Queue hands those sprites to the pack for the engine's renderer.
 * RawFrame takes the same scene and, once, builds the vertices, texture groups and depth settings.
 * Each Draw then uploads and draws them with plain OpenGL calls, so the two paths render the same
 * frame.
 */
#include "SpriteScene.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/VertexBatch.h"
#include "platform/GlDevice.h"

namespace bench {
namespace {

// Each 64-pixel texture holds a 2 x 2 grid of 32-pixel sprites, which is why there are four
// sprites per texture.
constexpr int kTextureSide = 64;
constexpr int kSpriteSide = 32;
constexpr int kSpritesPerTexture = 4;

// Short names and names too long for a string's own buffer, as a game has both.
const std::array<std::string, 6> kTextures = {"chara.png",
                                              "wnd.png",
                                              "monster_attack_effects.png",
                                              "b.png",
                                              "number_digits_big.png",
                                              "effects2_shooting_star.png"};

// The names are kept in one static vector so that the name pointers held by Sprite stay valid for
// the whole process. That gives 6 x 4 = 24 names, such as "wnd.png/3".
const std::vector<std::string>& SpriteNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const std::string& texture : kTextures) {
      for (int k = 0; k < kSpritesPerTexture; ++k) out.push_back(texture + "/" + std::to_string(k));
    }
    return out;
  }();
  return names;
}

void MakeTextures() {
  engine::TextureManager* textures = engine::TextureManager::Instance();
  for (size_t t = 0; t < kTextures.size(); ++t) {
    // A texture that already exists is left as it is, so building several scenes in one run
    // creates each texture only once. A failed creation is skipped.
    if (textures->Find(kTextures[t])) continue;
    if (!textures->CreateBlankTexture(kTextures[t], kTextureSide, kTextureSide)) continue;
    platform::DeviceTexture& texture = *textures->Find(kTextures[t])->tiles.at(0).texture;
    int pitch = 0;
    uint32_t* pixels = texture.Lock(pitch);
    for (int y = 0; y < texture.height(); ++y) {
      for (int x = 0; x < texture.width(); ++x) {
        // Some texels transparent, as sprites have, so the alpha test has work too.
        const bool clear = (x * 7 + y * 3 + static_cast<int>(t)) % 11 == 0;
        // Red is x * 4 and green is y * 4, which both stay below 256 for a 64-pixel side. Blue is
        // t * 40, at most 200. For example, x = 2, y = 1, t = 0 gives 0xFF080400.
        pixels[y * pitch + x] =
            clear ? 0u : 0xFF000000u | static_cast<uint32_t>(x * 4 << 16 | y * 4 << 8 | t * 40);
      }
    }
    texture.Unlock();
  }
}

}  // namespace

SpriteScene::SpriteScene(int count) {
  engine::PackWriter writer;
  for (size_t t = 0; t < kTextures.size(); ++t) {
    for (int k = 0; k < kSpritesPerTexture; ++k) {
      // Sprite k sits at column k % 2 and row k / 2, so k = 3 takes the texel rectangle from (32,
      // 32) to (64, 64).
      writer.AddSprite(engine::MakeSpriteDef(
          SpriteNames()[t * kSpritesPerTexture + k], kTextures[t], k % 2 * kSpriteSide,
          k / 2 * kSpriteSide, kSpriteSide, kSpriteSide, kTextureSide, kTextureSide, 0, 0));
    }
  }
  pack.LoadFromMemory("bench.qvt", writer.Build());
  // Without a graphics device only the pack and the layout are built, so the scene can still be
  // queued.
  if (engine::Graphics::Exists() && engine::Graphics::Instance()->device()) MakeTextures();

  // The fixed seed and generator give the same layout for the same count in every process. This
  // lets the engine and raw runs, made as separate child processes, draw the same frame.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < count; ++i) {
    Sprite s;
    s.layer = static_cast<int>(next(10));
    s.order = i % 10000;
    s.name = &SpriteNames()[next(static_cast<uint32_t>(SpriteNames().size()))];
    // Positions are drawn from [0, 608) and [0, 448), so every 32-pixel sprite lies fully inside a
    // 640 x 480 screen.
    s.topLeft = {static_cast<float>(next(640 - kSpriteSide)),
                 static_cast<float>(next(480 - kSpriteSide))};
    sprites.push_back(s);
  }
  for (const std::string& name : SpriteNames()) pack.PreloadSprite(name);
}

void SpriteScene::Queue() {
  for (const Sprite& s : sprites)
    pack.DrawSprite(*s.name, s.layer, s.order, nullptr, &s.topLeft, 1.0f);
}

// The frame is built once here, and Draw only repeats the upload and the draws.
RawFrame::RawFrame(SpriteScene& scene, platform::GlDevice& gl) : gl_(gl) {
  engine::TextureManager* textures = engine::TextureManager::Instance();
  struct Placed {
    const engine::SpriteDef* def;
    engine::IdQuad quad;
  };
  // Layers are walked from 9 down to 0. Within each layer the vertices are grouped by texture: a
  // new group starts whenever the texture changes.
  for (int layer = 9; layer >= 0; --layer) {
    std::vector<Placed> items;
    for (const SpriteScene::Sprite& s : scene.sprites) {
      if (s.layer != layer) continue;
      const engine::SpriteDef* def = scene.pack.FindSpriteDef(*s.name);
      const float z = engine::SpriteDepth(layer, s.order);
      const float l = s.topLeft.x + def->left, r = s.topLeft.x + def->right;
      const float t = s.topLeft.y + def->top, b = s.topLeft.y + def->bottom;
      engine::IdQuad quad;
      quad.corners = {engine::Vec3{l, t, z}, engine::Vec3{r, t, z}, engine::Vec3{l, b, z},
                      engine::Vec3{r, b, z}};
      quad.uLeft = def->uLeft;
      quad.uRight = def->uRight;
      quad.vTop = def->vTop;
      quad.vBottom = def->vBottom;
      quad.color = 0xFFFFFFFF;
      items.push_back({def, quad});
    }
    // Layer 2 keeps its sprites in reverse order. Layers 2 and 3 are not sorted, and their groups
    // are drawn with the depth test off.
    if (layer == 2) std::reverse(items.begin(), items.end());
    if (layer != 2 && layer != 3) {
      // The sort is stable, so sprites with the same texture keep their order. For example,
      // textures b, chara, b on one layer become b, b, chara, which makes two groups instead of
      // three.
      std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return a.def->textureName < b.def->textureName;
      });
    }
    const std::string* current = nullptr;
    for (const Placed& item : items) {
      if (!current || *current != item.def->textureName) {
        current = &item.def->textureName;
        groups_.push_back({textures->Find(*current)->tiles.at(0).texture.get(),
                           layer != 2 && layer != 3, static_cast<int>(vertices_.size()), 0});
      }
      // Each quad adds kQuadVertices vertices, and the open group's count grows by the same
      // amount.
      vertices_.resize(vertices_.size() + engine::kQuadVertices);
      engine::WriteQuad(vertices_.data() + vertices_.size() - engine::kQuadVertices, item.quad,
                        1.0f, 0.0f, 0.0f);
      groups_.back().count += static_cast<int>(engine::kQuadVertices);
    }
  }

  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The buffer is sized once with no data, and each Draw fills it.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(vertices_.size() * sizeof(platform::ScreenVertex)), nullptr,
               GL_STREAM_DRAW);
  constexpr GLsizei stride = sizeof(platform::ScreenVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(platform::ScreenVertex, x)));
  glEnableVertexAttribArray(1);
  // A size of GL_BGRA reads the four colour bytes in B, G, R, A order, normalised to the range 0
  // to 1.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(platform::ScreenVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(platform::ScreenVertex, u)));
}

RawFrame::~RawFrame() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void RawFrame::Draw() {
  gl_.Clear(0xFF000000, 1.0f);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(vertices_.size() * sizeof(platform::ScreenVertex)),
                  vertices_.data());
  // This assumes the depth test is on when a frame starts. The setting changes only between groups
  // that differ, and the end of Draw turns it back on.
  bool depth = true;
  for (const Group& g : groups_) {
    if (g.depthTest != depth) {
      depth = g.depthTest;
      gl_.SetDepthTest(depth);
    }
    gl_.SetTexture(g.texture);
    glDrawArrays(GL_TRIANGLES, g.first, g.count);
  }
  if (!depth) gl_.SetDepthTest(true);
}

}  // namespace bench
