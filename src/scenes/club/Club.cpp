/*
 * Keeps the scene-side party in step with the roster and builds the name lists the clubroom
 * windows draw. The constructor makes MatchParty the roster's party listener, so each roster
 * change rebuilds party_: actors whose record is still in the party are kept, and joiners get new
 * ones. The clubroom moves change the roster through the shared cursor, then rebuild both lists at
 * the widths last asked for. The list builders draw names into fixed text images and record the
 * rectangle that a window frames.
 */
#include "scenes/club/Club.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "interface/windows/LayoutPage.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"

namespace scenes {

namespace {

constexpr int kPartyImageSide = 256;
constexpr int kClubImageSide = 512;
constexpr int kImageBits = 32;

}  // namespace

// The party list image is 256 pixels square and the club list image 512, both 32 bits; BuildList
// cuts names at these widths at most.
Club::Club() {
  partyListImage_.Create(kPartyImageSide, kPartyImageSide, kImageBits);
  clubListImage_.Create(kClubImageSide, kClubImageSide, kImageBits);
  data::Roster& roster = *data::Roster::Instance();
  roster.SetPartyListener([this] { MatchParty(); });
  // Run once here as well, so a party the roster already holds gets its actors before any change
  // is heard.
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
  // The same records in the same order keep every actor untouched.
  if (std::equal(records.begin(), records.end(), party_.begin(), party_.end(), same)) return;
  PartyList matched;
  for (const std::shared_ptr<data::MemberRecord>& record : records) {
    // An actor is kept only for the very record object it was made for, matched by address, so an
    // equal copy gets a new actor.
    const auto kept = std::find_if(party_.begin(), party_.end(),
                                   [&](const auto& member) { return same(record, member); });
    if (kept != party_.end()) {
      matched.push_back(std::move(*kept));
      continue;
    }
    auto member = std::make_unique<PartyMember>(record);
    // The counter asks the roster on each call, so it follows later deaths and joins.
    member->SetLivingCounter([] { return data::Roster::Instance()->CountLiving(); });
    matched.push_back(std::move(member));
  }
  // Actors of members who left remain only in the old list and are destroyed here.
  party_ = std::move(matched);
}

int32_t Club::JoinSelected() {
  data::Roster& roster = *data::Roster::Instance();
  roster.JoinParty(cursor);
  const int32_t count = static_cast<int32_t>(roster.ClubSize());
  // A cursor past the shrunken club list goes to its last row: cursor 4 with four members left
  // becomes 3, and with none left it becomes -1.
  if (cursor >= count) cursor = count - 1;
  BuildPartyList(partyNamesRight_);
  BuildClubList(clubNamesRight_);
  return roster.PartySize() == data::Roster::kMaxPartySize ? 1 : 0;
}

int32_t Club::LeaveLast() {
  data::Roster& roster = *data::Roster::Instance();
  if (roster.PartySize() == 0) return 1;
  roster.LeaveParty(static_cast<int32_t>(roster.PartySize()) - 1);
  BuildPartyList(partyNamesRight_);
  BuildClubList(clubNamesRight_);
  return 0;
}

void Club::RemoveClubMemberAtCursor() {
  data::Roster::Instance()->RemoveClubMember(cursor);
  // The cursor goes back to the first row; a negative cursor stays as it is.
  if (cursor > 0) cursor = 0;
}

std::vector<std::string> Club::PartyNames() const {
  std::vector<std::string> names;
  for (const auto& record : data::Roster::Instance()->party()) names.push_back(record->FullName());
  return names;
}

void Club::BuildList(engine::TextImage& image, engine::IntRect& rect,
                     const std::vector<std::string>& names, bool partyList, int32_t namesRight) {
  image.ClearAll();
  // Clamping keeps the cut within 0 and the image width, so kWholeImage cuts at the image's edge.
  const int right = std::clamp(namesRight, 0, image.width());
  // A name is data, not marked-up text: each is one row, so the pointer and the choice, which
  // count one row per member, stand on the same member whatever bytes its name holds.
  std::vector<engine::TextRun> runs;
  runs.reserve(names.size());
  for (size_t row = 0; row < names.size(); ++row) {
    runs.push_back(
        interface::MakeLiteralRun(names[row], 0, static_cast<float>(kListRowHeight * row)));
    engine::TextImage::CutRun(runs.back(), right);
  }
  engine::IntRect drawn;
  image.DrawRuns(runs, drawn, image.width());
  // A name too long for the list ends with its last whole character, and the frame there.
  rect = {0, 0, drawn.right, static_cast<int>(kListRowHeight * names.size())};
  if (partyList && rect.right - rect.left < kPartyListMinWidth) {
    rect.right = rect.left + kPartyListMinWidth;
  }
  rect.right += kPointerColumn;
}

void Club::BuildPartyList(int32_t namesRight) {
  partyNamesRight_ = namesRight;
  BuildList(partyListImage_, partyListRect_, PartyNames(), true, namesRight);
}

void Club::BuildPartyListWithNone() {
  std::vector<std::string> names = PartyNames();
  names.push_back(SJIS("いらない"));
  // The whole width is stored, so a later JoinSelected or LeaveLast rebuilds the plain party list,
  // without this extra row, at full width.
  partyNamesRight_ = kWholeImage;
  BuildList(partyListImage_, partyListRect_, names, true, kWholeImage);
}

int32_t Club::BuildLivingMemberList(std::vector<int32_t>& indices) {
  indices.clear();
  std::vector<std::string> names;
  const data::Roster::Party& records = data::Roster::Instance()->party();
  for (size_t n = 0; n < records.size(); ++n) {
    // indices maps rows to party indices: with the second of three members at 0 HP, indices holds
    // {0, 2}.
    if (records[n]->hp <= 0) continue;
    names.push_back(records[n]->FullName());
    indices.push_back(static_cast<int32_t>(n));
  }
  partyNamesRight_ = kWholeImage;
  BuildList(partyListImage_, partyListRect_, names, true, kWholeImage);
  return partyListRect_.right;
}

int32_t Club::BuildClubList(int32_t namesRight) {
  clubNamesRight_ = namesRight;
  std::vector<std::string> names;
  for (const data::MemberRecord& record : data::Roster::Instance()->clubList()) {
    names.push_back(record.FullName());
  }
  BuildList(clubListImage_, clubListRect_, names, false, namesRight);
  return clubListRect_.right;
}

void Club::DrawPartyList(int layer, engine::Vec2 position, float alpha) const {
  // Drawn bare, with no frame or pointer, unlike the club list.
  partyListImage_.Draw(layer, nullptr, &position, alpha);
}

void Club::DrawClubList(int layer, engine::Vec2 position, float alpha) const {
  interface::DrawWindowFrame(clubListRect_, layer, nullptr, &position);
  const engine::Vec2 names{position.x + static_cast<float>(kPointerColumn), position.y};
  clubListImage_.Draw(layer, nullptr, &names, alpha);
  // The names start right of the pointer column that BuildList added to the rectangle, and the
  // pointer sits 18 pixels down per cursor row.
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
    // Members are tested in party order, and the first whose kills reach its draw is returned, so
    // members after it draw nothing.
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
