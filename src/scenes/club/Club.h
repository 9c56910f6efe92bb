#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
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

// The club as the scenes see it: the party as battle actors, one for each party record of the
// roster (data::Roster) and in its order, the two name lists the windows show, the party queries
// that hand out actors, and the party's walking trail on the maps (ClubWalking.cpp). The roster
// tells the club of every change of its party, so an actor lives exactly as long as its member
// stays in the party, and a pointer to it holds for as long.
class Club : public engine::Singleton<Club> {
 public:
  static constexpr size_t kTrailLength = 16;
  static constexpr int kSubStepsPerCell = 4;
  static constexpr float kSubStepPixels = 8.0f;
  static constexpr int kListFontHeight = engine::kTextFontHeight;
  static constexpr int kListRowHeight = 18;
  static constexpr int32_t kPartyListMinWidth = 128;
  static constexpr int32_t kPointerColumn = 16;
  static constexpr int32_t kAwakeningDrawRange = 250000;
  static constexpr int32_t kWholeImage = std::numeric_limits<int32_t>::max();

  using PartyList = std::deque<std::unique_ptr<PartyMember>>;
  using Trail = std::deque<data::TrailPoint>;

  // The clubroom's moves at the club list's cursor.
  // The roster's JoinParty of the cursor, the cursor kept on the list; 1 when the party is now
  // full.
  [[nodiscard]] int32_t JoinSelected();
  // 1 with an empty party (nothing changes), else the last member leaves and 0.
  [[nodiscard]] int32_t LeaveLast();
  // Dismissal: the club member at the cursor leaves the club; std::out_of_range off the list.
  void RemoveClubMemberAtCursor();

  // Lists for windows. Each name is one row, drawn as it is; a name that would pass namesRight
  // (at most the image's width, which is what no argument gives) keeps the characters that end
  // by it, and the rectangle ends where the widest row does. JoinSelected and LeaveLast rebuild
  // the lists as wide as they were last built.
  void BuildPartyList(int32_t namesRight = kWholeImage);
  void BuildPartyListWithNone();
  // Only members with HP above 0; their party indices go into the emptied list. The new right
  // edge of the rectangle.
  int32_t BuildLivingMemberList(std::vector<int32_t>& indices);
  int32_t BuildClubList(int32_t namesRight = kWholeImage);
  void DrawPartyList(int layer, engine::Vec2 position, float alpha) const;
  void DrawClubList(int layer, engine::Vec2 position, float alpha) const;

  // Party queries that hand out actors.
  // One draw; std::out_of_range with an empty party.
  [[nodiscard]] PartyMember* RandomPartyMember();
  // One draw per member tested, awakened members untested; null when none qualifies.
  [[nodiscard]] PartyMember* PickAwakeningMember();
  [[nodiscard]] PartyMember* FindPendingLevelUp();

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
  // The actors of the roster's party as it stands.
  const PartyList& party() const { return party_; }
  // std::out_of_range outside the party.
  PartyMember& PartyMemberAt(size_t n) const { return *party().at(n); }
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

  // Keeps the actors of members still in the party, makes those of members who joined.
  void MatchParty();
  // One row per name, each drawn as it is.
  void BuildList(engine::TextImage& image, engine::IntRect& rect,
                 const std::vector<std::string>& names, bool partyList, int32_t namesRight);
  std::vector<std::string> PartyNames() const;
  void Fill(data::TrailPoint point, data::TrailPoint step);

  Trail pendingSteps_;
  engine::TextImage partyListImage_;
  engine::IntRect partyListRect_;
  engine::TextImage clubListImage_;
  engine::IntRect clubListRect_;
  int32_t partyNamesRight_ = kWholeImage;
  int32_t clubNamesRight_ = kWholeImage;
  // Matched to the roster's party whenever that changes.
  PartyList party_;
  Trail trail_;
  uint32_t walkCounter_ = 0;
};

}  // namespace scenes
