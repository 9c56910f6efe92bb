#include "scenes/newgame/NewGameScene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/RandomGenerator.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/club/CreationFixture.h"

namespace {

using scenes::Club;
using scenes::NewGameScene;
using test::PartyIds;
using Ids = std::vector<int32_t>;

// The new-game scene on the sample data, driven update by update like the creation it runs.
class NewGameSceneTest : public test::CreationDriver<test::QueuedQuadTest> {
 protected:
  void TearDown() override {
    scene.reset();
    services_.End();
    CreationDriver::TearDown();
  }

  int SceneUpdate(int keys = kNone) {
    Press(keys);
    return scene->Update();
  }
  // Through the creation with a typed surname; the result of the update that finishes it.
  int CreateMember(const std::string& surname) {
    return Drive(surname, [this](int keys) { return SceneUpdate(keys); });
  }
  // Every update before the last returns 0.
  static int Drive(const std::string& surname, const std::function<int(int keys)>& update) {
    return test::DriveCreation(surname, update, kDecide, [](int result) { EXPECT_EQ(result, 0); });
  }
  static std::string Bgm() { return data::GameData::Instance()->bgmList.currentKey(); }

  test::DataFolder folder_;  // no loose file in the way
  std::unique_ptr<NewGameScene> scene = std::make_unique<NewGameScene>();
};

TEST_F(NewGameSceneTest, BuiltWithoutACreation) {
  EXPECT_EQ(scene->creation(), nullptr);
  EXPECT_EQ(scene->state, 1);
  EXPECT_EQ(SceneUpdate(kDecide), 0);
  scene->Draw();
  EXPECT_TRUE(RenderQuads().empty());
}

TEST_F(NewGameSceneTest, TheCreatedMemberLeadsTheThreeFixedMembersAtFullStrength) {
  scene->Enter();
  ASSERT_NE(scene->creation(), nullptr);
  EXPECT_EQ(scene->creation()->record().id, 1);
  EXPECT_EQ(Bgm(), SJIS("キャラクタ作成"));
  EXPECT_EQ(CreateMember("a"), 1);
  EXPECT_EQ(scene->GetNextSceneName(), "SCHOOL");
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(data::Roster::Instance()->ClubSize(), 0u);
  const std::array<const char*, 4> surnames = {"a", "福沢", "二階堂", "宝塚"};
  for (size_t n = 0; n < 4; ++n) {
    const data::MemberRecord& r = Club::Instance()->PartyMemberAt(n).record;
    EXPECT_EQ(r.Surname(), platform::Utf8ToCp932(surnames[n])) << n;
    EXPECT_EQ(r.hp, r.maxHp) << n;
    EXPECT_EQ(r.charge, r.maxCharge) << n;
    EXPECT_GT(r.maxHp, 0) << n;
  }
  // The created member is the one a new-game creation makes from the same seed.
  const data::MemberRecord created = Club::Instance()->PartyMemberAt(0).record;
  data::Roster::Instance()->Clear();
  engine::RandomGenerator::Instance()->SetSeed(12345);
  Make(NewGameScene::kNewGameTitleBound);
  ASSERT_EQ(Drive("a", [this](int keys) { return Update(keys); }), 2);
  EXPECT_EQ(creation->record(), created);
  EXPECT_LE(created.TitleIndex(), 10u);
  scene->Leave();
  EXPECT_EQ(scene->creation(), nullptr);
  EXPECT_EQ(Bgm(), "");
}

// Every field that differs from zero, as the three fixed members join.
TEST_F(NewGameSceneTest, TheFixedMembersCarryTheirOwnValues) {
  struct Expected {
    const char* surname;
    const char* givenName;
    const char* liking;
    std::array<int32_t, 6> growth;
    std::array<int64_t, 6> stats;  // max HP, max charge, attack, magic, speed, guard
    std::array<int32_t, 4> items;
    uint16_t graphic;
    std::array<int64_t, 5> skills;  // sword, gun, fire, ice, thunder
    std::array<int32_t, 5> rates;   // sword and gun critical, physical and magic nullify, guts
    std::array<int32_t, 7> weights;
    uint32_t flags;
  };
  const std::array<Expected, 3> expected = {{
      {"福沢",
       "歩吉",
       "宇宙の神秘",
       {4, 6, 3, 6, 5, 4},
       {21, 5, 15, 5, 7, 17},
       {1, 2, 3, 4},
       48,
       {105, 111, 100, 121, 138},
       {7, 19, 7, 25, 109},
       {10, 25, 15, 15, 25, 5, 5},
       0x4D00},
      {"二階堂",
       "法助",
       "アニメなど",
       {6, 3, 5, 4, 6, 3},
       {24, 8, 16, 9, 10, 11},
       {17, 26, 11, 20},
       49,
       {119, 88, 97, 85, 71},
       {14, 8, 13, 11, 150},
       {35, 15, 20, 12, 13, 5, 0},
       0x1100},
      {"宝塚",
       "魔子",
       "ジャニーズ系",
       {7, 2, 7, 3, 4, 3},
       {18, 20, 7, 19, 17, 14},
       {9, 10, 19, 4},
       50,
       {108, 101, 67, 105, 90},
       {21, 12, 8, 6, 90},
       {40, 10, 10, 20, 10, 5, 5},
       0x5000},
  }};
  const auto members = NewGameScene::StartingMembers();
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    data::MemberRecord want;
    want.SetSurname(platform::Utf8ToCp932(e.surname));
    want.SetGivenName(platform::Utf8ToCp932(e.givenName));
    want.SetLiking(platform::Utf8ToCp932(e.liking));
    want.growth = e.growth;
    want.level = 1;
    want.maxHp = want.hp = e.stats[0];
    want.maxCharge = want.charge = e.stats[1];
    want.attack = e.stats[2];
    want.magic = e.stats[3];
    want.speed = e.stats[4];
    want.guard = e.stats[5];
    want.swordItem = e.items[0];
    want.gunItem = e.items[1];
    want.armourItem = e.items[2];
    want.shieldItem = e.items[3];
    want.graphicId = e.graphic;
    want.swordSkill = e.skills[0];
    want.gunSkill = e.skills[1];
    want.fireAffinity = e.skills[2];
    want.iceAffinity = e.skills[3];
    want.thunderAffinity = e.skills[4];
    want.swordCriticalRate = e.rates[0];
    want.gunCriticalRate = e.rates[1];
    want.physicalNullifyRate = e.rates[2];
    want.magicNullifyRate = e.rates[3];
    want.guts = e.rates[4];
    want.actionWeights = e.weights;
    want.flags = e.flags;
    EXPECT_EQ(members[i], want);
  }
}

