/*
 * Tests the draw queue of the engine's Graphics singleton against a recording device, comparing
 * each frame's command log and captured vertices with expected values. Each test queues quads,
 * triangles or additive quads and then calls Render, which clears the log, renders one frame and
 * returns the log with textures shown by name. The logs expect grouped layers 9 to 4 bound once
 * per texture name in byte order. Ordered layers 3 and 2 draw runs in queue order between "depth
 * off" and "depth on", and keep their items after a frame. ResetFrameQueues is needed between
 * cases so those kept items do not leak into the next one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/FrameTimer.h"
#include "engine/graphics/GraphicsFixture.h"
#include "platform/Clock.h"

namespace {

using Log = std::vector<std::string>;
using engine::DrawItem;
using engine::Vec3;
using test::Quad;

class DrawQueueTest : public test::RecordingGraphicsTest {};

// Only the binds and draws of a log.
Log Binds(const Log& log) {
  // Keeps only the entries that start with "tex" or "draw", so depth and blend toggles drop out;
  // rfind with position 0 is a starts-with test.
  Log out;
  for (const std::string& entry : log) {
    if (entry.rfind("tex", 0) == 0 || entry.rfind("draw", 0) == 0) out.push_back(entry);
  }
  return out;
}

// One quad per layer plus triangles on layers 7 and 1 and an additive quad, to fix the whole pass
// order of a frame.
TEST_F(DrawQueueTest, PassOrderIsLayersNineToZeroThenTrianglesThenAdditive) {
  for (int layer = 0; layer < 10; ++layer) {
    Texture("L" + std::to_string(layer));
    graphics->AddQuad(layer, Quad("L" + std::to_string(layer), layer, 0, 0, 0, 8, 8));
  }
  for (int layer : {1, 7}) {
    engine::TriangleItem triangle;
    triangle.textureName = "T" + std::to_string(layer);
    Texture(triangle.textureName);
    graphics->AddTriangle(layer, triangle);
  }
  Texture("A");
  graphics->AddAdditiveQuad(5, Quad("A", 0, 0, 0, 0, 8, 8));

  // A quad logs "draw 2" (two triangles) and a triangle "draw 1". Triangles come after all quad
  // layers, highest layer first, and the additive pass is wrapped in "blend add" and "blend
  // alpha".
  EXPECT_EQ(Render(), (Log{"clear",    "begin",     "layout", "tex L9",    "draw 2",      "tex L8",
                           "draw 2",   "tex L7",    "draw 2", "tex L6",    "draw 2",      "tex L5",
                           "draw 2",   "tex L4",    "draw 2", "depth off", "tex L3",      "draw 2",
                           "depth on", "depth off", "tex L2", "draw 2",    "depth on",    "tex L1",
                           "draw 2",   "tex L0",    "draw 2", "tex T7",    "draw 1",      "tex T1",
                           "draw 1",   "blend add", "tex A",  "draw 2",    "blend alpha", "end",
                           "present"}));

  // Only the ordered layers keep their items until the end of the tick.
  EXPECT_EQ(Render(0),
            (Log{"clear", "begin", "layout", "depth off", "tex L3", "draw 2", "depth on",
                 "depth off", "tex L2", "draw 2", "depth on", "blend add", "blend alpha", "end"}));
  // ResetFrameQueues is what empties the ordered layers; the toggles still appear with nothing
  // drawn between them.
  graphics->ResetFrameQueues();
  EXPECT_EQ(Render(0), (Log{"clear", "begin", "layout", "depth off", "depth on", "depth off",
                            "depth on", "blend add", "blend alpha", "end"}));
}

// On a grouped layer, every name is bound once, names are sorted as unsigned bytes, and the two
// "a" quads share one "draw 4".
TEST_F(DrawQueueTest, GroupedLayerBindsEachNameOnceInByteOrder) {
  // "B" (0x42) < "a" (0x61) < a Shift-JIS name (0x82 ...): bytes compare unsigned.
  const std::string kana = "\x82\xa0.png";
  for (const std::string& name : {std::string("B"), std::string("a"), kana}) Texture(name);
  graphics->AddQuad(5, Quad(kana, 5, 0, 0, 0, 8, 8));
  graphics->AddQuad(5, Quad("a", 5, 1, 0, 0, 8, 8));
  graphics->AddQuad(5, Quad("B", 5, 2, 0, 0, 8, 8));
  graphics->AddQuad(5, Quad("a", 5, 3, 0, 0, 8, 8));
  EXPECT_EQ(Binds(Render()), (Log{"tex B", "draw 2", "tex a", "draw 4", "tex " + kana, "draw 2"}));

  // Items of one name keep their queue order inside the batch.
  const auto draws = device->Draws();
  ASSERT_EQ(draws.size(), 3u);
  // Each quad is six vertices, so vertex 0 and vertex 6 start the first and second "a" quads.
  // Their depths prove order 1 comes before order 3.
  EXPECT_FLOAT_EQ(draws[1]->vertices[0].z, engine::SpriteDepth(5, 1));
  EXPECT_FLOAT_EQ(draws[1]->vertices[6].z, engine::SpriteDepth(5, 3));
}

// Layer 3 queues A, A, B, A, which gives "tex A, draw 4", then "tex B, draw 2", then "tex A, draw
// 2": only neighbouring equal names merge.
TEST_F(DrawQueueTest, OrderedLayersDrawRunsOfEqualNamesInQueueOrder) {
  Texture("A");
  Texture("B");
  for (const char* name : {"A", "A", "B", "A"}) graphics->AddQuad(3, Quad(name, 3, 0, 0, 0, 8, 8));
  for (const char* name : {"A", "B", "B"}) graphics->AddQuad(2, Quad(name, 2, 0, 0, 0, 8, 8));
  // Layers 10 and -1 are outside 0 to 9, and the expected log has no draw for them.
  graphics->AddQuad(10, Quad("A", 0, 0, 0, 0, 8, 8));  // no such layer
  graphics->AddQuad(-1, Quad("A", 0, 0, 0, 0, 8, 8));
  EXPECT_EQ(Render(),
            (Log{"clear",  "begin",  "layout",   "depth off", "tex A",       "draw 4", "tex B",
                 "draw 2", "tex A",  "draw 2",   "depth on",  "depth off",   "tex B",  "draw 4",
                 "tex A",  "draw 2", "depth on", "blend add", "blend alpha", "end",    "present"}));
}

TEST_F(DrawQueueTest, FullBatchIsFlushedWithTheSameTexture) {
  // Room for two quads per batch; five quads of one texture.
  Init(640, 480, 4);
  Texture("A");
  struct Case {
    int layer;
    Log expected;
  };
  const Case cases[] = {
      {5, {"tex A", "draw 4", "draw 4", "draw 2"}},
      // The ordered layers bind again at every flush.
      {3, {"depth off", "tex A", "draw 4", "tex A", "draw 4", "tex A", "draw 2", "depth on"}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) graphics->AddQuad(c.layer, Quad("A", c.layer, i, 0, 0, 8, 8));
    // Both sides go through Binds, so the depth toggles in the expected log for layer 3 take no
    // part in the comparison.
    EXPECT_EQ(Binds(Render()), Binds(c.expected)) << "layer " << c.layer;
    // Without this reset, the layer 3 quads kept after Render would be drawn again in the next
    // case.
    graphics->ResetFrameQueues();
  }
}

TEST_F(DrawQueueTest, NamesFirstSeenInLaterFramesStillDrawInByteOrder) {
  // Each frame meets a name that sorts before every one seen so far.
  const std::vector<std::string> names = {"zz-late", "m-late", "Z-late", "A-late"};
  // Frame n queues names 0 to n. The names are listed in falling byte order, so every frame adds a
  // name that must sort first.
  for (size_t frame = 0; frame < names.size(); ++frame) {
    Texture(names[frame]);
    Log expected;
    for (size_t k = 0; k <= frame; ++k) {
      graphics->AddQuad(6, Quad(names[k], 6, static_cast<int>(k), 0, 0, 8, 8));
    }
    // Counts k down from frame to 0 (the `k-- > 0` form avoids unsigned wrap). For frame 2 the
    // binds are "Z-late", "m-late", "zz-late".
    for (size_t k = frame + 1; k-- > 0;)
      expected.insert(expected.end(), {"tex " + names[k], "draw 2"});
    EXPECT_EQ(Binds(Render()), expected) << "frame " << frame;
    graphics->ResetFrameQueues();
  }
}

TEST_F(DrawQueueTest, IdThatNoNameGaveDrawsNothing) {
  Texture("A");
  for (int layer : {5, 3}) {
    // The same IdQuad is queued once with its real id, and once with an id no name was turned
    // into, on a grouped layer and an ordered layer.
    engine::IdQuad made = engine::ToIdQuad(Quad("A", layer, 0, 0, 0, 8, 8));
    graphics->AddQuad(layer, made);
    made.texture = 0xFFFFFF00u;
    graphics->AddQuad(layer, made);
  }
  // The comma operator runs Render first, then takes the draws. Only the two valid quads (one per
  // layer) reach the device.
  const auto draws = (Render(), device->Draws());
  ASSERT_EQ(draws.size(), 2u);
  for (const auto* draw : draws) EXPECT_EQ(names.at(draw->texture), "A");
}

TEST_F(DrawQueueTest, BatchBiggerThanAnyBeforeIsStillOneDrawOfEveryQuadInOrder) {
  Texture("A");
  // Each frame larger than the last: the batch's storage grows, and what it held is kept.
  for (int quads : {1, 900, 5000, 20000}) {
    for (int i = 0; i < quads; ++i) {
      // From the SpriteDepth cases, depth is layer × 0.1 + order × 0.00001. Order i % 10000
      // therefore stays below layer 6's 0.6. The colour carries i, so each vertex can be traced
      // back to its quad.
      graphics->AddQuad(5, Quad("A", 5, i % 10000, static_cast<float>(i % 640),
                                static_cast<float>(i / 640), 1, 1, 0xFF000000u | i));
    }
    Render();
    const auto draws = device->Draws();
    ASSERT_EQ(draws.size(), 1u) << quads;
    ASSERT_EQ(draws[0]->vertices.size(), static_cast<size_t>(quads) * 6);
    for (int i = 0; i < quads; i += 97) {
      // Vertex 4 is the bottom-right corner. At scale 1 its x is i % 640 + 1 − 0.5, which is the
      // expected i % 640 + 0.5.
      const platform::ScreenVertex& v = draws[0]->vertices[static_cast<size_t>(i) * 6 + 4];
      ASSERT_EQ(v.color, 0xFF000000u | i) << quads << " quad " << i;
      ASSERT_FLOAT_EQ(v.x, static_cast<float>(i % 640) + 0.5f) << quads << " quad " << i;
    }
    graphics->ResetFrameQueues();
  }
}

TEST_F(DrawQueueTest, QuadVerticesAreScaledShiftedAndTakeTheTopLeftDepth) {
  // A 400 × 300 back buffer gives scale 400 / 640 = 0.625.
  Init(400, 300, 65535);
  EXPECT_FLOAT_EQ(graphics->scale, 0.625f);
  Texture("A");
  DrawItem item;
  item.textureName = "A";
  item.corners = {Vec3{0, 0, 0.25f}, Vec3{640, 0, 0.5f}, Vec3{0, 480, 0.75f}, Vec3{640, 480, 1}};
  item.uLeft = 0.1f;
  item.uRight = 0.9f;
  item.vTop = 0.2f;
  item.vBottom = 0.8f;
  item.color = 0x80FF0000;
  // The offset is added after scaling and is not scaled. Top y = 0 × 0.625 + 4 − 0.5 = 3.5, and
  // bottom y = 480 × 0.625 + 4 − 0.5 = 303.5.
  graphics->SetScreenOffset(0, 4);
  graphics->AddQuad(5, item);
  graphics->AddAdditiveQuad(0, item);
  engine::TriangleItem triangle;
  triangle.textureName = "A";
  triangle.vertices = {Vec3{640, 480, 0.3f}, Vec3{0, 480, 0.6f}, Vec3{0, 0, 0.9f}};
  triangle.uv = {1, 1, 0, 1, 0, 0};
  triangle.color = 0xFF00FF00;
  graphics->AddTriangle(1, triangle);
  Render();

  const auto draws = device->Draws();
  ASSERT_EQ(draws.size(), 3u);
  struct Expect {
    float x, y, u, v;
  };
  // (top-left, top-right, bottom-left), (top-right, bottom-right, bottom-left); 640 x 480 lands on
  // the 400 x 300 back buffer's far corner.
  const Expect shaken[6] = {{-0.5f, 3.5f, 0.1f, 0.2f},    {399.5f, 3.5f, 0.9f, 0.2f},
                            {-0.5f, 303.5f, 0.1f, 0.8f},  {399.5f, 3.5f, 0.9f, 0.2f},
                            {399.5f, 303.5f, 0.9f, 0.8f}, {-0.5f, 303.5f, 0.1f, 0.8f}};
  for (int i = 0; i < 6; ++i) {
    const platform::ScreenVertex& v = draws[0]->vertices.at(i);
    EXPECT_FLOAT_EQ(v.x, shaken[i].x) << i;
    EXPECT_FLOAT_EQ(v.y, shaken[i].y) << i;
    // All six vertices take the top-left corner's depth 0.25, although the other corners give 0.5,
    // 0.75 and 1.
    EXPECT_FLOAT_EQ(v.z, 0.25f) << i;
    EXPECT_FLOAT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(v.u, shaken[i].u) << i;
    EXPECT_FLOAT_EQ(v.v, shaken[i].v) << i;
  }
  // The triangle (drawn second) and the additive quad (third) ignore the shake.
  const platform::ScreenVertex* t = draws[1]->vertices.data();
  // Triangle vertex (640, 480) maps to 640 × 0.625 − 0.5 = 399.5 and 480 × 0.625 − 0.5 = 299.5,
  // with no added 4. Its depth 0.3 comes from its first vertex.
  EXPECT_FLOAT_EQ(t[0].x, 399.5f);
  EXPECT_FLOAT_EQ(t[0].y, 299.5f);
  EXPECT_FLOAT_EQ(t[2].y, -0.5f);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t[i].z, 0.3f);
  EXPECT_FLOAT_EQ(t[1].u, 0.0f);
  EXPECT_FLOAT_EQ(t[1].v, 1.0f);
  EXPECT_EQ(t[0].color, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(draws[2]->vertices[0].y, -0.5f);
  EXPECT_FLOAT_EQ(draws[2]->vertices[4].y, 299.5f);

  // Resetting the frame queues also puts the screen offset back to zero.
  graphics->ResetFrameQueues();
  EXPECT_EQ(graphics->screenOffsetX, 0.0f);
  EXPECT_EQ(graphics->screenOffsetY, 0.0f);
}

TEST_F(DrawQueueTest, SpriteDepthGrowsWithLayerAndOrderAndStopsAtZero) {
  struct Case {
    int layer, order;
    float depth;
  };
  // Depth = layer × 0.1 + order × 0.00001, floored at zero but with no upper bound. For example,
  // (−1, 9999) gives −0.00001, which becomes 0. (9, 2147483647) gives 0.9 + 21474.83647.
  const Case cases[] = {
      {0, 0, 0.0f},     {9, 0, 0.9f},      {5, 123, 0.50123f},           {0, -5, 0.0f},
      {-1, 9999, 0.0f}, {1, -20000, 0.0f}, {9, 2147483647, 21475.73647f}};
  for (const Case& c : cases) {
    // The tolerance grows with the depth, because a float cannot hold 21475.73647 to within 1e−6.
    EXPECT_NEAR(engine::SpriteDepth(c.layer, c.order), c.depth, 1e-6 * std::max(1.0f, c.depth))
        << c.layer << ", " << c.order;
  }
}

TEST_F(DrawQueueTest, ScreenFillCoversTheScreenAtDepthZeroWithClampedAlpha) {
  struct Case {
    float alpha;
    uint32_t rgb;
    uint32_t color;
  };
  // Alpha is clamped to 0–1 and scaled by 255 into the top byte: 0.5 gives 127 (0x7F), 1.7 gives
  // 0xFF, −0.3 and NaN give 0. The rgb fills the low 24 bits.
  const Case cases[] = {{0.5f, 0x000000, 0x7F000000},  {1.0f, 0x102030, 0xFF102030},
                        {0.0f, 0x000000, 0x00000000},  {1.7f, 0x000000, 0xFF000000},
                        {-0.3f, 0xFFFFFF, 0x00FFFFFF}, {NAN, 0x000000, 0x00000000}};
  for (const Case& c : cases) {
    // Resetting at the start of each case leaves only this case's fill in the queues.
    graphics->ResetFrameQueues();
    engine::DrawScreenFill(c.alpha, c.rgb);
    // The fill binds no texture and is one quad covering −0.5 to 639.5 and −0.5 to 479.5 at depth
    // 0.
    ASSERT_EQ(Binds(Render()), (Log{"tex none", "draw 2"}));
    const platform::ScreenVertex* v = device->Draws().at(0)->vertices.data();
    EXPECT_EQ(v[0].color, c.color) << c.alpha;
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[4].x, 639.5f);
    EXPECT_FLOAT_EQ(v[4].y, 479.5f);
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
  }
}

TEST_F(DrawQueueTest, FailedBeginSceneDrawsNothingButStillPresents) {
  Texture("A");
  graphics->AddQuad(5, Quad("A", 5, 0, 0, 0, 8, 8));
  device->beginSucceeds = false;
  // When BeginScene fails, nothing between "begin" and "present" is recorded, yet the frame is
  // still presented.
  EXPECT_EQ(Render(), (Log{"clear", "begin", "present"}));
  // Nothing was emptied: the next frame still has the quad.
  device->beginSucceeds = true;
  Log log = Render();
  EXPECT_EQ(std::count(log.begin(), log.end(), "draw 2"), 1);
}

TEST_F(DrawQueueTest, NameWithoutUsableTextureIsNotDrawn) {
  Texture("A");
  // Three bytes are not a decodable image, so creation reports 0 textures made.
  ASSERT_EQ(engine::TextureManager::Instance()->CreateTextureFromMemory("broken.png", {1, 2, 3}),
            0);
  for (int layer : {5, 3}) {
    graphics->AddQuad(layer, Quad("A", layer, 0, 0, 0, 8, 8));
    graphics->AddQuad(layer, Quad("broken.png", layer, 1, 0, 0, 8, 8));
    graphics->AddQuad(layer, Quad("nowhere.png", layer, 2, 0, 0, 8, 8));
  }
  Log log = Render();
  // Only the two quads of "A" are drawn, each with its own texture bound.
  EXPECT_EQ(std::count(log.begin(), log.end(), "tex A"), 2);
  const auto draws = device->Draws();
  ASSERT_EQ(draws.size(), 2u);
  for (const auto* draw : draws) EXPECT_EQ(names.at(draw->texture), "A");
}

TEST_F(DrawQueueTest, CaptureRendersIntoATargetAndKeepsOnlyTheOrderedLayers) {
  // A manual clock at 5000 lets the test check the value the capture gives FrameTimer.
  platform::ManualClock clock(5000);
  platform::SetClock(&clock);
  Texture("A");
  ASSERT_EQ(engine::TextureManager::Instance()->CreateBlankTexture("capture", 640, 480), 1);
  platform::DeviceTexture* target =
      engine::TextureManager::Instance()->Find("capture")->tiles.at(0).texture.get();
  ASSERT_EQ(engine::TextureManager::Instance()->CreateBlankTexture("small", 320, 480), 1);
  platform::DeviceTexture* small =
      engine::TextureManager::Instance()->Find("small")->tiles.at(0).texture.get();

  graphics->AddQuad(5, Quad("A", 5, 0, 0, 0, 8, 8));
  graphics->AddQuad(3, Quad("A", 3, 0, 0, 0, 8, 8));
  // A null target and a target narrower than the screen both fail before anything is recorded.
  EXPECT_EQ(graphics->CaptureFrame(nullptr), engine::kResultFail);
  EXPECT_EQ(graphics->CaptureFrame(small), engine::kResultFail);
  EXPECT_TRUE(device->records.empty());

  clock.Advance(250);
  ASSERT_EQ(graphics->CaptureFrame(target), engine::kResultOk);
  Log log = device->Describe(names);
  // The capture creates a render target, draws into it from a clear, ends the scene, returns to
  // the back buffer and copies, all without presenting.
  EXPECT_EQ(Log(log.begin(), log.begin() + 3), (Log{"create target", "target capture", "clear"}));
  EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"end", "target back buffer", "copy"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "present"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "draw 2"), 2);
  // FrameTimer holds the clock's value at capture time: 5000 + 250.
  EXPECT_EQ(engine::FrameTimer::Instance()->value, 5250u);

  log = Render();
  // The capture emptied layer 5 like a normal frame, and only the ordered layer 3 quad remains.
  EXPECT_EQ(std::count(log.begin(), log.end(), "draw 2"), 1);
  platform::SetClock(nullptr);
}

}  // namespace
