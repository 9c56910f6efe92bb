#include "scenes/battle/BattlePanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "data/Roster.h"
#include "engine/files/TextReader.h"
#include "engine/text/TextImage.h"
#include "platform/Sjis.h"
#include "scenes/battle/LevelUpWindow.h"
#include "scenes/field/FieldWindowFixture.h"

namespace {

using scenes::LevelUpWindow;
using scenes::MemberStatusPanel;
using scenes::PartyStatusPanel;

class BattlePanelsTest : public test::FieldWindowTest {
 protected:
  static int InkRows(const engine::TextImage& image, int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < image.width(); ++x) ink += image.Pixel(x, y) != 0;
    }
    return ink;
  }
};

TEST_F(BattlePanelsTest, AMembersBlockIsItsNameHpAndCharge) {
  FillParty(1);
  data::MemberRecord& r = Member(0);
  r.hp = -5;
  r.maxHp = 120;
  r.charge = -3;
  r.maxCharge = 25;
  std::vector<engine::TextRun> runs;
  PartyStatusPanel::SetMemberRuns(runs, 0, r, 60);
  struct Expected {
    std::string text;
    float x, y;
    uint32_t flags;
  };
  const std::vector<Expected> expected = {{SJIS("山田太郎"), 36, 67, 0},
                                          {"0", 256, 60, 1},
                                          {"/", 256, 60, 0},
                                          {"120", 264, 60, 0},
                                          {"-3", 256, 74, 1},
                                          {"/", 256, 74, 0},
                                          {"25", 264, 74, 0}};
  ASSERT_EQ(runs.size(), expected.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(test::TextOfRun(runs[i]), expected[i].text) << i;
    EXPECT_EQ(runs[i].x, expected[i].x) << i;
    EXPECT_EQ(runs[i].y, expected[i].y) << i;
    EXPECT_EQ(runs[i].flags, expected[i].flags) << i;
    EXPECT_EQ(runs[i].color, 0xFFFFFFu) << i;
    EXPECT_EQ(runs[i].fontHeight, 18) << i;
  }
  // A negative maximum is written as 0 too; a charge stays as stored. Written over the runs of
  // before, nothing of them stays.
  r.maxHp = -1;
  r.hp = 7;
  PartyStatusPanel::SetMemberRuns(runs, 0, r, 0);
  ASSERT_EQ(runs.size(), expected.size());
  EXPECT_EQ(test::TextOfRun(runs[1]), "7");
  EXPECT_EQ(test::TextOfRun(runs[3]), "0");
  EXPECT_EQ(test::TextOfRun(runs[4]), "-3");
}

