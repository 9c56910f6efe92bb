#include "scenes/club/Club.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"

namespace scenes {

namespace {

constexpr int kPartyImageSide = 256;
constexpr int kClubImageSide = 512;
constexpr int kImageBits = 32;
constexpr char kRowBreak[] = "\r\n";

void AppendRow(std::string& text, const std::string& row) {
  if (!text.empty()) text += kRowBreak;
  text += row;
}

}  // namespace

Club::Club() {
  partyListImage_.Create(kPartyImageSide, kPartyImageSide, kImageBits);
  clubListImage_.Create(kClubImageSide, kClubImageSide, kImageBits);
  data::Roster& roster = *data::Roster::Instance();
  roster.SetPartyListener([this] { MatchParty(); });
  MatchParty();
}

Club::~Club() {
  // The teardown ends the roster after the club; a roster ended first took the listener with it.
  if (data::Roster::Exists()) data::Roster::Instance()->SetPartyListener(nullptr);
}

void Club::MatchParty() {
  const data::Roster::Party& records = data::Roster::Instance()->party();
  const auto same = [](const std::shared_ptr<data::MemberRecord>& record,
                       const std::unique_ptr<PartyMember>& member) {
    return member && record.get() == &member->record;  // a kept actor leaves a null behind
  };
  if (std::equal(records.begin(), records.end(), party_.begin(), party_.end(), same)) return;
  PartyList matched;
  for (const std::shared_ptr<data::MemberRecord>& record : records) {
    const auto kept = std::find_if(party_.begin(), party_.end(),
                                   [&](const auto& member) { return same(record, member); });
    if (kept != party_.end()) {
      matched.push_back(std::move(*kept));
      continue;
    }
    auto member = std::make_unique<PartyMember>(record);
    member->SetLivingCounter([] { return data::Roster::Instance()->CountLiving(); });
    matched.push_back(std::move(member));
  }
  party_ = std::move(matched);
}

int32_t Club::JoinSelected() {
  data::Roster& roster = *data::Roster::Instance();
  roster.JoinParty(cursor);
  const int32_t count = static_cast<int32_t>(roster.ClubSize());
  if (cursor >= count) cursor = count - 1;
  BuildPartyList();
  BuildClubList();
  return roster.PartySize() == data::Roster::kMaxPartySize ? 1 : 0;
}

int32_t Club::LeaveLast() {
  data::Roster& roster = *data::Roster::Instance();
  if (roster.PartySize() == 0) return 1;
  roster.LeaveParty(static_cast<int32_t>(roster.PartySize()) - 1);
  BuildPartyList();
  BuildClubList();
  return 0;
}

void Club::RemoveClubMemberAtCursor() {
  data::Roster::Instance()->RemoveClubMember(cursor);
  if (cursor > 0) cursor = 0;
}

std::string Club::PartyNames() const {
  std::string text;
  for (const auto& record : data::Roster::Instance()->party()) AppendRow(text, record->FullName());
  return text;
}

void Club::BuildList(engine::TextImage& image, engine::IntRect& rect, const std::string& text,
                     bool partyList) {
  image.ClearAll();
  // Names fill up to 126 bytes a row; the pointer and the choice count one row per member.
  image.Typewrite(text, kListFontHeight, 1, engine::kNeverWrap);
  rect = engine::TextImage::MeasureTextBlock(text, kListFontHeight);
  if (partyList && rect.right - rect.left < kPartyListMinWidth) {
    rect.right = rect.left + kPartyListMinWidth;
  }
  rect.right += kPointerColumn;
}

void Club::BuildPartyList() { BuildList(partyListImage_, partyListRect_, PartyNames(), true); }

void Club::BuildPartyListWithNone() {
  std::string text = PartyNames();
  AppendRow(text, SJIS("いらない"));
  BuildList(partyListImage_, partyListRect_, text, true);
}

int32_t Club::BuildLivingMemberList(std::vector<int32_t>& indices) {
  indices.clear();
  std::string text;
  const data::Roster::Party& records = data::Roster::Instance()->party();
  for (size_t n = 0; n < records.size(); ++n) {
    if (records[n]->hp <= 0) continue;
    AppendRow(text, records[n]->FullName());
    indices.push_back(static_cast<int32_t>(n));
  }
  BuildList(partyListImage_, partyListRect_, text, true);
  return partyListRect_.right;
}

int32_t Club::BuildClubList() {
  std::string text;
  for (const data::MemberRecord& record : data::Roster::Instance()->clubList()) {
    AppendRow(text, record.FullName());
  }
  BuildList(clubListImage_, clubListRect_, text, false);
  return clubListRect_.right;
}

void Club::DrawPartyList(int layer, engine::Vec2 position, float alpha) const {
  partyListImage_.Draw(layer, nullptr, &position, alpha);
}

void Club::DrawClubList(int layer, engine::Vec2 position, float alpha) const {
  interface::DrawWindowFrame(clubListRect_, layer, nullptr, &position);
  const engine::Vec2 names{position.x + static_cast<float>(kPointerColumn), position.y};
  clubListImage_.Draw(layer, nullptr, &names, alpha);
  const engine::Vec2 pointer{position.x, position.y + static_cast<float>(kListRowHeight * cursor)};
  interface::DrawPointer(nullptr, &pointer);
}

PartyMember* Club::RandomPartyMember() {
  const PartyList& members = party();
  const int32_t n =
      engine::RandomGenerator::Instance()->NextBelow(static_cast<int32_t>(members.size()));
  return members.at(static_cast<size_t>(n)).get();
}

PartyMember* Club::PickAwakeningMember() {
  for (const auto& member : party()) {
    if (member->record.IsAwakened()) continue;
    const int32_t r = engine::RandomGenerator::Instance()->Next(kAwakeningDrawRange);
    if (member->record.kills >= r) return member.get();
  }
  return nullptr;
}

PartyMember* Club::FindPendingLevelUp() {
  for (const auto& member : party()) {
    if (member->record.experienceToNext >= PartyMember::kExperiencePerLevel) return member.get();
  }
  return nullptr;
}

}  // namespace scenes
