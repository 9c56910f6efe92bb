#pragma once

#include <cstdint>
#include <vector>

#include "data/MemberRecord.h"
#include "data/Roster.h"

namespace test {

// The roster's lists as tests compare them: ids in order, or copies of the records.
inline std::vector<int32_t> PartyIds() {
  std::vector<int32_t> ids;
  data::Roster::Instance()->CollectPartyIds(ids);
  return ids;
}
inline std::vector<int32_t> ClubIds() {
  std::vector<int32_t> ids;
  for (const data::MemberRecord& r : data::Roster::Instance()->clubList()) ids.push_back(r.id);
  return ids;
}
inline std::vector<data::MemberRecord> PartyRecords() {
  std::vector<data::MemberRecord> out;
  for (const auto& record : data::Roster::Instance()->party()) out.push_back(*record);
  return out;
}
inline std::vector<data::MemberRecord> ClubRecords() {
  const auto& list = data::Roster::Instance()->clubList();
  return {list.begin(), list.end()};
}

}  // namespace test