// The name is data, drawn as it is on its one line, between the HP line and the charge line: it
// keeps the characters that end by where the wider of the two figures begins.
TEST_F(BattlePanelsTest, TheNameIsDrawnAsItIsAndEndsWhereTheFiguresBegin) {
  FillParty(1);
  data::MemberRecord& r = Member(0);
  const std::string longSurname = SJIS("寿限無寿限無寿限無寿限無寿限無寿限");
  const std::string longGivenName = SJIS("五劫の擦り切れ海砂利水魚の水行末雲");
  const struct Case {
    const char* what;
    std::string surname, givenName;
    int64_t hp, charge;
  } cases[] = {
      {"a short name", SJIS("山田"), SJIS("太郎"), 90, 21},
      {"a backslash", "Ab\\cd", "Ef", 90, 21},
      {"17 + 17 full-width", longSurname, longGivenName, 90, 21},
      {"a wide HP", longSurname, longGivenName, 1234567890, 21},
      {"a wide charge", longSurname, longGivenName, 90, -123456789012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.SetSurname(c.surname);
    r.SetGivenName(c.givenName);
    r.hp = r.maxHp = c.hp;
    r.charge = r.maxCharge = c.charge;
    std::vector<engine::TextRun> runs;
    PartyStatusPanel::SetMemberRuns(runs, 0, r, 0);
    ASSERT_EQ(runs.size(), PartyStatusPanel::kRunsPerMember);
    EXPECT_TRUE(runs[0].literal);
    const int figures =
        std::max(engine::TextImage::MeasureText(std::to_string(c.hp), 18).width,
                 engine::TextImage::MeasureText(std::to_string(c.charge), 18).width);
    // The characters of the name, one by one, as long as each ends by the figures.
    std::deque<uint16_t> codes;
    engine::ToCharCodes(c.surname + c.givenName, codes);
    std::deque<uint16_t> kept;
    int pen = 36;
    for (uint16_t code : codes) {
      pen += engine::TextImage::MeasureGlyph(code, 18).width;
      if (pen > 256 - figures) break;
      kept.push_back(code);
    }
    EXPECT_EQ(runs[0].codes, kept);
    EXPECT_LE(36 + engine::TextImage::RunWidth(runs[0]), 256 - figures);
  }
}

TEST_F(BattlePanelsTest, ThePartyPanelHasARowBlockPerMemberThirtyPixelsApart) {
  for (size_t n = 1; n <= 4; ++n) {
    data::Roster::Instance()->Clear();
    FillParty(n);
    PartyStatusPanel panel;
    EXPECT_EQ(panel.x, 320);
    EXPECT_EQ(panel.y, 352);
    EXPECT_EQ(panel.offsetX, 0);
    EXPECT_EQ(panel.offsetY, -16);
    panel.Open(0);
    ASSERT_NE(panel.content, nullptr);
    EXPECT_EQ(panel.content->width(), 512);
    EXPECT_EQ(panel.content->height(), 256);
    // Blocks from 0, 30, 60 and 90 on, each HP line and a charge line 14 below it.
    EXPECT_EQ(panel.rect.top, 0) << n;
    EXPECT_EQ(panel.rect.bottom, static_cast<int>(30 * (n - 1) + 14 + 18)) << n;
    EXPECT_EQ(panel.rect.left, 36) << n;
    EXPECT_GT(panel.rect.right, 264) << n;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_GT(InkRows(*panel.content, static_cast<int>(30 * i), static_cast<int>(30 * i + 30)),
                200)
          << n << " " << i;
    }
    EXPECT_EQ(InkRows(*panel.content, static_cast<int>(30 * n + 2), 256), 0) << n;
    EXPECT_EQ(panel.Update(), 0);
  }
}

TEST_F(BattlePanelsTest, ThePanelShowsItsLastBuildUntilNotified) {
  FillParty(2);
  PartyStatusPanel panel;
  panel.Open(0);
  const std::vector<uint32_t> before = panel.content->pixels();
  Member(1).hp = 3;
  Press(kDecide | kCancel | kLeft);
  EXPECT_EQ(panel.Update(), 0);
  EXPECT_EQ(panel.content->pixels(), before);
  panel.Notify(nullptr);
  EXPECT_NE(panel.content->pixels(), before);

  // A fresh panel built now shows the same.
  PartyStatusPanel fresh;
  fresh.Open(0);
  EXPECT_EQ(panel.content->pixels(), fresh.content->pixels());
  panel.Close();
  EXPECT_EQ(panel.content, nullptr);
}

TEST_F(BattlePanelsTest, ThePanelsSitCentredAboveTheBottomWhateverTheirPosition) {
  FillParty(4);
  PartyStatusPanel party;
  party.Open(0);
  const engine::IntRect r = party.rect;
  engine::Vec2 at = party.TopLeft();
  EXPECT_FLOAT_EQ(at.x, 320.0f - static_cast<float>((r.left + r.right) / 2));
  EXPECT_FLOAT_EQ(at.y, 480.0f - static_cast<float>(r.bottom - r.top) - 16.0f);
  EXPECT_FLOAT_EQ(at.y + static_cast<float>(r.bottom), 464.0f);

  MemberStatusPanel member(&club->PartyMemberAt(2));
  EXPECT_EQ(member.offsetX, 0);
  EXPECT_EQ(member.offsetY, -104);
  member.x = 10;
  member.y = 20;
  member.Open(0);
  at = member.TopLeft();
  EXPECT_FLOAT_EQ(at.y + static_cast<float>(member.rect.bottom), 480.0f - 104.0f);
  EXPECT_FLOAT_EQ(at.x, 320.0f - static_cast<float>((member.rect.left + member.rect.right) / 2));

  // The halves of the edges truncate toward zero: an odd sum of -3 gives -1.
  party.rect = {-4, 0, 1, 20};
  EXPECT_FLOAT_EQ(party.TopLeft().x, 321.0f);
}

