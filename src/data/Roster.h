#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/MemberRecord.h"
#include "data/SaveFile.h"
#include "engine/Singleton.h"
#include "engine/text/TextWithData.h"

namespace data {

// The club's members: the party of up to four, in party order, and the other members of the
// club list, twenty in all. The save file's club block is written and read here.
//
// Each party record lives in its own allocation, shared with the battle actor the club scene
// builds for it, so what a battle changes is the roster's record and a save at any moment holds
// it.
class Roster : public engine::Singleton<Roster> {
 public:
  static constexpr size_t kMaxPartySize = 4;
  static constexpr size_t kMaxMembers = 20;
  static constexpr int32_t kMaxCharacterId = 1023;
  // The save block: its size word, then two counts, each followed by its records.
  static constexpr size_t kBlockHeaderSize = 12;

  using Party = std::deque<std::shared_ptr<MemberRecord>>;
  using ClubList = std::deque<MemberRecord>;

  void Clear();
  // With fewer than four in the party, a copy of the record joins it.
  void AddPartyMember(const MemberRecord& record);
  // While party and club list hold fewer than twenty.
  void AddClubMember(const MemberRecord& record);
  // Club member n joins the party; with a full party nothing moves. std::out_of_range for n
  // outside the club list.
  void JoinParty(int32_t n);
  // Party member n goes back to the end of the club list. std::out_of_range outside the party.
  void LeaveParty(int32_t n);
  // Club member n leaves the club. std::out_of_range outside the club list.
  void RemoveClubMember(int32_t n);
  void CollectPartyIds(std::vector<int32_t>& ids) const;
  void DisbandParty(std::vector<int32_t>& ids);
  // Takes every id; ids without a club member, and members past a full party, stay where they are.
  void JoinByIds(std::vector<int32_t>& ids);
  // The smallest free id from 1 to 1023 (1024 when every one is taken).
  [[nodiscard]] int32_t NewCharacterId() const;

  // Party queries on the records.
  [[nodiscard]] int32_t IsItemEquipped(int32_t itemId) const;
  [[nodiscard]] int32_t CountLiving() const;
  void IncrementBattlesFought();
  // Three hints of "member's value" after a boss, a page each, the names as data; nothing (and
  // no draw) with an empty party.
  void BuildStatHints(engine::TextWithData& text) const;

  // How a save's club block was taken.
  enum class BlockState {
    Whole,
    Cut,      // the bytes ran out: what was read is kept
    Damaged,  // it holds what no game writes: the roster is left as it was
  };
  struct RestoreOutcome {
    BlockState state = BlockState::Whole;
    size_t kept = 0;     // members in the roster afterwards, when it was taken
    std::string damage;  // what a damaged block holds, e.g. "a party of 9"
  };

  // The save block, 568-byte records.
  [[nodiscard]] std::vector<uint8_t> Serialize() const;
  // Each is given the bytes from the block's size word to the end of what was read. A party
  // above four, more than twenty members, an id outside 1 to 1023 or an id held twice is damage,
  // and the roster stays as it was; otherwise the roster becomes what the block holds, up to
  // where it ends.
  [[nodiscard]] RestoreOutcome RestoreV1006(std::span<const uint8_t> block);
  [[nodiscard]] RestoreOutcome RestoreV1005(std::span<const uint8_t> block);
  [[nodiscard]] RestoreOutcome RestoreV1004(std::span<const uint8_t> block);
  // The restorer of the version's record form.
  [[nodiscard]] RestoreOutcome Restore(SaveVersion version, std::span<const uint8_t> block);

  // Called after every change of the party: a member joins or leaves, the roster is cleared or
  // restored. The club scene matches its actors to the records there. One listener, or none.
  void SetPartyListener(std::function<void()> listener) { partyListener_ = std::move(listener); }

  const Party& party() const { return party_; }
  const ClubList& clubList() const { return clubList_; }
  size_t PartySize() const { return party_.size(); }
  size_t ClubSize() const { return clubList_.size(); }
  // std::out_of_range outside the lists.
  MemberRecord& PartyRecordAt(size_t n) const { return *party_.at(n); }
  const MemberRecord& ClubMemberAt(size_t n) const { return clubList_.at(n); }

 private:
  friend class engine::Singleton<Roster>;
  Roster();
  ~Roster();

  RestoreOutcome RestoreRecords(std::span<const uint8_t> block, MemberRecordForm form);
  void TellPartyChanged() const {
    if (partyListener_) partyListener_();
  }

  Party party_;
  ClubList clubList_;
  std::function<void()> partyListener_;
};

}  // namespace data