// Each takes the smallest free id just before it joins; every party member ends at full HP and
// charge, the one who was there first too.
TEST_F(NewGameSceneTest, StartingMembersTakeTheNextFreeIdsAndEverybodyIsHealed) {
  data::MemberRecord first = test::SampleClubMember(2, "山田", "太郎", 0, 0);
  first.hp = 1;
  first.charge = 0;
  data::Roster::Instance()->AddPartyMember(first);
  NewGameScene::AddStartingMembers();
  EXPECT_EQ(PartyIds(), (Ids{2, 1, 3, 4}));
  for (size_t n = 0; n < 4; ++n) {
    const data::MemberRecord& r = Club::Instance()->PartyMemberAt(n).record;
    EXPECT_EQ(r.hp, r.maxHp) << n;
    EXPECT_EQ(r.charge, r.maxCharge) << n;
  }
}

// After a game over the title starts a new game again in the same run: the club starts empty and
// the creation anew.
TEST_F(NewGameSceneTest, ASecondNewGameStartsFromAnEmptyClub) {
  scene->Enter();
  ASSERT_EQ(CreateMember("a"), 1);
  scene->Leave();
  data::Roster::Instance()->AddClubMember(test::SampleClubMember(5, "部員", "五", 0, 0));
  Club::Instance()->PartyMemberAt(1).record.hp = 3;

  scene->Enter();
  EXPECT_EQ(data::Roster::Instance()->PartySize(), 0u);
  EXPECT_EQ(data::Roster::Instance()->ClubSize(), 0u);
  ASSERT_NE(scene->creation(), nullptr);
  EXPECT_EQ(scene->creation()->state(), scenes::CharacterCreationState::Waiting);
  EXPECT_EQ(scene->creation()->record().id, 1);
  EXPECT_EQ(Bgm(), SJIS("キャラクタ作成"));
  ASSERT_EQ(CreateMember("z"), 1);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(Club::Instance()->PartyMemberAt(0).record.Surname(), "z");
  EXPECT_EQ(Club::Instance()->PartyMemberAt(1).record.hp, 21);
  EXPECT_EQ(data::Roster::Instance()->ClubSize(), 0u);
}

TEST_F(NewGameSceneTest, TheSceneDrawsTheCreationWhileItRuns) {
  scene->Enter();
  for (int i = 0; i < 10; ++i) SceneUpdate();
  scene->Draw();
  EXPECT_FALSE(RenderQuads().empty());
  scene->Leave();
  scene->Draw();
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
