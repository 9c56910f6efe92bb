/*
 * Drives a CreditScene directly, not through the scene manager: a manual clock starting at 1000
 * and moved 33 ms a frame, the real input device reading a scripted source, and a recording
 * graphics device whose queued quads show what Draw produced. SetUp builds the archive index from
 * the game executable's folder before the scene is entered, and TearDown leaves the scene before
 * ending services and unsetting the clock. The tests follow the pictures in turn, the wait on the
 * last one, the fade out and the alpha of a drawn picture.
 */
#include "scenes/credit/CreditScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "platform/Clock.h"

namespace {

// Raw codes handed to InputScript::Key; the down arrow shows that a direction ends the wait as
// well.
constexpr uint8_t kZ = 44;
constexpr uint8_t kDownArrow = 208;

class CreditSceneTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    platform::SetClock(&clock_);
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    ASSERT_EQ(engine::InputDevice::Instance()->Init(
                  nullptr, std::make_unique<test::ScriptedSource>(&input_)),
              1);
    scene_.Enter();
  }
  void TearDown() override {
    scene_.Leave();
    services_.End();
    platform::SetClock(nullptr);
    QueuedQuadTest::TearDown();
  }
  // One frame: input polled, then the scene's update.
  int Frame() {
    // The clock moves before the poll, so each update sees the next 33 ms.
    clock_.Advance(33);
    engine::InputDevice::Instance()->Poll();
    return scene_.Update();
  }
  void PastTheSequence() {
    // Bounded at 2000 frames, so a scene stuck in its sequence fails here instead of looping for
    // ever.
    for (int frames = 0; scene_.state == scenes::CreditScene::kSequence; ++frames) {
      ASSERT_LT(frames, 2000) << "the pictures never ended";
      Frame();
    }
  }

  platform::ManualClock clock_{1000};
  test::InputScript input_;
  scenes::CreditScene scene_;
};

TEST_F(CreditSceneTest, ShowsSixteenPicturesThenWaitsOnTheLast) {
  EXPECT_EQ(scene_.nextSceneName, "TITLE");
  std::vector<std::string> shown{scene_.current};
  int updates = 0;
  while (scene_.state == scenes::CreditScene::kSequence && updates < 2000) {
    ASSERT_EQ(Frame(), 0);
    ++updates;
    if (scene_.current != shown.back()) shown.push_back(scene_.current);
  }
  const std::vector<std::string> expected = {
      "1.png",  "2.png",  "3.png",  "4.png",  "5.png",  "6.png",  "7.png",  "9.png",
      "10.png", "11.png", "12.png", "13.png", "14.png", "15.png", "16.png", "17.png"};
  EXPECT_EQ(shown, expected);
  // 45 updates for each of the first fifteen, 23 to show the last one fully.
  EXPECT_EQ(updates, 15 * 45 + 23);
  EXPECT_EQ(scene_.angle, 92);
  EXPECT_EQ(scene_.state, scenes::CreditScene::kWaitForPress);
}

TEST_F(CreditSceneTest, APressDuringTheSequenceIsNotRemembered) {
  for (int i = 0; i < 100; ++i) {
    // Down on the eleventh frame only and released on the next, all while the first pictures are
    // still showing.
    input_.Key(kZ, i == 10);
    Frame();
  }
  PastTheSequence();
  // Thirty updates with no new key: the press from the sequence must not end the wait.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(scene_.state, scenes::CreditScene::kWaitForPress);
}

// Any new press ends the wait, a direction too; the fade out then takes 88 updates to 180°.
TEST_F(CreditSceneTest, AnyPressFadesTheLastPictureOutToTheTitle) {
  PastTheSequence();
  input_.Key(kDownArrow, true);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(scene_.state, scenes::CreditScene::kFadeOut);
  input_.Key(kDownArrow, false);
  // Starts at 1 because the update with the press already counts; from 92 to 180 that makes 88.
  int updates = 1;
  while (Frame() == 0) ASSERT_LT(++updates, 1000);
  EXPECT_EQ(updates, 88);
  EXPECT_EQ(scene_.angle, 180);
}

TEST_F(CreditSceneTest, DrawsThePictureCentredWithTheSineOfItsAngle) {
  for (int i = 0; i < 30; ++i) Frame();  // angle 120 on the first picture
  ASSERT_EQ(scene_.angle, 120);
  scene_.Draw();
  const std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  const test::QueuedQuad& quad = quads[0];
  EXPECT_FLOAT_EQ((quad.corners[0].x + quad.corners[3].x) / 2, 320.0f);
  EXPECT_FLOAT_EQ((quad.corners[0].y + quad.corners[3].y) / 2, 240.0f);
  EXPECT_FLOAT_EQ(quad.corners[0].z, engine::SpriteDepth(1, 0));
  // sin(120°) ≈ 0.866, × 255 ≈ 220.8, cut to 220; the top byte of the colour is compared within 1.
  const uint32_t alpha = static_cast<uint32_t>(std::sin(120 * 0.017453292f) * 255.0f);
  EXPECT_NEAR(static_cast<double>(quad.color >> 24), alpha, 1.0);
}

}  // namespace
