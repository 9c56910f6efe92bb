/*
 * Runs PartyMember::TryRescue against the sample data set. A living counter of 3 and a seed fixed
 * so that the 1-in-16 draw comes out 0 hold in every test, which lets the joined boss ally decide
 * the result. A valid ally cancels the pending hit and starts one effect, while a negative monster
 * number or no ally leaves the damage unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ActionFixture.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/input/InputDevice.h"
#include "scenes/actors/PartyMember.h"

namespace {

// The rescue on the sample data set, with a boss ally that has joined.
class PartyMemberRescueTest : public test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    member.record.hp = 10;
    // Three living members is the least count at which a rescue draws at all.
    member.SetLivingCounter([] { return 3; });
  }
  void TearDown() override {
    services_.End();
    ActionTest::TearDown();
  }

  scenes::PartyMember member{data::MemberRecord{}};

  static void SeedForRescue() {
    // Seeds the generator so that its next draw below 16 is 0, the winning draw.
    engine::RandomGenerator::Instance()->SetSeed(test::SeedFor(16, 0));
  }
};

TEST_F(PartyMemberRescueTest, TheOneInSixteenBringsTheBossAndCancelsTheHit) {
  data::GameData::Instance()->AddBossAlly(0);
  SeedForRescue();
  member.pendingDamage = 500;
  EXPECT_EQ(member.TryRescue(), 1);
  EXPECT_EQ(member.pendingDamage, 0);
  EXPECT_EQ(ActiveEffects(), 1u);
}

TEST_F(PartyMemberRescueTest, AnAllyThatNamesNoMonsterStaysAway) {
  data::GameData::Instance()->AddBossAlly(-5);
  SeedForRescue();
  member.pendingDamage = 500;
  EXPECT_EQ(member.TryRescue(), 0);
  EXPECT_EQ(member.pendingDamage, 500);
  EXPECT_EQ(ActiveEffects(), 0u);
}

TEST_F(PartyMemberRescueTest, NoAllyNoRescue) {
  SeedForRescue();
  member.pendingDamage = 500;
  EXPECT_EQ(member.TryRescue(), 0);
  EXPECT_EQ(member.pendingDamage, 500);
}

}  // namespace
