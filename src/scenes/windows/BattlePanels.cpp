/*
 * Builds the battle status panels as text runs drawn into a content image. PartyStatusPanel gives
 * each party member a row with name, hp and charge, and MemberStatusPanel uses the same row layout
 * for one member. Open takes the content image and then builds it. Draw places the frame and
 * content at TopLeft, which centres the panel across the screen and rests it on the bottom edge,
 * then moves it by the offsets.
 */
#include "scenes/windows/BattlePanels.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "interface/windows/LayoutPage.h"
#include "interface/windows/WindowDrawing.h"
#include "scenes/battle/PartyMember.h"
#include "scenes/club/Club.h"

namespace scenes {

namespace {

constexpr float kPanelX = 320.0f;
constexpr float kPanelY = 352.0f;
constexpr float kScreenCentreX = 320.0f;
constexpr float kScreenBottom = 480.0f;
constexpr float kNameX = 36.0f;
constexpr float kNameDown = 7.0f;
constexpr float kSlashX = 256.0f;
constexpr float kMaximumX = 264.0f;
constexpr float kChargeDown = 14.0f;
constexpr float kMemberPanelOffsetY = -104.0f;

// The value is right-aligned to end at kSlashX, the slash starts there, and the maximum starts at
// kMaximumX. So a value like 45/80 lines up on the slash in every row.
void AppendFraction(std::vector<engine::TextRun>& runs, int64_t value, int64_t maximum, float y) {
  runs.push_back(
      interface::MakeTextRun(std::to_string(value), kSlashX, y, engine::kRunRightAligned));
  runs.push_back(interface::MakeTextRun("/", kSlashX, y));
  runs.push_back(interface::MakeTextRun(std::to_string(maximum), kMaximumX, y));
}

}  // namespace

PartyStatusPanel::PartyStatusPanel() {
  x = kPanelX;
  y = kPanelY;
}

void PartyStatusPanel::Open(const interface::WindowArgument& /*argument*/) {
  TakeContent(kImageWidth, kImageHeight);
  Build();
}

void PartyStatusPanel::AppendMemberRuns(std::vector<engine::TextRun>& runs,
                                        const data::MemberRecord& record, float top) {
  runs.push_back(
      interface::MakeTextRun(record.Surname() + record.GivenName(), kNameX, top + kNameDown));
  // Hp and its maximum never show below 0, while charge is shown exactly as stored.
  AppendFraction(runs, std::max<int64_t>(record.hp, 0), std::max<int64_t>(record.maxHp, 0), top);
  AppendFraction(runs, record.charge, record.maxCharge, top + kChargeDown);
}

void PartyStatusPanel::Build() {
  std::vector<engine::TextRun> runs;
  const Club::PartyList& party = Club::Instance()->party();
  for (size_t i = 0; i < party.size(); ++i) {
    // Row i starts kRowPitch * i down the content image.
    AppendMemberRuns(runs, party[i]->record, kRowPitch * static_cast<float>(i));
  }
  Render(runs);
}

void PartyStatusPanel::Render(const std::vector<engine::TextRun>& runs) {
  // Without a content image, nothing is rendered.
  if (!content) return;
  content->ClearAll();
  content->DrawRuns(runs, rect, interface::kPageWrapWidth);
}

engine::Vec2 PartyStatusPanel::TopLeft() const {
  // 64 bits: the halves of two rectangle edges never overflow.
  const int64_t middle = (static_cast<int64_t>(rect.left) + rect.right) / 2;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  // For a rect from x 0 to 200 that is 100 high, x is 320 - 100 = 220 and y is 480 - 100 = 380,
  // before the offsets are added.
  return {kScreenCentreX - static_cast<float>(middle) + offsetX,
          kScreenBottom - static_cast<float>(height) + offsetY};
}

void PartyStatusPanel::Draw() {
  const engine::Vec2 at = TopLeft();
  interface::DrawWindowFrame(rect, interface::kWindowLayer, nullptr, &at);
  if (content) content->Draw(interface::kWindowLayer, nullptr, &at, 1.0f);
}

MemberStatusPanel::MemberStatusPanel(PartyMember* shown) : member(shown) {
  offsetX = 0.0f;
  // This lifts the panel 104 pixels above the bottom-resting position that TopLeft gives.
  offsetY = kMemberPanelOffsetY;
}

void MemberStatusPanel::Open(const interface::WindowArgument& /*argument*/) {
  TakeContent(kImageWidth, kImageHeight);
  Build();
}

void MemberStatusPanel::Build() {
  std::vector<engine::TextRun> runs;
  // With no member, the content is still cleared, which leaves an empty panel.
  if (member) AppendMemberRuns(runs, member->record, 0.0f);
  Render(runs);
}

}  // namespace scenes
