#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/MemberRecord.h"
#include "engine/RandomGenerator.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"

namespace test {

// A member as creation would leave it, with the names and look given and numbers of its own.
inline data::MemberRecord SampleClubMember(int32_t id, const char* surnameUtf8,
                                           const char* givenNameUtf8, uint16_t graphicId,
                                           uint16_t colourVariant) {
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

// The club starts empty and the generator from a fixed seed in every test.
class ClubTest : public testing::Test {
 protected:
  GameServices services_;
  void SetUp() override {
    club = scenes::Club::Instance();
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
  void TearDown() override { services_.End(); }

  void FillParty(size_t count = 4) {
    const std::vector<data::MemberRecord> members = SampleClubMembers();
    for (size_t i = 0; i < count; ++i) club->AddPartyMember(members.at(i));
  }
  // Members with ids from first on, named by their id.
  void AddClubMembers(int32_t first, int32_t count) {
    for (int32_t id = first; id < first + count; ++id) {
      club->AddClubMember(SampleClubMember(id, "部員", std::to_string(id).c_str(), 0, 0));
    }
  }
  std::vector<int32_t> PartyIds() const {
    std::vector<int32_t> ids;
    club->CollectPartyIds(ids);
    return ids;
  }
  std::vector<int32_t> ClubIds() const {
    std::vector<int32_t> ids;
    for (const data::MemberRecord& r : club->clubList()) ids.push_back(r.id);
    return ids;
  }
  static int32_t Seed() { return engine::RandomGenerator::Instance()->seed(); }
  // The seed after n draws from seed.
  static int32_t SeedAfter(int32_t seed, int n) {
    auto* random = engine::RandomGenerator::Instance();
    const int32_t saved = random->seed();
    random->SetSeed(seed);
    for (int i = 0; i < n; ++i) (void)random->NextRaw();
    const int32_t after = random->seed();
    random->SetSeed(saved);
    return after;
  }

  scenes::Club* club = nullptr;
};

}  // namespace test
