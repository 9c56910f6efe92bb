#pragma once

#include <cstdint>
#include <vector>

#include "data/MemberRecord.h"
#include "platform/Sjis.h"

namespace test {

// The tests' sample member: as creation would leave it, with the names (UTF-8 here) and look
// given, and every number, skill and rate its own by id, so records tell apart field by field.
inline data::MemberRecord SampleClubMember(int32_t id, const char* surnameUtf8,
                                           const char* givenNameUtf8, uint16_t graphicId = 0,
                                           uint16_t colourVariant = 0) {
  data::MemberRecord r;
  r.id = id;
  r.SetSurname(platform::Utf8ToCp932(surnameUtf8));
  r.SetGivenName(platform::Utf8ToCp932(givenNameUtf8));
  r.level = 1;
  r.maxHp = r.hp = 80 + 10 * id;
  r.maxCharge = r.charge = 20 + id;
  r.attack = 10 + id;
  r.magic = 8 + id;
  r.speed = 5 + id;
  r.guard = 3 + id;
  r.swordItem = 1;
  r.gunItem = 2;
  r.armourItem = 3;
  r.shieldItem = 4;
  r.graphicId = graphicId;
  r.colourVariant = colourVariant;
  r.swordSkill = 100 + id;
  r.gunSkill = 90 + id;
  r.fireAffinity = 80 + id;
  r.iceAffinity = 70 + id;
  r.thunderAffinity = 60 + id;
  r.swordCriticalRate = 10 + id;
  r.gunCriticalRate = 20 + id;
  r.physicalNullifyRate = 30 + id;
  r.magicNullifyRate = 40 + id;
  r.guts = 50 + id;
  r.actionWeights = {30, 20, 15, 10, 10, 10, 5};
  return r;
}

// Four members to fill a party: ids 1 to 4, each on a sheet of its own.
inline std::vector<data::MemberRecord> SampleClubMembers() {
  return {SampleClubMember(1, "山田", "太郎", 0, 0), SampleClubMember(2, "佐藤", "花子", 8, 1),
          SampleClubMember(3, "鈴木", "一郎", 21, 2), SampleClubMember(4, "高橋", "美咲", 27, 3)};
}

}  // namespace test
