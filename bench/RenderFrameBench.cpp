#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"

namespace {

constexpr int kTextures = 6;
constexpr int kSide = 32;

struct Sprite {
  int layer;
  engine::DrawItem item;
};

// One window and device for every benchmark in the run, on the offscreen driver unless told.
struct Scene {
  std::unique_ptr<platform::Window> window;
  platform::GlDevice* gl = nullptr;

  static Scene& Get() {
    static Scene scene;
    return scene;
  }

 private:
  Scene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = platform::Window::Create("TOLVARINE", 640, 480);
    std::string error;
    auto device = window ? platform::GlDevice::Create(window->handle(), error) : nullptr;
    if (!device) return;
    gl = device.get();
    engine::Graphics::Instance()->InitWithDevice(std::move(device));
    for (int t = 0; t < kTextures; ++t) {
      engine::TextureManager::Instance()->CreateBlankTexture("sprite" + std::to_string(t) + ".png",
                                                             kSide, kSide);
    }
  }
};

// Sprites spread over the ten layers and a handful of textures, placed by a fixed sequence.
std::vector<Sprite> MakeSprites(int count) {
  std::vector<Sprite> sprites;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < count; ++i) {
    const int layer = static_cast<int>(next(10));
    const float x = static_cast<float>(next(640 - kSide));
    const float y = static_cast<float>(next(480 - kSide));
    const float z = engine::SpriteDepth(layer, i % 10000);
    engine::DrawItem item;
    item.textureName = "sprite" + std::to_string(next(kTextures)) + ".png";
    item.corners = {engine::Vec3{x, y, z}, engine::Vec3{x + kSide, y, z},
                    engine::Vec3{x, y + kSide, z}, engine::Vec3{x + kSide, y + kSide, z}};
    item.uRight = item.vBottom = 1.0f;
    item.color = 0xFFFFFFFF;
    sprites.push_back({layer, item});
  }
  return sprites;
}

void BM_RenderFrame(benchmark::State& state) {
  Scene& scene = Scene::Get();
  if (!scene.gl) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  engine::Graphics* graphics = engine::Graphics::Instance();
  const std::vector<Sprite> sprites = MakeSprites(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const Sprite& s : sprites) graphics->AddQuad(s.layer, s.item);
    graphics->RenderFrame(0);
    scene.gl->Finish();
    graphics->ResetFrameQueues();
  }
  state.counters["per_sprite"] = benchmark::Counter(
      static_cast<double>(sprites.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderFrame)->Arg(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The limit: the same vertices, already grouped as the renderer groups them, drawn straight.
void BM_RawDrawSameVertices(benchmark::State& state) {
  Scene& scene = Scene::Get();
  if (!scene.gl) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  const std::vector<Sprite> sprites = MakeSprites(static_cast<int>(state.range(0)));
  struct Group {
    platform::DeviceTexture* texture;
    std::vector<platform::ScreenVertex> vertices;
  };
  std::vector<Group> groups;
  auto textureOf = [](const std::string& name) {
    return engine::TextureManager::Instance()->Find(name)->tiles.at(0).texture.get();
  };
  for (int layer = 9; layer >= 0; --layer) {
    std::multimap<std::string, const engine::DrawItem*> byName;
    std::vector<const engine::DrawItem*> ordered;
    for (const Sprite& s : sprites) {
      if (s.layer != layer) continue;
      if (layer == 3)
        ordered.push_back(&s.item);
      else if (layer == 2)
        ordered.insert(ordered.begin(), &s.item);
      else
        byName.emplace(s.item.textureName, &s.item);
    }
    for (const auto& [name, item] : byName) ordered.push_back(item);
    for (const engine::DrawItem* item : ordered) {
      platform::DeviceTexture* texture = textureOf(item->textureName);
      if (groups.empty() || groups.back().texture != texture) groups.push_back({texture, {}});
      std::vector<platform::ScreenVertex>& v = groups.back().vertices;
      v.resize(v.size() + engine::kQuadVertices);
      engine::WriteQuad(v.data() + v.size() - engine::kQuadVertices, *item, 1.0f, 0.0f, 0.0f);
    }
  }
  platform::GlDevice& gl = *scene.gl;
  for (auto _ : state) {
    gl.Clear(0xFF000000, 1.0f);
    gl.SetScreenVertexLayout();
    for (const Group& g : groups) {
      gl.SetTexture(g.texture);
      gl.DrawTriangleList(g.vertices.data(), static_cast<int>(g.vertices.size() / 3));
    }
    gl.Finish();
  }
  state.counters["per_sprite"] = benchmark::Counter(
      static_cast<double>(sprites.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawDrawSameVertices)->Arg(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
