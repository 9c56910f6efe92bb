/*
 * Checks the quads that the window drawing helpers queue for the nine-piece frame, the pointer,
 * the direction arrows and the digit images. SetUp builds the archive index from the folder beside
 * the game, so the sample texture packs can be loaded. Boxes reads each queued quad back as a
 * texture name plus its first and fourth corners, which the tests treat as top-left and
 * bottom-right. NameOf compares a quad's texture with the first tile of each listed entry, so only
 * the names in its list can be told apart and anything else reads as "?".
 */
#include "interface/windows/WindowDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/windows/Window.h"

namespace {

namespace fs = std::filesystem;

// One queued quad reduced to its texture name and two opposite corners.
struct Box {
  std::string texture;
  float left, top, right, bottom;
};

// The sample window packs drawn on the recording device; quads read back with their texture names.
class WindowDrawingTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }

  std::string NameOf(const platform::DeviceTexture* texture) {
    for (const char* name :
         {"w_frame1.png",   "w_frame2.png",   "w_frame3.png",    "w_frame4.png",
          "w_frame5.png",   "w_frame6.png",   "w_frame7.png",    "w_frame8.png",
          "w_frame9.png",   "cursor.png",     "num0.png",        "num7.png",
          "numq.png",       "cursorup.png",   "cursorright.png", "cursordown.png",
          "cursorleft.png", "number0000.png", "number0003.png",  "number0009.png"}) {
      engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(name);
      // An entry that is not in the packs is skipped; the first tile's texture is the one quads
      // are drawn with.
      if (entry && entry->tiles.at(0).texture.get() == texture) return name;
    }
    return "?";
  }
  std::vector<Box> Boxes() {
    std::vector<Box> boxes;
    for (const test::QueuedQuad& q : RenderQuads()) {
      boxes.push_back(
          {NameOf(q.texture), q.corners[0].x, q.corners[0].y, q.corners[3].x, q.corners[3].y});
    }
    return boxes;
  }
  // The size check is an ASSERT inside a helper, so a mismatch only leaves this helper and the
  // calling test goes on.
  static void ExpectBoxes(const std::vector<Box>& got, const std::vector<Box>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].texture);
      EXPECT_EQ(got[i].texture, want[i].texture);
      EXPECT_FLOAT_EQ(got[i].left, want[i].left);
      EXPECT_FLOAT_EQ(got[i].top, want[i].top);
      EXPECT_FLOAT_EQ(got[i].right, want[i].right);
      EXPECT_FLOAT_EQ(got[i].bottom, want[i].bottom);
    }
  }
};

TEST_F(WindowDrawingTest, FramePiecesGoAroundTheMovedRectangleInKeypadOrder) {
  const engine::Vec2 at{100, 50};
  // The rectangle is moved by at, so its inner area runs from (110, 70) to (210, 110); each corner
  // piece is 16 pixels square outside that area, so the left edge is at 94 = 110 - 16.
  interface::DrawWindowFrame({10, 20, 110, 60}, 3, nullptr, &at);
  // Inner rectangle (110, 70) to (210, 110).
  ExpectBoxes(Boxes(), {{"w_frame7.png", 94, 54, 110, 70},
                        {"w_frame8.png", 110, 54, 210, 70},
                        {"w_frame9.png", 210, 54, 226, 70},
                        {"w_frame4.png", 94, 70, 110, 110},
                        {"w_frame5.png", 110, 70, 210, 110},
                        {"w_frame6.png", 210, 70, 226, 110},
                        {"w_frame1.png", 94, 110, 110, 126},
                        {"w_frame2.png", 110, 110, 210, 126},
                        {"w_frame3.png", 210, 110, 226, 126}});
}

// When a centre is given, the top-left is ignored and the frame keeps its size about the centre,
// so a width of 101 gives left 320 - 50.5 = 269.5 and a height of 41 gives top 240 - 20.5 = 219.5.
TEST_F(WindowDrawingTest, ACentredFrameKeepsItsSizeAndACentreWinsOverATopLeft) {
  const engine::Vec2 centre{320, 240}, topLeft{0, 0};
  interface::DrawWindowFrame({5, 5, 106, 46}, 3, &centre, &topLeft);  // 101 x 41
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 9u);
  EXPECT_EQ(boxes[4].texture, "w_frame5.png");
  EXPECT_FLOAT_EQ(boxes[4].left, 269.5f);
  EXPECT_FLOAT_EQ(boxes[4].right, 370.5f);
  EXPECT_FLOAT_EQ(boxes[4].top, 219.5f);
  EXPECT_FLOAT_EQ(boxes[4].bottom, 260.5f);
}