TEST_F(BattlePanelsTest, TheMemberPanelShowsItsMemberAlone) {
  FillParty(3);
  MemberStatusPanel panel(&club->PartyMemberAt(1));
  panel.Open(0);
  EXPECT_EQ(panel.rect.top, 0);
  EXPECT_EQ(panel.rect.bottom, 32);

  // The same pixels as the second member's block of a party panel, moved up to the top (the
  // rows the blocks around it reach into left out).
  PartyStatusPanel party;
  party.Open(0);
  for (int y = 2; y < 30; ++y) {
    for (int x = 0; x < 512; ++x) {
      ASSERT_EQ(panel.content->Pixel(x, y), party.content->Pixel(x, y + 30)) << x << "," << y;
    }
  }
  MemberStatusPanel nobody(nullptr);
  nobody.Open(0);
  EXPECT_EQ(InkRows(*nobody.content, 0, 256), 0);
}

class LevelUpWindowTest : public BattlePanelsTest {
 protected:
  void SetUp() override {
    BattlePanelsTest::SetUp();
    FillParty(2);
    data::MemberRecord& r = Member(1);
    r.lastLevelsGained = 3;
    r.lastIncrements = {12, 3, 25, 0, -4, 7};
  }
  scenes::PartyMember& Leveled() { return club->PartyMemberAt(1); }
};

TEST_F(LevelUpWindowTest, OpenAnnouncesTheMemberAndCopiesTheGains) {
  LevelUpWindow window;
  EXPECT_EQ(window.x, 160);
  EXPECT_EQ(window.y, 120);
  ASSERT_GE(window.layout.size(), 8u);
  window.revealed = 4;
  window.Open(Leveled());
  EXPECT_EQ(window.revealed, 0);
  EXPECT_EQ(window.record, Member(1));
  EXPECT_EQ(window.gains, (std::array<int32_t, 6>{12, 3, 25, 0, -4, 7}));
  ASSERT_NE(window.content, nullptr);
  EXPECT_EQ(window.content->width(), 512);
  EXPECT_EQ(window.content->height(), 256);
  EXPECT_GE(window.rect.right, 272);
  EXPECT_GT(window.rect.bottom, 60 + 18 * 5);

  // Later changes to the member leave the copy alone.
  Member(1).lastIncrements[0] = 99;
  EXPECT_EQ(window.gains[0], 12);
  EXPECT_THROW(window.Open(std::string("levelup.txt")), std::bad_variant_access);
}

TEST_F(LevelUpWindowTest, TheFirstRunJoinsNameLevelsAndTheFirstLabel) {
  Loose("levelup.txt", SJIS("つ上がった,40,8,7\r\nab,0,30,1\r\n//\r\n"));
  LevelUpWindow window;
  window.Open(Leveled());
  // The label rows show at their places with the name line first; the window is at least 272
  // wide even though its texts are short.
  EXPECT_EQ(window.rect.top, 8);
  EXPECT_EQ(window.rect.bottom, 48);
  EXPECT_EQ(window.rect.right, 272);
  const int nameWidth = engine::TextImage::MeasureText(SJIS("佐藤花子3つ上がった"), 18).width;
  int inkRight = 0;
  for (int y = 8; y < 26; ++y) {
    for (int x = 0; x < 512; ++x) {
      if (window.content->Pixel(x, y) != 0) inkRight = std::max(inkRight, x);
    }
  }
  EXPECT_NEAR(inkRight, 40 + nameWidth, 3);

  // A long label makes it wider than 272.
  Loose("levelup.txt", SJIS("とてもとてもとてもとてもとても長い言葉で上がった,0,0,0\r\n"));
  LevelUpWindow wide;
  wide.Open(Leveled());
  EXPECT_GT(wide.rect.right, 272);
}

