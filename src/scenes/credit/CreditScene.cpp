/*
 * Shows the credit pictures one at a time with a sine fade. It holds the last picture until any
 * new press, then fades it out slowly and reports the end. The pack is referenced from Enter to
 * Leave.
 */
#include "scenes/credit/CreditScene.h"

#include <cmath>

#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "scenes/SceneNames.h"

namespace scenes {

namespace {

constexpr const char* kPack = "credit.qvt";

}  // namespace

void CreditScene::Enter() {
  engine::PackRegistry::Instance()->AddRef(kPack);
  current = "1.png";
  // There is no 8.png in the sequence.
  queue = {"2.png",  "3.png",  "4.png",  "5.png",  "6.png",  "7.png",  "9.png", "10.png",
           "11.png", "12.png", "13.png", "14.png", "15.png", "16.png", "17.png"};
  nextSceneName = kTitleScene;
  state = kSequence;
  angle = 0;
}

int CreditScene::AdvanceFade() {
  // At four degrees a frame, a queued picture lives 45 frames, from 0 to 180. The last picture
  // stops at 92, the first step past 90, when it is almost fully opaque.
  angle += 4;
  if (!queue.empty()) {
    if (angle >= 180) {
      current = queue.front();
      queue.pop_front();
      angle = 0;
    }
    return 0;
  }
  return angle >= 90 ? 1 : 0;
}

int CreditScene::Update() {
  switch (state) {
    case kSequence:
      if (AdvanceFade()) state = kWaitForPress;
      return 0;
    case kWaitForPress:
      if (engine::InputDevice::Instance()->AnyNewPress()) state = kFadeOut;
      return 0;
    case kFadeOut:
      // At one degree a frame, the fade-out from 92 to 180 takes 88 frames.
      angle += 1;
      if (angle >= 180) {
        angle = 180;
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void CreditScene::Draw() {
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kPack);
  if (pack == nullptr) return;
  const engine::Vec2 centre{320.0f, 240.0f};
  // Converts degrees to radians: 0 and 180 give 0, and 90 gives 1.
  const float alpha = std::sin(static_cast<float>(angle) * 0.017453292f);
  pack->DrawSprite(current, 1, 0, &centre, nullptr, alpha);
}

void CreditScene::Leave() { engine::PackRegistry::Instance()->Release(kPack); }

}  // namespace scenes
