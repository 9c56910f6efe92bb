#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/MemberRecord.h"
#include "data/TrailPoint.h"
#include "engine/Singleton.h"
#include "engine/graphics/Geometry.h"
#include "engine/text/IntRect.h"
#include "engine/text/TextImage.h"
#include "scenes/actors/PartyMember.h"

namespace scenes {

// The club: the party of up to four, who exist as battle actors and walk the maps, and the other
// members as plain records. Also the party's walking trail on the maps (ClubWalking.cpp).
class Club : public engine::Singleton<Club> {
 public:
  static constexpr size_t kMaxPartySize = 4;
  static constexpr size_t kMaxMembers = 20;
  static constexpr int32_t kMaxCharacterId = 1023;
  static constexpr size_t kTrailLength = 16;
  static constexpr int kSubStepsPerCell = 4;
  static constexpr float kSubStepPixels = 8.0f;
  static constexpr int kListFontHeight = engine::kTextFontHeight;
  static constexpr int kListRowHeight = 18;
  static constexpr int32_t kPartyListMinWidth = 128;
  static constexpr int32_t kPointerColumn = 16;
  static constexpr int32_t kAwakeningDrawRange = 250000;
  // The save block: its size word, then two counts, each followed by its records.
  static constexpr size_t kBlockHeaderSize = 12;

  using PartyList = std::deque<std::unique_ptr<PartyMember>>;
  using ClubList = std::deque<data::MemberRecord>;
  using Trail = std::deque<data::TrailPoint>;

  // Roster.
  void Clear();
  // With fewer than four in the party, a new party member from a copy of the record.
  void AddPartyMember(data::MemberRecord record);
  // While party and club list hold fewer than twenty.
  void AddClubMember(data::MemberRecord record);
  // Club member n joins the party; with a full party nothing moves. std::out_of_range for n
  // outside the club list.
  void JoinParty(int32_t n);
  // Party member n goes back to the end of the club list. std::out_of_range outside the party.
  void LeaveParty(int32_t n);
  // JoinParty of the cursor, the cursor kept on the list; 1 when the party is now full.
  [[nodiscard]] int32_t JoinSelected();
  // 1 with an empty party (nothing changes), else the last member leaves and 0.
  [[nodiscard]] int32_t LeaveLast();
  void CollectPartyIds(std::vector<int32_t>& ids) const;
  void DisbandParty(std::vector<int32_t>& ids);
  // Takes every id; ids without a club member, and members past a full party, stay where they are.
  void JoinByIds(std::vector<int32_t>& ids);
  void RemoveClubMemberAtCursor();
  // The smallest free id from 1 to 1023 (1024 when every one is taken).
  [[nodiscard]] int32_t NewCharacterId() const;

  // Lists for windows.
  void BuildPartyList();
  void BuildPartyListWithNone();
  // Only members with HP above 0; their party indices go into the emptied list. The new right
  // edge of the rectangle.
  int32_t BuildLivingMemberList(std::vector<int32_t>& indices);
  int32_t BuildClubList();
  void DrawPartyList(int layer, engine::Vec2 position, float alpha) const;
  void DrawClubList(int layer, engine::Vec2 position, float alpha) const;

  // Party queries.
  [[nodiscard]] int32_t IsItemEquipped(int32_t itemId) const;
  // One draw; std::out_of_range with an empty party.
  [[nodiscard]] PartyMember* RandomPartyMember();
  // One draw per member tested, awakened members untested; null when none qualifies.
  [[nodiscard]] PartyMember* PickAwakeningMember();
  [[nodiscard]] PartyMember* FindPendingLevelUp();
  [[nodiscard]] int32_t CountLiving() const;
  void IncrementBattlesFought();
  // Three hints of "member's value" after a boss; nothing (and no draw) with an empty party.
  void BuildStatHints(std::string& text);

  // The save block, 568-byte records.
  [[nodiscard]] std::vector<uint8_t> Serialize() const;
  // Each is given the bytes from the block's size word to the end of what was read, and stops
  // where they run out, keeping what was read.
  void RestoreV1006(std::span<const uint8_t> block);
  void RestoreV1005(std::span<const uint8_t> block);
  void RestoreV1004(std::span<const uint8_t> block);

  // Walking and placement.
  void PlaceAt(float x, float y, float facing);
  void PlaceInLine(float x, float y, float facing, float dx, float dy, float dfacing);
  // Nothing but the pending steps is touched before the party is placed.
  void ShiftParty(float dx, float dy, float dfacing);
  // direction 1 up, 2 right, 3 down, 4 left; nothing while sub-steps are pending or before the
  // party is placed.
  void Step(int32_t direction);
  // The sub-steps still pending after this one, or -1 when none was pending.
  int32_t AdvanceSubStep();
  // Trail entry 0; all zeros before the party is placed.
  [[nodiscard]] data::TrailPoint LeaderPosition() const;
  void TurnLeader(float facing);
  void DrawOnMap(float scrollX, float scrollY) const;

  // State the windows and scenes read and set.
  const PartyList& party() const { return party_; }
  const ClubList& clubList() const { return clubList_; }
  size_t PartySize() const { return party_.size(); }
  size_t ClubSize() const { return clubList_.size(); }
  // std::out_of_range outside the lists.
  PartyMember& PartyMemberAt(size_t n) const { return *party_.at(n); }
  const data::MemberRecord& ClubMemberAt(size_t n) const { return clubList_.at(n); }
  const engine::IntRect& partyListRect() const { return partyListRect_; }
  const engine::IntRect& clubListRect() const { return clubListRect_; }
  const engine::TextImage& partyListImage() const { return partyListImage_; }
  const engine::TextImage& clubListImage() const { return clubListImage_; }
  const Trail& trail() const { return trail_; }
  const Trail& pendingSteps() const { return pendingSteps_; }
  uint32_t walkCounter() const { return walkCounter_; }

  int32_t visible = 0;  // 1 while the party is drawn on the map
  int32_t cursor = 0;   // the selected row of the club list

 private:
  friend class engine::Singleton<Club>;
  Club();
  ~Club();

  std::unique_ptr<PartyMember> MakePartyMember(const data::MemberRecord& record);
  void BuildList(engine::TextImage& image, engine::IntRect& rect, const std::string& text,
                 bool partyList);
  std::string PartyNames() const;
  void Restore(std::span<const uint8_t> block, data::MemberRecordForm form);
  void Fill(data::TrailPoint point, data::TrailPoint step);

  Trail pendingSteps_;
  engine::TextImage partyListImage_;
  engine::IntRect partyListRect_;
  engine::TextImage clubListImage_;
  engine::IntRect clubListRect_;
  PartyList party_;
  ClubList clubList_;
  Trail trail_;
  uint32_t walkCounter_ = 0;
};

}  // namespace scenes