// With neither anchor nothing is queued; a default rectangle still gets its four 16 x 16 corners
// around the point.
TEST_F(WindowDrawingTest, NoAnchorDrawsNothingAndAnEmptyRectangleOnlyItsCorners) {
  interface::DrawWindowFrame({0, 0, 100, 100}, 3, nullptr, nullptr);
  EXPECT_TRUE(Boxes().empty());
  const engine::Vec2 at{50, 60};
  interface::DrawWindowFrame({}, 3, nullptr, &at);
  // The corners meet at (50, 60); the edges and the background have no area.
  ExpectBoxes(Boxes(), {{"w_frame7.png", 34, 44, 50, 60},
                        {"w_frame8.png", 50, 44, 50, 60},
                        {"w_frame9.png", 50, 44, 66, 60},
                        {"w_frame4.png", 34, 60, 50, 60},
                        {"w_frame5.png", 50, 60, 50, 60},
                        {"w_frame6.png", 50, 60, 66, 60},
                        {"w_frame1.png", 34, 60, 50, 76},
                        {"w_frame2.png", 50, 60, 50, 76},
                        {"w_frame3.png", 50, 60, 66, 76}});
}

TEST_F(WindowDrawingTest, PointerByCentreOrTopLeft) {
  const engine::Vec2 centre{100, 100}, topLeft{20, 30};
  // The 16 x 16 pointer is centred on the centre when there is one (100 - 8 = 92), and otherwise
  // its top-left corner is placed at topLeft; with neither anchor nothing is drawn.
  interface::DrawPointer(&centre, &topLeft);
  interface::DrawPointer(nullptr, &topLeft);
  interface::DrawPointer(nullptr, nullptr);
  ExpectBoxes(Boxes(), {{"cursor.png", 92, 92, 108, 108}, {"cursor.png", 20, 30, 36, 46}});
}

TEST_F(WindowDrawingTest, ArrowsByDirectionAndNothingForOthers) {
  const engine::Vec2 at{200, 100};
  // Directions 0 to 3 draw up, right, down and left, each centred on at; 4, 5 and -1 queue
  // nothing.
  for (int direction : {0, 1, 2, 3, 4, 5, -1}) interface::DrawCursorArrow(direction, &at);
  ExpectBoxes(Boxes(), {{"cursorup.png", 192, 92, 208, 108},
                        {"cursorright.png", 192, 92, 208, 108},
                        {"cursordown.png", 192, 92, 208, 108},
                        {"cursorleft.png", 192, 92, 208, 108}});
}

TEST_F(WindowDrawingTest, BigDigitsStepLeftAndUnknownDigitsShowZero) {
  engine::Vec2 at{300, 200};
  // Each digit is drawn centred on at.x and then at.x moves left by 8, so four digits take 300 to
  // 268; both 10 and -1 draw the zero image.
  for (int digit : {3, 10, -1, 9}) interface::DrawBigDigit(digit, &at);
  EXPECT_FLOAT_EQ(at.x, 268);
  EXPECT_FLOAT_EQ(at.y, 200);
  // Half of a 16 x 24 digit, centred; layer 0 groups by texture, so compare from the right.
  std::vector<Box> boxes = Boxes();
  // Sorting by left in descending order restores the order the digits were drawn in, right to
  // left.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.left > b.left; });
  ExpectBoxes(boxes, {{"number0003.png", 296, 194, 304, 206},
                      {"number0000.png", 288, 194, 296, 206},
                      {"number0000.png", 280, 194, 288, 206},
                      {"number0009.png", 272, 194, 280, 206}});
}

// A Window that does nothing, just enough to call DrawDigit, which belongs to Window.
class DigitWindow : public interface::Window {
 public:
  void Open(const interface::WindowArgument&) override {}
  void Draw() override {}
  int Update() override { return 0; }
};

TEST_F(WindowDrawingTest, SmallDigitsAndAQuestionMarkForAnythingElse) {
  DigitWindow window;
  const engine::Vec2 at{10, 20};
  // 0 and 7 get their own 8 x 12 images with their top-left at at; -1 and 10 both get the question
  // mark.
  for (int digit : {0, 7, -1, 10}) window.DrawDigit(digit, 3, 0, &at);
  ExpectBoxes(Boxes(), {{"num0.png", 10, 20, 18, 32},
                        {"num7.png", 10, 20, 18, 32},
                        {"numq.png", 10, 20, 18, 32},
                        {"numq.png", 10, 20, 18, 32}});
}

}  // namespace
