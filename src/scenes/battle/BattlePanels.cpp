/*
 * Builds and draws the battle's status strips as text runs: each member's block is seven runs, a
 * name and then an HP and a charge fraction, each fraction being value, slash and maximum. Build
 * fills runs_ block by block through SetMemberRuns, then Render trims runs_ to the blocks written
 * and redraws the content image from them. Draw places both frame and content at TopLeft, which
 * centres the rectangle horizontally and hangs it from the screen's bottom. MemberStatusPanel
 * reuses the same path with a single block at row 0.
 */
#include "scenes/battle/BattlePanels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "engine/text/TextImage.h"
#include "interface/windows/LayoutPage.h"
#include "interface/windows/WindowDrawing.h"
#include "scenes/actors/PartyMember.h"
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

// A number's decimal digits, in a buffer of the caller's.
std::string_view Decimal(int64_t value, std::array<char, 24>& buffer) {
  // Any int64_t needs at most 20 characters, sign included, so 24 bytes always hold it and the
  // error result is not looked at; the view points into buffer and has no terminating zero.
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return {buffer.data(), static_cast<size_t>(end - buffer.data())};
}

// Copies a fixed-size name up to its first zero, or all of it when it has none, and returns the
// end of what was written so two calls chain into one text.
char* CopyUpToZero(const data::MemberRecord::Name& text, char* out) {
  return std::copy(text.begin(), std::find(text.begin(), text.end(), '\0'), out);
}

// Fills three consecutive runs: the value right-aligned to end at x 256, the slash there, and the
// maximum starting 8 pixels further right.
void SetFraction(engine::TextRun* runs, int64_t value, int64_t maximum, float y) {
  std::array<char, 24> digits;
  interface::SetTextRun(runs[0], Decimal(value, digits), kSlashX, y, engine::kRunRightAligned);
  interface::SetTextRun(runs[1], "/", kSlashX, y);
  interface::SetTextRun(runs[2], Decimal(maximum, digits), kMaximumX, y);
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

void PartyStatusPanel::SetMemberRuns(std::vector<engine::TextRun>& runs, size_t first,
                                     const data::MemberRecord& record, float top) {
  // The vector only grows here; a longer one keeps its extra runs until Render trims them.
  if (runs.size() < first + kRunsPerMember) runs.resize(first + kRunsPerMember);
  engine::TextRun* run = &runs[first];
  // Surname and given name joined before decoding, as one text, without a string to hold them.
  std::array<char, 2 * data::MemberRecord::kNameSize> name{};
  // The buffer holds both names at their full size, so the two copies stay inside it even when
  // neither name has a zero.
  char* end = CopyUpToZero(record.surname, name.data());
  end = CopyUpToZero(record.givenName, end);
  interface::SetLiteralRun(run[0], {name.data(), static_cast<size_t>(end - name.data())}, kNameX,
                           top + kNameDown);
  SetFraction(run + 1, std::max<int64_t>(record.hp, 0), std::max<int64_t>(record.maxHp, 0), top);
  SetFraction(run + 4, record.charge, record.maxCharge, top + kChargeDown);
  // The name's line runs between the HP and charge lines: it ends where the wider figure begins.
  const int figures =
      std::max(engine::TextImage::RunWidth(run[1]), engine::TextImage::RunWidth(run[4]));
  // Example: with the wider value run 40 pixels across, the name is cut at 256 - 40 = 216.
  engine::TextImage::CutRun(run[0], static_cast<int>(kSlashX) - figures);
}

void PartyStatusPanel::Build() {
  const Club::PartyList& party = Club::Instance()->party();
  for (size_t i = 0; i < party.size(); ++i) {
    // Block i starts at run 7 * i on row y 30 * i: the third member (i = 2) fills runs 14 to 20 at
    // y 60.
    SetMemberRuns(runs_, i * kRunsPerMember, party[i]->record, kRowPitch * static_cast<float>(i));
  }
  Render(party.size() * kRunsPerMember);
}

void PartyStatusPanel::Render(size_t count) {
  // Only a smaller party frees runs; one the same size keeps every run's storage.
  runs_.resize(count);
  // Without a content image the runs are still kept, ready for the next render.
  if (!content) return;
  content->ClearAll();
  content->DrawRuns(runs_, rect, interface::kPageWrapWidth);
}

engine::Vec2 PartyStatusPanel::TopLeft() const {
  // 64 bits: the halves of two rectangle edges never overflow.
  const int64_t middle = (static_cast<int64_t>(rect.left) + rect.right) / 2;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  // Example: a rectangle 0 to 480 wide and 100 tall with the default offsets gives x 320 - 240 + 0
  // = 80 and y 480 - 100 - 16 = 364.
  return {kScreenCentreX - static_cast<float>(middle) + offsetX,
          kScreenBottom - static_cast<float>(height) + offsetY};
}

void PartyStatusPanel::Draw() {
  const engine::Vec2 at = TopLeft();
  interface::DrawWindowFrame(rect, interface::kWindowLayer, nullptr, &at);
  if (content) content->Draw(interface::kWindowLayer, nullptr, &at, 1.0f);
}

MemberStatusPanel::MemberStatusPanel(PartyMember* shown) : member(shown) {
  // Replaces the base panel's offsetY of -16.
  offsetX = 0.0f;
  offsetY = kMemberPanelOffsetY;
}

void MemberStatusPanel::Open(const interface::WindowArgument& /*argument*/) {
  TakeContent(kImageWidth, kImageHeight);
  Build();
}

void MemberStatusPanel::Build() {
  // Without a member Render(0) empties runs_ and leaves the image cleared.
  if (member) SetMemberRuns(runs_, 0, member->record, 0.0f);
  Render(member ? kRunsPerMember : 0);
}

}  // namespace scenes
