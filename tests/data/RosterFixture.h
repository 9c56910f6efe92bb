#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SampleMember.h"
#include "TestSupport.h"
#include "data/MemberRecord.h"
#include "data/Roster.h"
#include "data/RosterLists.h"
#include "engine/RandomGenerator.h"

namespace test {

// The roster starts empty and the generator from a fixed seed in every test.
class RosterTest : public testing::Test {
 protected:
  GameServices services_;
  void SetUp() override {
    roster = data::Roster::Instance();
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
  void TearDown() override { services_.End(); }

  void FillParty(size_t count = 4) {
    const std::vector<data::MemberRecord> members = SampleClubMembers();
    for (size_t i = 0; i < count; ++i) roster->AddPartyMember(members.at(i));
  }
  // Members with ids from first on, named by their id.
  void AddClubMembers(int32_t first, int32_t count) {
    for (int32_t id = first; id < first + count; ++id) {
      roster->AddClubMember(SampleClubMember(id, "部員", std::to_string(id).c_str(), 0, 0));
    }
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

  data::Roster* roster = nullptr;
};

}  // namespace test