// The heading is the name, drawn as it is, the levels and the first label on one line; with the
// longest name creation takes the name keeps the characters that leave the levels and the label
// room inside the screen: the window's right frame ends by x = 640, and nothing reaches the row
// of "上がった能力" 24 pixels down.
TEST_F(LevelUpWindowTest, TheHeadingStaysOnItsOneLineInsideTheScreen) {
  const std::string a = SJIS("あ");
  const std::string ending = "3" + SJIS("レベルアップ！");
  const int room = 640 - 16 - 160 - engine::TextImage::MeasureText(ending, 18).width;
  const int kept = room / engine::TextImage::MeasureText(a, 18).width;
  ASSERT_LT(kept, 34);
  const struct Case {
    const char* what;
    std::string surname, givenName, shown;
  } cases[] = {
      {"the longest name", test::Repeated(a, 17), test::Repeated(a, 17), test::Repeated(a, kept)},
      {"a backslash and a comma", "Ab\\cd", "E,f", "Ab\\cdE,f"},
      {"a plain name", SJIS("佐藤"), SJIS("花子"), SJIS("佐藤花子")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::MemberRecord& r = Member(1);
    r.SetSurname(c.surname);
    r.SetGivenName(c.givenName);
    LevelUpWindow window;
    window.Open(Leveled());
    ASSERT_NE(window.content, nullptr);
    EXPECT_LE(window.x + static_cast<float>(window.rect.right) + 16, 640);
    EXPECT_EQ(InkRows(*window.content, 18, 24), 0);
    engine::TextImage heading;
    ASSERT_EQ(heading.Create(512, 256, 32), 1);
    test::DrawNameRows(heading, {c.shown + ending});
    EXPECT_EQ(test::RowDifference(*window.content, heading, 0), 0);
  }
}

TEST_F(LevelUpWindowTest, WithoutEntriesTheAnnouncementStandsAtTheTopLeft) {
  Loose("levelup.txt", "//\r\n");
  LevelUpWindow window;
  ASSERT_TRUE(window.layout.empty());
  window.Open(Leveled());
  EXPECT_EQ(window.rect.left, 0);
  EXPECT_EQ(window.rect.top, 0);
  EXPECT_EQ(window.rect.bottom, 18);
  EXPECT_EQ(window.rect.right, 272);
  EXPECT_GT(InkRows(*window.content, 0, 18), 200);
}

TEST_F(LevelUpWindowTest, SixPressesUncoverTheGainsAndTheSeventhReportsDone) {
  LevelUpWindow window;
  window.Open(Leveled());
  EXPECT_EQ(window.Update(), 0);
  Press(kCancel | kLeft);
  EXPECT_EQ(window.Update(), 0);
  EXPECT_EQ(window.revealed, 0);
  for (int press = 1; press <= 7; ++press) {
    Press(kDecide);
    EXPECT_EQ(window.Update(), press == 7 ? 1 : 0) << press;
    EXPECT_EQ(window.revealed, press);
    ASSERT_FALSE(sounds.empty()) << press;
    EXPECT_EQ(sounds.back(), press == 7 ? SJIS("決定ボタンを押した時") : SJIS("ドラム停止音"));
    Press(kNone);
    EXPECT_EQ(window.Update(), press == 7 ? 1 : 0) << press;
  }
  EXPECT_EQ(sounds.size(), 7u);
  // Opening with the next member starts over.
  window.Open(club->PartyMemberAt(0));
  EXPECT_EQ(window.revealed, 0);
  EXPECT_EQ(window.Update(), 0);
}

TEST_F(BattlePanelsTest, TheSampleLevelUpLayoutLabelsTheSixRows) {
  FillParty(1);
  LevelUpWindow window;
  ASSERT_EQ(window.layout.size(), 8u);
  window.Open(club->PartyMemberAt(0));
  // Each gain row's label lies on the row its digits are centred on.
  for (size_t i = 0; i < 6; ++i) {
    const engine::LayoutEntry& label = window.layout.at(2 + i);
    EXPECT_FLOAT_EQ(label.y + 9, 60 + 18 * static_cast<float>(i)) << i;
    EXPECT_LT(label.x + static_cast<float>(engine::TextImage::MeasureText(label.text, 18).width),
              224 - 40)
        << i;
  }
}

}  // namespace
