/*
 * Moves the party on the map as a trail of 16 points, with the leader at the front. Step queues
 * four sub-steps of 8 pixels, one 32-pixel cell. Each AdvanceSubStep pushes the next sub-step onto
 * the front of the trail and drops its back, so the trail keeps its length and each follower takes
 * the point ahead of it. Placement refills the trail and empties the queue, and DrawOnMap draws
 * member k at entry 4k.
 */
#include "data/CharacterSheets.h"
#include "data/Roster.h"
#include "scenes/club/Club.h"

namespace scenes {

namespace {

// Member k of the party walks k cells behind the leader.
constexpr size_t kEntriesPerMember = 4;

data::TrailPoint Moved(data::TrailPoint point, int32_t direction) {
  // The facing is set even for a direction outside 1 to 4, which leaves the position unchanged.
  point.facing = static_cast<float>(direction);
  switch (direction) {
    case 1:
      point.y -= Club::kSubStepPixels;
      break;
    case 2:
      point.x += Club::kSubStepPixels;
      break;
    case 3:
      point.y += Club::kSubStepPixels;
      break;
    case 4:
      point.x -= Club::kSubStepPixels;
      break;
    default:
      break;
  }
  return point;
}

}  // namespace

void Club::Fill(data::TrailPoint point, data::TrailPoint step) {
  pendingSteps_.clear();
  trail_.clear();
  for (size_t i = 0; i < kTrailLength; ++i) {
    trail_.push_back(point);
    // Entry i is point plus i steps: PlaceInLine with dx -8 puts member 1, at entry 4, 32 pixels
    // left of the leader.
    point.x += step.x;
    point.y += step.y;
    point.facing += step.facing;
  }
}

void Club::PlaceAt(float x, float y, float facing) {
  visible = 1;
  Fill({x, y, facing}, {});
}

void Club::PlaceInLine(float x, float y, float facing, float dx, float dy, float dfacing) {
  visible = 1;
  Fill({x, y, facing}, {dx, dy, dfacing});
}

void Club::ShiftParty(float dx, float dy, float dfacing) {
  if (trail_.empty()) {
    pendingSteps_.clear();
    return;
  }
  const data::TrailPoint leader = trail_.front();
  // The whole party gathers on the leader's shifted point, and any line spacing is lost.
  Fill({leader.x + dx, leader.y + dy, leader.facing + dfacing}, {});
}

void Club::Step(int32_t direction) {
  if (!pendingSteps_.empty() || trail_.empty()) return;
  data::TrailPoint point = trail_.front();
  for (int i = 0; i < kSubStepsPerCell; ++i) {
    point = Moved(point, direction);
    pendingSteps_.push_back(point);
  }
}

int32_t Club::AdvanceSubStep() {
  if (pendingSteps_.empty()) return -1;
  // The counter grows once per sub-step and gives the walking frame.
  ++walkCounter_;
  if (!trail_.empty()) trail_.pop_back();
  trail_.push_front(pendingSteps_.front());
  pendingSteps_.pop_front();
  return static_cast<int32_t>(pendingSteps_.size());
}

data::TrailPoint Club::LeaderPosition() const {
  return trail_.empty() ? data::TrailPoint{} : trail_.front();
}

void Club::TurnLeader(float facing) {
  if (!trail_.empty()) trail_.front().facing = facing;
}

void Club::DrawOnMap(float scrollX, float scrollY) const {
  if (visible == 0) return;
  const data::Roster::Party& records = data::Roster::Instance()->party();
  // Members are drawn from the last down, so the leader is drawn last; a member whose entry lies
  // past the 16-point trail, the fifth on, is skipped.
  for (size_t k = records.size(); k-- > 0;) {
    const size_t entry = k * kEntriesPerMember;
    if (entry >= trail_.size()) continue;
    const data::TrailPoint& at = trail_[entry];
    // The leader walks while steps are pending, and a follower walks while its point differs from
    // the entry before it.
    const bool moving = entry == 0 ? !pendingSteps_.empty()
                                   : at.x != trail_[entry - 1].x || at.y != trail_[entry - 1].y;
    const float frame = moving ? static_cast<float>(walkCounter_) : 0.0f;
    const data::MemberRecord& record = *records[k];
    data::DrawCharacterSprite(record.graphicId, record.colourVariant, at.x - scrollX,
                              at.y - scrollY, at.facing, frame);
  }
}

}  // namespace scenes
