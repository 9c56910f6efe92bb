/*
 * Runs the school as a scene. Enter places the party and starts the music. Each walking Update
 * either hands the frame to the top open menu window or runs Walk, which turns and steps the
 * leader, checks the cell events and handles the decide press. A scene-change request seen by
 * Update switches to fading out, and Update returns 1 once the fade is full, after which Draw
 * shows nothing. FindNpcAhead serves both the step check and talking, so a person the leader walks
 * into is also turned by FaceTowards.
 */
#include "scenes/school/SchoolScene.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "data/GameData.h"
#include "data/TrailPoint.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/graphics/DrawItem.h"
#include "engine/input/InputDevice.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/dungeon/DungeonMenus.h"
#include "scenes/field/FieldWindows.h"

namespace scenes {
namespace {

constexpr int kPeople = 5;
constexpr float kStartX = 288;
constexpr float kStartY = 128;
constexpr float kFacingDown = 3;
constexpr float kFadeStep = 0.05f;
constexpr uint32_t kWallColour = 0xFFFFFFFF;
constexpr int32_t kMostProgress = 9;
constexpr float kCell = data::kMapCellSize;

// The direction a pair of held axes asks for: vertical first; 0 for none.
int DirectionOf(int32_t axisX, int32_t axisY) {
  // Negative Y gives 1 and positive Y gives 3; negative X gives 4 and positive X gives 2, the same
  // numbers OneCellAhead reads. So the axes (-1, 1) give 3.
  if (axisY != 0) return axisY < 0 ? 1 : 3;
  if (axisX != 0) return axisX < 0 ? 4 : 2;
  return 0;
}

// The pixel position one whole cell from position in direction.
data::TrailPoint OneCellAhead(const data::TrailPoint& position, int direction) {
  data::TrailPoint ahead = position;
  if (direction == 1) ahead.y -= kCell;
  if (direction == 2) ahead.x += kCell;
  if (direction == 3) ahead.y += kCell;
  if (direction == 4) ahead.x -= kCell;
  return ahead;
}

// Whether the pixel position lies in cell (col, row); truncated toward zero, as the map does.
bool OnCell(const data::TrailPoint& position, float col, float row) {
  // A position 9.5 cells across and 3.2 down truncates to column 9 and row 3, so OnCell(position,
  // 9, 3) holds.
  return std::trunc(position.x / kCell) == col && std::trunc(position.y / kCell) == row;
}

}  // namespace

int32_t TalkProgress(int32_t bossBits) {
  // The cast to unsigned makes bit_width count all 32 bits, so a negative bossBits gives 32 and is
  // capped at 9. A bossBits of 0 gives 1, and 0b101 has length 3 and gives 4.
  const auto length = static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(bossBits)));
  return std::min(1 + length, kMostProgress);
}

SchoolScene::SchoolScene() {
  const data::TrailPoint start{};
  map.Load(SJIS("学校.scm"), &start);
  // Types run from 1 to kPeople, one person each, and FindNpcAhead searches them in this order.
  for (int type = 1; type <= kPeople; ++type) {
    auto person = std::make_unique<SchoolCharacter>();
    person->SetType(type);
    people.push_back(std::move(person));
  }
}

SchoolScene::~SchoolScene() = default;

void SchoolScene::Enter() {
  Club::Instance()->PlaceAt(kStartX, kStartY, kFacingDown);
  state = kWalking;
  engine::ClearSceneChangeRequest();
  data::GameData::Instance()->PlayBgm(SJIS("大学"));
  fadeAlpha = 1;
}

