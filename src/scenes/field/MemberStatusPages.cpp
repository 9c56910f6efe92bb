/*
 * Builds and runs the two status pages for the party member at the club's cursor. Each page's
 * Build clears its content, turns the shown member's record into text runs through MakeRuns and
 * renders them. MakeRuns places a heading, the layout file's labels and the values formatted here
 * at the layout's entries. On both pages, left and right step the shared club cursor and rebuild.
 * Page 2 also notifies the window below it, so page 1 follows the same member. Percentages go
 * through a 128-bit helper so that sums of counts can't overflow.
 */
#include "scenes/field/MemberStatusPages.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/Roster.h"
#include "engine/input/InputDevice.h"
#include "engine/text/TextImage.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/field/FieldWindows.h"

namespace scenes {

namespace {

// Wide enough for a sum of several int64 counts, and for any int64 part multiplied by 100.
__extension__ using Wide = __int128;

constexpr float kHeadingX = 18.0f;
constexpr float kHeadingY = 0.0f;
constexpr float kRightColumn = 128.0f;
constexpr float kLeftColumn = 96.0f;
constexpr float kNearColumn = 32.0f;
constexpr float kHistoryColumn = 192.0f;
constexpr size_t kLikingValue = 8;  // in BuildValues' order

int32_t ClampedPercent(Wide part, Wide total) {
  if (total <= 0) return 0;
  // Truncates, then clamps: part 3 of total 7 gives 300 / 7 = 42. A negative part gives 0, and a
  // part above total gives 100.
  const Wide p = part * 100 / total;
  return static_cast<int32_t>(std::clamp<Wide>(p, 0, 100));
}

const data::MemberRecord& ShownRecord() {
  const Club& club = *Club::Instance();
  return club.PartyMemberAt(static_cast<size_t>(club.cursor)).record;
}

// Left and right move the club's cursor through the party with wrap-around; true on a move.
bool StepPartyCursor() {
  const int32_t axis = engine::InputDevice::Instance()->pressedState.x;
  if (axis == 0) return false;
  Club& club = *Club::Instance();
  // The party's last index. With 3 members, a left press at 0 wraps to 2, and a right press at 2
  // wraps to 0.
  const auto last = static_cast<int32_t>(data::Roster::Instance()->PartySize()) - 1;
  if (axis < 0) {
    if (--club.cursor < 0) club.cursor = last;
  } else {
    if (++club.cursor > last) club.cursor = 0;
  }
  return true;
}

std::string ItemName(int32_t id) {
  const std::string* name = data::ItemTable::Instance()->GetName(id);
  // An id the item table has no name for shows as empty text.
  return name ? *name : std::string();
}

// Only the low byte of a layout entry's mode is passed to the run as its flags, so mode 3 gives
// flags 3.
uint32_t FlagsOf(int32_t mode) { return static_cast<uint32_t>(mode) & 0xFF; }

}  // namespace

int32_t SharePercent(int64_t part, int64_t total) { return ClampedPercent(part, total); }

void AppendPercent(std::vector<std::string>& values, int64_t part, int64_t total) {
  values.push_back(std::to_string(SharePercent(part, total)) + "%");
}

MemberStatusPage1::MemberStatusPage1() {
  x = 48;
  y = 64;
  LoadLayout(kLayoutFile);
}

void MemberStatusPage1::BuildValues(const data::MemberRecord& r, std::vector<std::string>& values) {
  values.push_back(std::to_string(r.level));
  values.push_back(std::to_string(r.hp) + "/" + std::to_string(r.maxHp));
  values.push_back(std::to_string(r.charge) + "/" + std::to_string(r.maxCharge));
  values.push_back(std::to_string(r.attack));
  values.push_back(std::to_string(r.magic));
  values.push_back(std::to_string(r.speed));
  values.push_back(std::to_string(r.guard));
  values.push_back(std::to_string(r.totalExperience));
  // Index 8, which kLikingValue marks so MakeRuns treats the liking as data.
  values.push_back(r.Liking());
  // The four equipment names take indices 9 to 12, bringing the count to kValueCount, 13.
  for (int32_t item : {r.swordItem, r.gunItem, r.armourItem, r.shieldItem}) {
    values.push_back(ItemName(item));
  }
}

void MemberStatusPage1::BuildBattleHistoryValues(const data::MemberRecord& r,
                                                 std::vector<std::string>& values) {
  // Total of all seven action counts, summed wide; each share below is taken of this total.
  Wide total = 0;
  for (int64_t count : r.actionCounts) total += count;
  // Stored sword, gun, fire, ice, thunder, guard, charge; shown with charge before guard.
  constexpr std::array<size_t, data::MemberRecord::kActionCount> kShown = {0, 1, 2, 3, 4, 6, 5};
  // Each share is truncated separately, so the shares need not add up to 100: counts of 1, 1 and 1
  // give 33% each.
  for (size_t kind : kShown) {
    values.push_back(std::to_string(ClampedPercent(r.actionCounts.at(kind), total)) + "%");
  }
  values.push_back(std::to_string(r.battlesFought));
  values.push_back(std::to_string(r.kills));
}

std::vector<engine::TextRun> MemberStatusPage1::MakeRuns(const data::MemberRecord& record) const {
  std::vector<engine::TextRun> runs;
  runs.push_back(interface::MakeLiteralRun(record.FullName(), kHeadingX, kHeadingY));
  const float titleX = kHeadingX;  // moved behind the name once the title is known
  if (record.IsAwakened()) {
    const std::string& title = data::GameData::Instance()->titles().NameAt(record.TitleIndex());
    runs.push_back(interface::MakeTextRun(SJIS("　【") + title + SJIS("】"), titleX, kHeadingY, 0,
                                          kTitleColour));
  } else {
    runs.push_back(interface::MakeTextRun(SJIS("【close】"), titleX, kHeadingY, 0, kNoTitleColour));
  }
  // The heading's line ends by the image's edge: the name is cut for the title behind it.
  interface::FollowOnOneLine(runs.at(0), runs.at(1), interface::kPageWrapWidth);

  std::vector<std::string> values;
  BuildValues(record, values);
  // Widest value in pixels at the text font height; only mode 3 entries use it, starting their
  // value past the longest one.
  int widest = 0;
  for (const std::string& value : values) {
    widest = std::max(widest, engine::TextImage::MeasureText(value, engine::kTextFontHeight).width);
  }
  AppendLabelRuns(runs);
  // Only the first `placed` values get runs, however many BuildValues produced.
  const size_t placed = PlacedValues(values.size());
  for (size_t k = 0; k < placed; ++k) {
    const engine::LayoutEntry& entry = EntryFor(k);
    // The mode picks the value's offset from its entry: 128 for mode 1, 96 for mode 2, widest + 96
    // for mode 3, and 32 for any other mode. For example, widest 60 with mode 3 puts the value at
    // entry.x + 156.
    float valueX = entry.x + kNearColumn;
    if (entry.mode == 1) valueX = entry.x + kRightColumn;
    if (entry.mode == 2) valueX = entry.x + kLeftColumn;
    if (entry.mode == 3) valueX = entry.x + static_cast<float>(widest) + kLeftColumn;
    const uint32_t flags = FlagsOf(entry.mode);
    // The liking is typed by the player: data, whatever it holds.
    runs.push_back(k == kLikingValue ? interface::MakeDataRun(values[k], valueX, entry.y, flags)
                                     : interface::MakeTextRun(values[k], valueX, entry.y, flags));
  }
  return runs;
}

void MemberStatusPage1::Build() {
  // Nothing is rendered when ClearContent reports failure.
  if (!ClearContent()) return;
  Render(MakeRuns(ShownRecord()));
}

int MemberStatusPage1::Update() {
  if (StepPartyCursor()) Build();
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  // Decide is checked before cancel, so pressing both opens page 2.
  if (pressed.buttons[0]) {
    interface::PlaySoundEvent(interface::DecideSoundEvent());
    interface::MenuSystem::Instance()->OpenWindow(FieldWindows::Instance()->statusPage2, {});
  } else if (pressed.buttons[1]) {
    interface::MenuSystem::Instance()->PopWindow();
  }
  return 0;
}

MemberStatusPage2::MemberStatusPage2() {
  x = 64;
  y = 80;
  LoadLayout(kLayoutFile);
}

std::string MemberStatusPage2::CriticalText(int64_t hits, int64_t chosen) {
  std::array<char, 8> rate{};
  // %3d pads to three characters: 7 hits in 20 uses gives " 35", and 100 fills all three within
  // the 8-byte buffer.
  std::snprintf(rate.data(), rate.size(), "%3d", SharePercent(hits, chosen));
  return SJIS("(クリティカル") + rate.data() + "%)";
}

std::vector<engine::TextRun> MemberStatusPage2::MakeRuns(const data::MemberRecord& record) const {
  std::vector<std::string> values;
  // Reuses page 1's history values: seven shares, then battles and kills, nine values in all,
  // matching kValueCount.
  MemberStatusPage1::BuildBattleHistoryValues(record, values);
  std::vector<engine::TextRun> runs;
  // One run, the name cut so that its ending still fits on the line.
  runs.push_back(interface::OneLineHeading(record.FullName(), SJIS("の戦闘履歴"), kHeadingX,
                                           kHeadingY, interface::kPageWrapWidth));
  AppendLabelRuns(runs);
  const size_t placed = PlacedValues(values.size());
  for (size_t k = 0; k < placed; ++k) {
    const engine::LayoutEntry& entry = EntryFor(k);
    // The shares are given the right-aligned flag; the critical texts below are placed at the same
    // x without it.
    runs.push_back(interface::MakeTextRun(values[k], entry.x + kHistoryColumn, entry.y,
                                          engine::kRunRightAligned));
  }
  // The critical rates follow the shares of sword and gun, on their rows.
  if (placed > 0) {
    const engine::LayoutEntry& sword = EntryFor(0);
    runs.push_back(
        interface::MakeTextRun(CriticalText(record.swordCriticalHits, record.actionCounts[0]),
                               sword.x + kHistoryColumn, sword.y));
  }
  if (placed > 1) {
    const engine::LayoutEntry& gun = EntryFor(1);
    runs.push_back(
        interface::MakeTextRun(CriticalText(record.gunCriticalHits, record.actionCounts[1]),
                               gun.x + kHistoryColumn, gun.y));
  }
  return runs;
}

void MemberStatusPage2::Build() {
  if (!ClearContent()) return;
  Render(MakeRuns(ShownRecord()));
}

int MemberStatusPage2::Update() {
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  if (StepPartyCursor()) {
    Build();
    // The window under this page, which is page 1 when this page was opened from it, gets Notify
    // so it rebuilds for the new member.
    if (interface::Window* below = menus.SecondFromTop()) below->Notify(nullptr);
  }
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.buttons[0]) {
    interface::PlaySoundEvent(interface::DecideSoundEvent());
    // Decide closes the whole window stack, not just this page.
    menus.CloseAll();
  } else if (pressed.buttons[1]) {
    menus.PopWindow();
  }
  return 0;
}

}  // namespace scenes
