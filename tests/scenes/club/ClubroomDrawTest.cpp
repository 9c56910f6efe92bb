/*
 * Draws the clubroom's windows from the sample packs on the recording device and checks where
 * frames, pointers and list images land on the screen. Boxes maps chosen texture names to the
 * device textures the texture manager holds and keeps only the quads drawn with them, in drawing
 * order, so each test compares a sequence of labelled top-left corners. Before each test the
 * fixture fixes the random seed, fills the party with the sample members and puts members 5 and 6
 * in the club list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/InputDevice.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/club/ClubroomWindows.h"

namespace {

namespace fs = std::filesystem;
using scenes::Club;

// The label and top-left corner of one drawn quad, compared exactly.
struct Box {
  std::string what;
  float left, top;
  bool operator==(const Box&) const = default;
};

// Lets gtest print a box by its label and position when two lists differ.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << box.what << " at (" << box.left << ", " << box.top << ")";
}

// The clubroom's windows drawn from the sample packs on the recording device.
class ClubroomDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    engine::RandomGenerator::Instance()->SetSeed(12345);
    for (const data::MemberRecord& member : test::SampleClubMembers()) {
      data::Roster::Instance()->AddPartyMember(member);
    }
    data::Roster::Instance()->AddClubMember(test::SampleClubMember(5, "部員", "五", 0, 0));
    data::Roster::Instance()->AddClubMember(test::SampleClubMember(6, "部員", "六", 0, 0));
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }

  // The quads of the named textures, in drawing order, each by its name.
  std::vector<Box> Boxes(const std::map<std::string, std::string>& textures) {
    std::map<const platform::DeviceTexture*, std::string> names;
    for (const auto& [texture, what] : textures) {
      engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(texture);
      // Names the texture manager does not find are skipped. Only the first tile's texture is
      // mapped, so quads drawn from other tiles of a texture are not counted.
      if (entry) names[entry->tiles.at(0).texture.get()] = what;
    }
    std::vector<Box> boxes;
    for (const test::QueuedQuad& q : RenderQuads()) {
      const auto found = names.find(q.texture);
      // Quads of any other texture are dropped; those left keep their drawing order.
      if (found != names.end()) boxes.push_back({found->second, q.corners[0].x, q.corners[0].y});
    }
    return boxes;
  }
  // Lets expected corners be written as float sums, like the quad coordinates they are compared
  // with.
  static float F(int32_t v) { return static_cast<float>(v); }

  scenes::ClubroomWindows& windows = *scenes::ClubroomWindows::Instance();
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
};

TEST_F(ClubroomDrawTest, TheFormationShowsThePartyOnTheRightAndTheClubOnTheLeft) {
  menus.OpenWindow(windows.partyFormationWindow, {});
  Club& club = *Club::Instance();
  (void)club.JoinSelected();
  club.cursor = 1;
  windows.partyFormationWindow.Draw();
  const engine::IntRect& party = club.partyListRect();
  const engine::IntRect& list = club.clubListRect();
  EXPECT_GE(party.right - party.left, 144);
  const std::vector<Box> boxes = Boxes({{"w_frame7.png", "corner"},
                                        {"cursor.png", "pointer"},
                                        {club.partyListImage().textureName(), "party"},
                                        {club.clubListImage().textureName(), "club"}});
  // Each corner quad sits 16 pixels up and left of its list's rectangle. The party list is at x
  // 384 and the club list at 80, 16 pixels past its frame's left at 64 to leave room for the
  // pointer, which marks row 1 at 64 + 18.
  EXPECT_EQ(boxes, (std::vector<Box>{
                       {"corner", 384 + F(party.left) - 16, 64 + F(party.top) - 16},
                       {"party", 384, 64},
                       {"corner", 64 + F(list.left) - 16, 64 + F(list.top) - 16},
                       {"club", 80, 64},
                       {"pointer", 64, 64 + 18},
                   }));
}

// The longest names in both lists of the formation: the party's frame on the right ends by the
// screen's edge and the club list's frame on the left by where the party's begins, each name
// ending with its list.
TEST_F(ClubroomDrawTest, TheFormationsFramesStayOnTheScreenAndApart) {
  Club& club = *Club::Instance();
  for (size_t n : {0u, 1u}) {
    data::MemberRecord& r = club.PartyMemberAt(n).record;
    // 17 + 17 full-width characters, the longest names creation takes.
    r.SetSurname(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"));
    r.SetGivenName(SJIS("五劫の擦り切れ海砂利水魚の水行末雲"));
  }
  menus.OpenWindow(windows.partyFormationWindow, {});
  club.cursor = 2;  // behind 5 and 6, the first long name; the second stays in the club list
  (void)club.JoinSelected();
  windows.partyFormationWindow.Draw();
  const engine::IntRect& list = club.clubListRect();
  const std::vector<Box> boxes = Boxes({{"w_frame9.png", "right corner"}});
  // The party frame's right corner sits 16 pixels in from the right edge of the 640-pixel screen.
  const float partyRight = 640 - 16;
  EXPECT_EQ(boxes, (std::vector<Box>{
                       {"right corner", partyRight, 64 - 16},
                       {"right corner", 64 + F(list.right), 64 - 16},
                   }));
  EXPECT_LE(384 + club.partyListRect().right - 16, partyRight)
      << "the party's name passes its frame";
  // The club frame must end by the party frame's left corner at 384 - 16, yet no more than 16
  // pixels short of it, so a cut name loses at most its last character.
  EXPECT_LE(64 + list.right + 16, 384 - 16) << "the club list runs under the party's";
  EXPECT_GE(64 + list.right + 16, 384 - 16 - 16)
      << "the long name lost more than its last character";
}

// A dismiss list with the longest name ends with its right frame on the screen.
TEST_F(ClubroomDrawTest, TheDismissListOfTheLongestNameEndsOnTheScreen) {
  data::Roster::Instance()->AddClubMember(test::MemberNamed(
      7, SJIS("寿限無寿限無寿限無寿限無寿限無寿限"), SJIS("五劫の擦り切れ海砂利水魚の水行末雲")));
  menus.OpenWindow(windows.dismissSelector, {});
  menus.DrawWindows();
  const engine::IntRect& list = Club::Instance()->clubListRect();
  const std::vector<Box> boxes = Boxes({{"w_frame9.png", "right corner"}});
  // The dismiss list is drawn at (256, 48), so its right corner lies at 256 plus the list's right
  // and 16 pixels above the list.
  EXPECT_EQ(boxes, (std::vector<Box>{{"right corner", 256 + F(list.right), 48 - 16}}));
  EXPECT_LE(256 + list.right + 16, 640);
  // At most 16 pixels short of the screen's right edge, so a cut name loses at most its last
  // character.
  EXPECT_GE(256 + list.right + 16, 640 - 16) << "the long name lost more than its last character";
}

TEST_F(ClubroomDrawTest, TheDismissalWindowsShowTheQuestionAboveTheirLists) {
  windows.OpenClubroomMenu();
  Club::Instance()->cursor = 1;
  menus.OpenWindow(windows.dismissSelector, {});
  Club::Instance()->cursor = 1;
  menus.OpenWindow(windows.dismissConfirm, {});
  scenes::DismissConfirm& confirm = windows.dismissConfirm;
  menus.DrawWindows();
  const engine::IntRect& box = confirm.questionBox.rect;
  const std::vector<Box> boxes = Boxes({{"w_frame7.png", "corner"},
                                        {"cursor.png", "pointer"},
                                        {Club::Instance()->clubListImage().textureName(), "club"},
                                        {confirm.questionBox.content->textureName(), "question"},
                                        {confirm.content->textureName(), "rows"}});
  const scenes::ClubroomMenu& menu = windows.clubroomMenu;
  // Drawing goes from the menu underneath to the confirm window on top: the menu at 32, the club
  // list at 256 with its pointer on row 1, the question at (32, 32) and the confirm rows at (320,
  // 160). The corners of the menu and confirm frames sit 32 pixels left of their rectangles and
  // the others 16.
  EXPECT_EQ(boxes, (std::vector<Box>{
                       {"corner", 32 + F(menu.rect.left) - 32, 32 + F(menu.rect.top) - 16},
                       {"pointer", 32 + F(menu.rect.left) - 16, 32},
                       {"corner", 256 + F(Club::Instance()->clubListRect().left) - 16, 48 - 16},
                       {"club", 272, 48},
                       {"pointer", 256, 48 + 18},
                       {"corner", 32 + F(box.left) - 16, 32 + F(box.top) - 16},
                       {"question", 32, 32},
                       {"corner", 320 + F(confirm.rect.left) - 32, 160 + F(confirm.rect.top) - 16},
                       {"pointer", 320 + F(confirm.rect.left) - 16, 160},
                       {"rows", 320, 160},
                   }));
}

TEST_F(ClubroomDrawTest, TheRecruitWindowShowsTheCreation) {
  menus.OpenWindow(windows.recruitWindow, {});
  // Ten updates run before drawing, and then the window's label is checked at (32, 32).
  for (int i = 0; i < 10; ++i) (void)menus.UpdateTopWindow();
  menus.DrawWindows();
  const std::vector<Box> boxes = Boxes({{"chrname01.png", "label"}});
  EXPECT_EQ(boxes, (std::vector<Box>{{"label", 32, 32}}));
}

}  // namespace
