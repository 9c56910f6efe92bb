#include "scenes/club/Club.h"

// Bodies arrive step by step; every operation is declared so callers can build against it.

namespace scenes {

Club::Club() { Clear(); }
Club::~Club() = default;

void Club::Clear() {
  party_.clear();
  clubList_.clear();
}
void Club::AddPartyMember(data::MemberRecord) {}
void Club::AddClubMember(data::MemberRecord) {}
void Club::JoinParty(int32_t) {}
void Club::LeaveParty(int32_t) {}
int32_t Club::JoinSelected() { return 0; }
int32_t Club::LeaveLast() { return 1; }
void Club::CollectPartyIds(std::vector<int32_t>& ids) const { ids.clear(); }
void Club::DisbandParty(std::vector<int32_t>& ids) { ids.clear(); }
void Club::JoinByIds(std::vector<int32_t>& ids) { ids.clear(); }
void Club::RemoveClubMemberAtCursor() {}
int32_t Club::NewCharacterId() const { return 1; }
void Club::BuildPartyList() {}
void Club::BuildPartyListWithNone() {}
int32_t Club::BuildLivingMemberList(std::vector<int32_t>& indices) {
  indices.clear();
  return 0;
}
int32_t Club::BuildClubList() { return 0; }
void Club::DrawPartyList(int, engine::Vec2, float) const {}
void Club::DrawClubList(int, engine::Vec2, float) const {}
int32_t Club::IsItemEquipped(int32_t) const { return 0; }
PartyMember* Club::RandomPartyMember() { return party_.at(0).get(); }
PartyMember* Club::PickAwakeningMember() { return nullptr; }
PartyMember* Club::FindPendingLevelUp() { return nullptr; }
int32_t Club::CountLiving() const { return 0; }
void Club::IncrementBattlesFought() {}
void Club::BuildStatHints(std::string&) {}
std::vector<uint8_t> Club::Serialize() const { return {}; }
void Club::RestoreV1006(std::span<const uint8_t>) {}
void Club::RestoreV1005(std::span<const uint8_t>) {}
void Club::RestoreV1004(std::span<const uint8_t>) {}
void Club::PlaceAt(float, float, float) {}
void Club::PlaceInLine(float, float, float, float, float, float) {}
void Club::ShiftParty(float, float, float) {}
void Club::Step(int32_t) {}
int32_t Club::AdvanceSubStep() { return -1; }
data::TrailPoint Club::LeaderPosition() const { return {}; }
void Club::TurnLeader(float) {}
void Club::DrawOnMap(float, float) const {}

}  // namespace scenes