int SchoolScene::Update() {
  const engine::SceneChangeRequest& request = engine::g_sceneChangeRequest;
  // A pending request takes over from any state, even kFinished, and restarts the fade from 0.
  // Clearing it means it is acted on only once.
  if (request.pending) {
    state = kFadingOut;
    fadeAlpha = 0;
    nextSceneName = request.sceneName;
    engine::ClearSceneChangeRequest();
  }
  switch (state) {
    case kWalking: {
      interface::MenuSystem& menus = *interface::MenuSystem::Instance();
      if (menus.AnyOpen()) {
        // The school acts on no window code.
        static_cast<void>(menus.UpdateTopWindow());
        return 0;
      }
      const engine::InputState& held = engine::InputDevice::Instance()->heldState;
      return Walk(held.x, held.y);
    }
    case kFadingOut:
      // Starting from 0, steps of kFadeStep pass 1 after about twenty frames, and the value is
      // clamped to 1 before Update returns 1.
      fadeAlpha += kFadeStep;
      if (fadeAlpha > 1) {
        fadeAlpha = 1;
        state = kFinished;
        return 1;
      }
      return 0;
    case kFinished:
      return 1;
    default:
      return 0;
  }
}

int SchoolScene::Walk(int32_t axisX, int32_t axisY) {
  Club& club = *Club::Instance();
  const data::TrailPoint leader = club.LeaderPosition();
  const int direction = DirectionOf(axisX, axisY);
  // A new step starts only when no steps are queued, so a held direction waits for the step in
  // progress to finish.
  if (club.pendingSteps().empty() && direction != 0) {
    // The leader turns even when the step is refused.
    club.TurnLeader(static_cast<float>(direction));
    if (!FindNpcAhead(leader.x, leader.y, static_cast<float>(direction)) &&
        map.IsWalkable(OneCellAhead(leader, direction))) {
      club.Step(direction);
    }
  }
  // CheckCellEvents runs only on frames where AdvanceSubStep returns 0. A nonzero result, which an
  // override may give, ends the frame with 1 before the decide press is read.
  if (club.AdvanceSubStep() == 0 && CheckCellEvents() != 0) return 1;
  if (engine::InputDevice::Instance()->pressedState.buttons[0]) {
    // The leader's position is read again here because the step above may have moved it. The
    // facing comes from this position, not from the held axes.
    const data::TrailPoint now = club.LeaderPosition();
    if (SchoolCharacter* person = FindNpcAhead(now.x, now.y, now.facing)) {
      // A line missing from the table opens nothing; the person has turned all the same.
      if (const char* text = person->Talk(TalkProgress(data::GameData::Instance()->bossBits))) {
        interface::MenuSystem::Instance()->OpenMessage(text);
      }
    } else {
      // With nobody on the cell ahead, the decide press opens the field command menu with
      // escapeAllowed set to 0.
      FieldWindows::Instance()->OpenCommandMenu(0);
    }
  }
  return 0;
}

SchoolCharacter* SchoolScene::FindNpcAhead(float x, float y, float facing) {
  const MapCell ahead = CellAhead(x, y, facing);
  for (const std::unique_ptr<SchoolCharacter>& person : people) {
    if (!person->StandsOn(ahead)) continue;
    person->FaceTowards(facing);
    return person.get();
  }
  return nullptr;
}

int SchoolScene::CheckCellEvents() {
  Club& club = *Club::Instance();
  const data::TrailPoint leader = club.LeaderPosition();
  if (OnCell(leader, 9, 3)) {
    // Showing the party again is the clubroom's business when it closes.
    ClubroomWindows::Instance()->OpenClubroomMenu();
    club.visible = 0;
  } else if (OnCell(leader, 2, 14) || OnCell(leader, 3, 14)) {
    DungeonMenus::Instance()->OpenDungeonSelectMenu();
  }
  return 0;
}

void SchoolScene::Draw() {
  if (state == kFinished) return;
  if (state == kFadingOut) engine::DrawScreenFill(fadeAlpha, 0x000000);
  map.Draw(0, 0, kWallColour);
  Club::Instance()->DrawOnMap(0, 0);
  for (const std::unique_ptr<SchoolCharacter>& person : people) person->Draw(0, 0);
  interface::MenuSystem::Instance()->DrawWindows();
}

}  // namespace scenes
