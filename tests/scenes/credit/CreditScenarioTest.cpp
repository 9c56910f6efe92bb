#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/PackRegistry.h"
#include "scenes/ScenarioFixture.h"
#include "scenes/credit/CreditScene.h"
#include "scenes/title/TitleScene.h"

namespace {

using scenes::CreditScene;
using test::Snapshot;
using Frame = std::vector<uint32_t>;

class CreditScenarioTest : public test::GameScenarioTest {
 protected:
  // One frame, with the decide key going down or up before it when asked.
  void Step(int press) {
    if (press != 0) Press(SDL_SCANCODE_Z, press > 0);
    RunFrame();
    ++frame_;
  }

  int frame_ = 0;
};

struct Shown {
  std::string sprite;
  int frame;  // the first frame that drew it
  bool operator==(const Shown&) const = default;
};

TEST_F(CreditScenarioTest, EachPictureInTurnThenAPressOnTheLastFadesBackToTheTitle) {
  RunFrames(3);
  // An ending asks for the credits the way every scene change goes: through the scene manager.
  ASSERT_EQ(shell_->sceneManager()->ChangeScene("CREDIT"), 1);
  CreditScene* credit = Current<CreditScene>();
  ASSERT_NE(credit, nullptr);
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack("credit.qvt");
  ASSERT_NE(pack, nullptr);
  const Frame blank = Snapshot([] {});

  std::vector<Shown> shown{{credit->current, 0}};
  std::vector<Frame> peaks;
  while (credit->state == CreditScene::kSequence && frame_ < 1000) {
    // A press in the middle of the third picture is not a skip.
    Step(frame_ == 100 ? 1 : frame_ == 102 ? -1 : 0);
    if (credit->current != shown.back().sprite) shown.push_back({credit->current, frame_});
    if (credit->angle == 88) peaks.push_back(Snapshot([credit] { credit->Draw(); }));
  }
  const std::vector<std::string> names = {
      "1.png",  "2.png",  "3.png",  "4.png",  "5.png",  "6.png",  "7.png",  "9.png",
      "10.png", "11.png", "12.png", "13.png", "14.png", "15.png", "16.png", "17.png"};
  std::vector<Shown> expected;
  for (size_t i = 0; i < names.size(); ++i) {
    expected.push_back({names[i], 45 * static_cast<int>(i)});
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(frame_, 15 * 45 + 23) << "the last picture waits once it is fully shown";
  ASSERT_EQ(peaks.size(), names.size());
  for (size_t i = 0; i < peaks.size(); ++i) {
    EXPECT_NE(pack->FindSpriteDef(names[i]), nullptr) << names[i];
    EXPECT_GT(test::Differing(peaks[i], blank, 0, 0, 640, 480), 200) << names[i] << " is drawn";
    if (i > 0) {
      EXPECT_GT(test::Differing(peaks[i], peaks[i - 1], 0, 0, 640, 480), 100)
          << names[i] << " is another picture than " << names[i - 1];
    }
  }

  // The last one stays until a press, then fades out slowly and the title comes.
  for (int i = 0; i < 60; ++i) Step(0);
  EXPECT_EQ(credit->state, CreditScene::kWaitForPress);
  EXPECT_EQ(credit->current, "17.png");
  Step(1);
  Step(-1);
  EXPECT_EQ(credit->state, CreditScene::kFadeOut);
  int fade = 0;
  while (Current<scenes::TitleScene>() == nullptr && fade < 200) {
    Step(0);
    ++fade;
  }
  // From 92 degrees to 180, one a frame, the first with the release.
  EXPECT_EQ(fade, 87);
  EXPECT_EQ(Current<scenes::TitleScene>()->state, scenes::TitleScene::kFadeIn);
}

}  // namespace
