#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GoldenImage.h"
#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "scenes/actors/MoveAction.h"
#include "scenes/actors/PartyMember.h"

namespace {

namespace fs = std::filesystem;
using data::ActionKind;

// The sample weapons' colours (tools/windowart).
constexpr uint32_t kSteel = 0xD8E0F0;
constexpr uint32_t kGunMetal = 0x484850;

class PartyMemberFrameTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }

  int Count(int left, int top, int right, int bottom, uint32_t colour) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += Pixel(x, y) == colour;
    }
    return count;
  }
  int Inked(int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += Pixel(x, y) != 0;
    }
    return count;
  }
};

// A line of four sample members in the middle of their turns through the real device: one
// standing, one with its sword, one turned round with its gun, one looking right and empty-handed.
// Left as party-turns.png beside the test program for a person to look at.
TEST_F(PartyMemberFrameTest, MembersHoldTheirWeaponsOnTheScreen) {
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  const struct {
    ActionKind kind;
    int32_t facing;
    uint16_t graphicId;
  } line[] = {{ActionKind::None, 0, 0},
              {ActionKind::Sword, 0, 9},
              {ActionKind::Gun, 1, 18},
              {ActionKind::Guard, 1, 27}};
  std::vector<std::unique_ptr<scenes::PartyMember>> party;
  for (int i = 0; i < 4; ++i) {
    auto member = std::make_unique<scenes::PartyMember>(data::MemberRecord{});
    member->record.hp = 1;
    member->record.graphicId = line[i].graphicId;
    member->position = member->previousPosition = {544.0f, 120.0f + 80.0f * i};
    member->actionKind = line[i].kind;
    member->facing = line[i].facing;
    if (line[i].kind != ActionKind::None) {
      auto move = std::make_unique<scenes::MoveAction>();
      move->SetPath(&member->position, &member->position, 12);
      member->QueueAction(std::move(move));
    }
    member->Draw();
    party.push_back(std::move(member));
  }
  Draw();
  ASSERT_TRUE(test::LeavePicture("party-turns", frame, 640, 480));

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int y = 120 + 80 * i;
    EXPECT_GT(Inked(544 - 18, y - 24, 544 + 18, y + 24), 200) << "the figure";
    const int steel = Count(544 - 23, y - 25, 544 + 23, y + 23, kSteel);
    const int gun = Count(544 - 23, y - 25, 544 + 23, y + 23, kGunMetal);
    EXPECT_EQ(steel > 20, line[i].kind == ActionKind::Sword) << steel;
    EXPECT_EQ(gun > 20, line[i].kind == ActionKind::Gun) << gun;
  }
  // The sword's blade reaches forward (left) and up; the turned gun points right.
  EXPECT_GT(Count(544 - 18, 200 - 22, 544 - 6, 200 - 10, kSteel), 5);
  EXPECT_GT(Count(544 + 2, 280, 544 + 18, 280 + 6, kGunMetal), 10);
  EXPECT_EQ(Count(544 - 18, 280, 544 - 6, 280 + 6, kGunMetal), 0);
  EXPECT_EQ(Inked(0, 0, 500, 480), 0) << "nothing strays";
}

}  // namespace
