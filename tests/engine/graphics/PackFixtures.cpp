/*
 * Helpers for graphics tests that check what sprite draws produce. SpriteOf forwards to
 * engine::MakeSpriteDef. TextureOf looks a texture up in the TextureManager. RenderQuads renders
 * one frame on the fixture's recording device, empties the frame queues, and rebuilds quads from
 * the recorded draw calls.
 */
#include "engine/graphics/PackFixtures.h"

namespace test {

engine::SpriteDef SpriteOf(const std::string& name, const std::string& texture, int x, int y, int w,
                           int h, float texW, float texH, int left, int top) {
  return engine::MakeSpriteDef(name, texture, x, y, w, h, texW, texH, left, top);
}

const platform::DeviceTexture* TextureOf(const std::string& name) {
  const engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(name);
  // Returns the first tile's texture, or null when there is no entry or the entry isn't usable.
  return entry && entry->usable() ? entry->tiles.front().texture.get() : nullptr;
}

std::vector<QueuedQuad> QueuedQuadTest::RenderQuads() {
  // Clearing first leaves only this frame's calls in the records.
  device->records.clear();
  graphics->RenderFrame(0);
  // Without this reset, the same quads would be rendered again by the next call.
  graphics->ResetFrameQueues();  // as the tick does
  std::vector<QueuedQuad> quads;
  bool additive = false;
  for (const RecordingDevice::Record& record : device->records) {
    // Each quad takes the blend mode set most recently before its draw call.
    if (record.call == RecordingDevice::Call::Blend) additive = record.value != 0;
    if (record.call != RecordingDevice::Call::Draw) continue;
    // Six vertices a quad: (top-left, top-right, bottom-left), (top-right, bottom-right,
    // bottom-left).
    for (size_t at = 0; at + 6 <= record.vertices.size(); at += 6) {
      const platform::ScreenVertex* v = &record.vertices[at];
      QueuedQuad quad;
      quad.texture = record.texture;
      // Vertices 3 and 5 repeat top-right and bottom-left, so the four corners are 0, 1, 2 and 4.
      const platform::ScreenVertex* corners[] = {&v[0], &v[1], &v[2], &v[4]};
      for (size_t i = 0; i < 4; ++i) {
        // Back from the device's pixel convention at scale 1 and no offset.
        quad.corners[i] = {corners[i]->x + 0.5f, corners[i]->y + 0.5f, corners[i]->z};
      }
      quad.uLeft = v[0].u;
      quad.uRight = v[1].u;
      quad.vTop = v[0].v;
      quad.vBottom = v[2].v;
      // Only the first vertex's colour is kept.
      quad.color = v[0].color;
      quad.additive = additive;
      quads.push_back(quad);
    }
  }
  return quads;
}

}  // namespace test
