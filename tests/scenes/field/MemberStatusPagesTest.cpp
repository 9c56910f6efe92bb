#include "scenes/field/MemberStatusPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "engine/files/TextReader.h"
#include "engine/text/TextFixtures.h"
#include "engine/text/TextImage.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "scenes/field/FieldWindowFixture.h"

namespace {

using scenes::MemberStatusPage1;
using scenes::MemberStatusPage2;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

class MemberStatusPagesTest : public test::FieldWindowTest {
 protected:
  MemberStatusPage1& Page1() { return Fields().statusPage1; }
  MemberStatusPage2& Page2() { return Fields().statusPage2; }
  // Page 1 open on the stack for the member at n, as the member selector leaves it.
  void OpenPage1(size_t n) {
    club->cursor = static_cast<int32_t>(n);
    Menus().OpenWindow(Page1(), {});
  }
  // The value runs follow the heading runs and one label per entry.
  static std::vector<std::string> ValueTexts(const std::vector<engine::TextRun>& runs, size_t first,
                                             size_t count) {
    std::vector<std::string> texts;
    for (size_t i = first; i < first + count; ++i) texts.push_back(test::TextOfRun(runs.at(i)));
    return texts;
  }
};

TEST_F(MemberStatusPagesTest, PageOneShowsTheMembersValuesInOrder) {
  FillParty(2);
  data::MemberRecord& r = Member(1);
  r.level = 12;
  r.hp = -7;
  r.maxHp = 150;
  r.charge = 30;
  r.maxCharge = 40;
  r.totalExperience = 9876543210LL;
  r.SetLiking(SJIS("お茶"));
  r.swordItem = 5;
  r.gunItem = 2;
  r.armourItem = 9999;  // unknown to the item table
  std::vector<std::string> values;
  MemberStatusPage1::BuildValues(r, values);
  EXPECT_EQ(values, (std::vector<std::string>{"12", "-7/150", "30/40", "12", "10", "7", "5",
                                              "9876543210", SJIS("お茶"), SJIS("竹の刀"),
                                              SJIS("木の銃"), "", SJIS("木の盾")}));
}

TEST_F(MemberStatusPagesTest, TheNameIsFollowedByTheTitleOrByClose) {
  FillParty(1);
  OpenPage1(0);
  const std::string name = SJIS("山田太郎");
  const int width = Page1().content->MeasureWrapped(name, 18).width;
  ASSERT_GT(width, 50);

  std::vector<engine::TextRun> runs = Page1().MakeRuns(Member(0));
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(test::TextOfRun(runs[0]), name);
  EXPECT_EQ(runs[0].x, 18);
  EXPECT_EQ(runs[0].y, 0);
  EXPECT_EQ(test::TextOfRun(runs[1]), SJIS("【close】"));
  EXPECT_EQ(runs[1].color, 0xFFAFDFE4u);
  EXPECT_EQ(runs[1].x, 18 + width);
  EXPECT_EQ(runs[1].y, 0);

  Member(0).flags = 2u << 8 | data::MemberRecord::kAwakenedFlag;
  runs = Page1().MakeRuns(Member(0));
  EXPECT_EQ(test::TextOfRun(runs[1]), SJIS("　【努力家】"));
  EXPECT_EQ(runs[1].color, 0xFFFFFF00u);
  EXPECT_EQ(runs[1].x, 18 + width);

  // A title index beyond the title table shows an empty title.
  Member(0).flags = 999u << 8 | data::MemberRecord::kAwakenedFlag;
  runs = Page1().MakeRuns(Member(0));
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(test::TextOfRun(runs[1]), SJIS("　【】"));
  EXPECT_EQ(runs[1].color, 0xFFFFFF00u);
}

// The largest index a damaged save can hold: the page opens as for any member, with an empty
// title, and nothing reaches the terminal.
TEST_F(MemberStatusPagesTest, ATitleTheTableLacksStillOpensThePage) {
  FillParty(1);
  Member(0).flags = 0xFFFFFFu << 8 | data::MemberRecord::kAwakenedFlag;
  ASSERT_EQ(Member(0).TitleIndex(), 16777215u);
  platform::ReportCapture reports;
  EXPECT_NO_THROW(OpenPage1(0));
  ASSERT_EQ(Menus().OpenCount(), 1u);
  ASSERT_NE(Page1().content, nullptr);
  const std::vector<uint32_t>& pixels = Page1().content->pixels();
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
  EXPECT_EQ(Frame(kRight), 0);  // built again for the same, only member
  EXPECT_EQ(reports.Take(), "");
}

// The characters of text from x on that end by right, as a cut run keeps them.
std::deque<uint16_t> KeptBy(const std::string& text, int x, int right) {
  std::deque<uint16_t> codes, kept;
  engine::ToCharCodes(text, codes);
  for (uint16_t code : codes) {
    x += engine::TextImage::MeasureGlyph(code, 18).width;
    if (x > right) break;
    kept.push_back(code);
  }
  return kept;
}

// A name is data on the heading's one line: drawn as it is and, when long, cut so that the title
// behind it on page 1 and the ending of page 2's heading still end by the image's edge.
TEST_F(MemberStatusPagesTest, EachHeadingIsOneLineWithTheNameCutForWhatFollowsIt) {
  FillParty(1);
  OpenPage1(0);
  const struct Case {
    const char* what;
    std::string surname, givenName;
    uint32_t flags;
  } cases[] = {
      {"a short name", SJIS("山田"), SJIS("太郎"), 0},
      {"a backslash", "Ab\\cd", "Ef", 0},
      {"17 + 17 full-width", SJIS("寿限無寿限無寿限無寿限無寿限無寿限"),
       SJIS("五劫の擦り切れ海砂利水魚の水行末雲"), 0},
      {"17 + 17 full-width with a title", SJIS("寿限無寿限無寿限無寿限無寿限無寿限"),
       SJIS("五劫の擦り切れ海砂利水魚の水行末雲"), 2u << 8 | data::MemberRecord::kAwakenedFlag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::MemberRecord& r = Member(0);
    r.SetSurname(c.surname);
    r.SetGivenName(c.givenName);
    r.flags = c.flags;
    const std::string name = c.surname + c.givenName;

    const std::vector<engine::TextRun> page1 = Page1().MakeRuns(r);
    ASSERT_GE(page1.size(), 2u);
    const engine::TextRun& title = page1[1];
    EXPECT_TRUE(page1[0].literal);
    EXPECT_TRUE(title.literal);
    EXPECT_EQ(test::TextOfRun(title), c.flags ? SJIS("　【努力家】") : SJIS("【close】"));
    const int titleWidth = engine::TextImage::RunWidth(title);
    EXPECT_EQ(page1[0].codes, KeptBy(name, 18, 512 - titleWidth));
    EXPECT_EQ(title.x, 18 + engine::TextImage::RunWidth(page1[0]));

    const std::vector<engine::TextRun> page2 = Page2().MakeRuns(r);
    ASSERT_FALSE(page2.empty());
    EXPECT_TRUE(page2[0].literal);
    const std::string ending = SJIS("の戦闘履歴");
    const int endingWidth = engine::TextImage::MeasureText(ending, 18).width;
    std::deque<uint16_t> heading = KeptBy(name, 18, 512 - endingWidth);
    engine::ToCharCodes(ending, heading);
    EXPECT_EQ(page2[0].codes, heading);
  }
}

TEST_F(MemberStatusPagesTest, PageOnePlacesValuesByTheEntrysMode) {
  std::string layout;
  const std::vector<int> modes = {1, 2, 3, 0, 5, 1, 1, 1, 1, 1, 1, 1, 1, 4};
  for (size_t i = 0; i < modes.size(); ++i) {
    layout += "L" + std::to_string(i) + ",10," + std::to_string(20 + 18 * i) + "," +
              std::to_string(modes[i]) + "\r\n";
  }
  Loose("statuswnd1.txt", layout + "//\r\n");
  FillParty(1);
  OpenPage1(0);
  ASSERT_EQ(Page1().layout.size(), 14u);
  std::vector<std::string> values;
  MemberStatusPage1::BuildValues(Member(0), values);
  int widest = 0;
  for (const std::string& v : values) {
    widest = std::max(widest, engine::TextImage::MeasureText(v, 18).width);
  }
  ASSERT_GT(widest, 30);  // the item names

  const std::vector<engine::TextRun> runs = Page1().MakeRuns(Member(0));
  // Name, title, fourteen labels, thirteen values: the last entry is a label only.
  ASSERT_EQ(runs.size(), 2u + 14u + 13u);
  for (size_t i = 0; i < 14; ++i) {
    EXPECT_EQ(test::TextOfRun(runs[2 + i]), "L" + std::to_string(i));
    EXPECT_EQ(runs[2 + i].x, 10);
    EXPECT_EQ(runs[2 + i].flags, 0u);
  }
  struct Expected {
    float x;
    uint32_t flags;
  };
  const std::vector<Expected> placed = {
      {10 + 128, 1},  // mode 1: right-aligned 128 right of the label
      {10 + 96, 2},   // mode 2: left-aligned 96 right of it
      {10.0f + static_cast<float>(widest) + 96, 3},
      {10 + 32, 0},
      {10 + 32, 5},  // any other mode: 32 right, its flags as they are
  };
  for (size_t k = 0; k < placed.size(); ++k) {
    const engine::TextRun& value = runs[16 + k];
    EXPECT_EQ(test::TextOfRun(value), values[k]) << k;
    EXPECT_FLOAT_EQ(value.x, placed[k].x) << k;
    EXPECT_EQ(value.y, 20 + 18 * static_cast<float>(k)) << k;
    EXPECT_EQ(value.flags, placed[k].flags) << k;
  }
}

// The liking is data read from a save: a comma or a backslash in it (creation refuses both) lays
// it out on the rows of a plain liking as wide, and the page keeps that one's size.
TEST_F(MemberStatusPagesTest, TheLikingShowsACommaOrABackslashAsItIs) {
  FillParty(2);
  OpenPage1(1);
  engine::TextImage canvas;
  ASSERT_EQ(canvas.Create(512, 512, 32), 1);
  // The page's rectangle, and where the liking's run ends laid out by itself.
  struct Shown {
    engine::IntRect rect;
    int penX = 0;
    int penY = 0;
  };
  const auto show = [&](const std::string& liking) {
    Member(1).SetLiking(liking);
    Page1().Build();
    Shown shown{Page1().rect};
    const std::vector<engine::TextRun> runs = Page1().MakeRuns(Member(1));
    const std::vector<const engine::TextRun*> found = test::RunsSaying(runs, liking);
    EXPECT_EQ(found.size(), 1u);
    if (found.empty()) return shown;
    canvas.ClearAll();
    engine::IntRect bounds;
    canvas.DrawRuns({*found.front()}, bounds, 512);
    shown.penX = canvas.penX;
    shown.penY = canvas.penY;
    return shown;
  };
  const std::string wide(30, 'W');
  for (const std::string& liking :
       {std::string("a,b"), std::string("a\\b"), std::string("\\\\"), wide + "\\" + wide}) {
    SCOPED_TRACE(liking);
    const Shown plain = show(test::PlainTwin(liking));
    const Shown data = show(liking);
    EXPECT_EQ(data.rect, plain.rect);
    EXPECT_EQ(data.penX, plain.penX);
    EXPECT_EQ(data.penY, plain.penY);
  }
}

// A layout short of rows shows the values it has rows for and says once what it lacks; the pages
// open, walk the party and go to each other as with a whole layout.
TEST_F(MemberStatusPagesTest, ALayoutShortOfRowsShowsTheValuesItPlacesAndSaysSoOnce) {
  std::string layout;
  for (int i = 0; i < 12; ++i) layout += "L,0," + std::to_string(18 * i) + ",0\r\n";
  Loose("statuswnd1.txt", layout);
  Loose("statuswnd2.txt", "L,0,0,0\r\n");
  FillParty(2);
  platform::ReportCapture reports;
  EXPECT_NO_THROW(OpenPage1(0));
  EXPECT_EQ(Frame(kRight), 0);
  EXPECT_EQ(Frame(kDecide), 0);
  ASSERT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(Menus().TopWindow(), &Page2());
  EXPECT_EQ(Frame(kRight), 0);  // page 2 rebuilds page 1 under it too
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(reports.Take(),
            "tolvarine: statuswnd1.txt: has 12 rows for the page's 13 values; the values past row "
            "12 are not shown\n"
            "tolvarine: statuswnd2.txt: has 1 row for the page's 9 values; the values past row 1 "
            "are not shown\n");

  // Page 1: name, title, twelve labels and the first twelve values; the shield's name is left out.
  std::vector<std::string> values;
  MemberStatusPage1::BuildValues(Member(0), values);
  const std::vector<engine::TextRun> page1 = Page1().MakeRuns(Member(0));
  ASSERT_EQ(page1.size(), 2u + 12u + 12u);
  EXPECT_EQ(ValueTexts(page1, 14, 12), std::vector<std::string>(values.begin(), values.end() - 1));
  // Page 2: the heading, one label, the sword's share and its critical rate behind it.
  const std::vector<engine::TextRun> page2 = Page2().MakeRuns(Member(0));
  ASSERT_EQ(page2.size(), 4u);
  EXPECT_EQ(test::TextOfRun(page2[2]), "0%");
  EXPECT_EQ(test::TextOfRun(page2[3]), SJIS("(クリティカル  0%)"));
  EXPECT_EQ(reports.Take(), "");
}

// Without their layout files the pages show their headings alone, and say so once.
TEST_F(MemberStatusPagesTest, PagesWithoutTheirLayoutFilesShowTheirHeadingsAndSaySo) {
  const test::TempDir noArchives;
  engine::ArchiveIndex::Instance()->Build(noArchives.path());
  FillParty(1);
  platform::ReportCapture reports;
  EXPECT_NO_THROW(OpenPage1(0));
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(Page1().MakeRuns(Member(0)).size(), 2u);
  EXPECT_EQ(Page2().MakeRuns(Member(0)).size(), 1u);
  // Other tables are missing too and say so in lines of their own.
  const std::string said = reports.Take();
  for (const std::string line :
       {"tolvarine: statuswnd1.txt: not found; the page's 13 values are not shown\n",
        "tolvarine: statuswnd2.txt: not found; the page's 9 values are not shown\n"}) {
    const size_t at = said.find(line);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(line, at + 1), std::string::npos) << said;
  }
}

TEST_F(MemberStatusPagesTest, LeftAndRightWalkThePartyWithWrapAround) {
  FillParty(3);
  OpenPage1(2);
  const std::vector<uint32_t> third = Page1().content->pixels();
  struct Step {
    int keys;
    int32_t cursor;
  };
  for (const Step& step :
       std::vector<Step>{{kRight, 0}, {kLeft, 2}, {kLeft, 1}, {kNone, 1}, {kLeft, 0}, {kLeft, 2}}) {
    EXPECT_EQ(Frame(step.keys), 0);
    EXPECT_EQ(club->cursor, step.cursor);
  }
  // Back on the third member: the same picture as at the start.
  EXPECT_EQ(Page1().content->pixels(), third);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(MemberStatusPagesTest, DecideOpensPageTwoAndCancelClosesPageOne) {
  FillParty(2);
  OpenPage1(1);
  EXPECT_EQ(Frame(kDecide), 0);
  ASSERT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(Menus().TopWindow(), &Page2());
  EXPECT_EQ(Menus().SecondFromTop(), &Page1());
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("決定ボタンを押した時")});
  EXPECT_EQ(Page2().x, 64);
  EXPECT_EQ(Page2().y, 80);
  EXPECT_EQ(Page1().x, 48);
  EXPECT_EQ(Page1().y, 64);

  EXPECT_EQ(Frame(kCancel), 0);  // page 2 back to page 1
  EXPECT_EQ(Menus().TopWindow(), &Page1());
  EXPECT_EQ(Page2().content, nullptr);
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().OpenCount(), 0u);
  EXPECT_EQ(sounds.size(), 1u);  // cancel is silent
}

TEST_F(MemberStatusPagesTest, PageTwoShowsSharesWithChargeBeforeGuardThenBattlesAndKills) {
  FillParty(1);
  data::MemberRecord& r = Member(0);
  r.actionCounts = {3, 1, 0, 0, 0, 0, 0};
  r.battlesFought = 42;
  r.kills = 17;
  std::vector<std::string> values;
  MemberStatusPage1::BuildBattleHistoryValues(r, values);
  EXPECT_EQ(values,
            (std::vector<std::string>{"75%", "25%", "0%", "0%", "0%", "0%", "0%", "42", "17"}));

  values.clear();
  r.actionCounts = {1, 1, 1, 1, 1, 2, 3};  // guard 2, charge 3 of 10
  MemberStatusPage1::BuildBattleHistoryValues(r, values);
  EXPECT_EQ(values, (std::vector<std::string>{"10%", "10%", "10%", "10%", "10%", "30%", "20%", "42",
                                              "17"}));

  values.clear();
  r.actionCounts = {};
  MemberStatusPage1::BuildBattleHistoryValues(r, values);
  EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 7),
            std::vector<std::string>(7, "0%"));
}

TEST_F(MemberStatusPagesTest, CountsNearTheLimitsGiveBoundedShares) {
  FillParty(1);
  data::MemberRecord& r = Member(0);
  // The sum of the counts is far beyond 64 bits.
  r.actionCounts = {kMax, kMax, 0, 0, 0, 0, kMax};
  std::vector<std::string> values;
  MemberStatusPage1::BuildBattleHistoryValues(r, values);
  EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 7),
            (std::vector<std::string>{"33%", "33%", "0%", "0%", "0%", "33%", "0%"}));
  // A negative count makes a negative share, shown as 0; one above the total as 100.
  values.clear();
  r.actionCounts = {-5, 10, 0, 0, 0, 0, 0};
  MemberStatusPage1::BuildBattleHistoryValues(r, values);
  EXPECT_EQ(values[0], "0%");
  EXPECT_EQ(values[1], "100%");
}

TEST(SharePercentTest, TruncatesAndHoldsToZeroToAHundred) {
  struct Case {
    int64_t part, total;
    int32_t percent;
  };
  for (const Case& c : std::vector<Case>{{1, 3, 33},
                                         {2, 3, 66},
                                         {3, 3, 100},
                                         {4, 3, 100},
                                         {0, 5, 0},
                                         {5, 0, 0},
                                         {5, -3, 0},
                                         {-1, 3, 0},
                                         {kMax, kMax, 100},
                                         {kMax / 2, kMax, 49},
                                         {kMax, 1, 100},
                                         {kMin, 1, 0},
                                         {1, kMax, 0},
                                         {kMin, kMin, 0}}) {
    EXPECT_EQ(scenes::SharePercent(c.part, c.total), c.percent) << c.part << " / " << c.total;
  }
  std::vector<std::string> values;
  scenes::AppendPercent(values, 1, 4);
  scenes::AppendPercent(values, 9, 0);
  EXPECT_EQ(values, (std::vector<std::string>{"25%", "0%"}));
}

TEST_F(MemberStatusPagesTest, PageTwoPlacesSharesAndTheCriticalRates) {
  FillParty(1);
  data::MemberRecord& r = Member(0);
  r.actionCounts = {3, 4, 0, 0, 0, 0, 0};
  r.swordCriticalHits = 3;
  r.gunCriticalHits = 1;
  club->cursor = 0;
  Page2().Open({});
  ASSERT_EQ(Page2().layout.size(), 9u);
  const std::vector<engine::TextRun> runs = Page2().MakeRuns(r);
  // Title, nine labels, nine values, two critical rates.
  ASSERT_EQ(runs.size(), 1u + 9u + 9u + 2u);
  EXPECT_EQ(test::TextOfRun(runs[0]), SJIS("山田太郎の戦闘履歴"));
  EXPECT_EQ(runs[0].x, 18);
  for (size_t k = 0; k < 9; ++k) {
    const engine::LayoutEntry& entry = Page2().layout[k];
    EXPECT_EQ(test::TextOfRun(runs[1 + k]), entry.text);
    const engine::TextRun& value = runs[10 + k];
    EXPECT_EQ(value.x, entry.x + 192) << k;
    EXPECT_EQ(value.y, entry.y) << k;
    EXPECT_EQ(value.flags, 1u) << k;  // right-aligned whatever the mode
  }
  EXPECT_EQ(test::TextOfRun(runs[10]), "42%");
  const engine::TextRun& sword = runs[19];
  const engine::TextRun& gun = runs[20];
  EXPECT_EQ(test::TextOfRun(sword), SJIS("(クリティカル100%)"));
  EXPECT_EQ(test::TextOfRun(gun), SJIS("(クリティカル 25%)"));
  // Each starts where the right-aligned share of its row ends.
  EXPECT_EQ(sword.flags, 0u);
  EXPECT_EQ(sword.x, Page2().layout[0].x + 192);
  EXPECT_EQ(sword.y, Page2().layout[0].y);
  EXPECT_EQ(gun.x, Page2().layout[1].x + 192);
  EXPECT_EQ(gun.y, Page2().layout[1].y);
}

TEST(CriticalTextTest, RatesArePaddedToThreeAndBounded) {
  struct Case {
    int64_t hits, chosen;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, 0, "(クリティカル  0%)"},
                                         {3, 0, "(クリティカル  0%)"},
                                         {1, -2, "(クリティカル  0%)"},
                                         {1, 3, "(クリティカル 33%)"},
                                         {3, 3, "(クリティカル100%)"},
                                         {7, 3, "(クリティカル100%)"},
                                         {-1, 3, "(クリティカル  0%)"},
                                         {kMax, kMax, "(クリティカル100%)"}}) {
    EXPECT_EQ(MemberStatusPage2::CriticalText(c.hits, c.chosen), platform::Utf8ToCp932(c.text));
  }
}

TEST_F(MemberStatusPagesTest, MovingOnPageTwoRebuildsPageOneBelowIt) {
  FillParty(3);
  OpenPage1(0);
  Frame(kDecide);
  ASSERT_EQ(Menus().TopWindow(), &Page2());
  const std::vector<uint32_t> page2First = Page2().content->pixels();
  EXPECT_EQ(Frame(kRight), 0);
  EXPECT_EQ(club->cursor, 1);
  EXPECT_NE(Page2().content->pixels(), page2First);
  EXPECT_EQ(Frame(kCancel), 0);
  ASSERT_EQ(Menus().TopWindow(), &Page1());

  // Page 1 already shows the second member: as a page built for that member afresh.
  MemberStatusPage1 fresh;
  fresh.Open({});
  EXPECT_EQ(Page1().content->pixels(), fresh.content->pixels());
  EXPECT_EQ(Page1().rect, fresh.rect);
}

TEST_F(MemberStatusPagesTest, PageTwoAloneMovesWithoutAPageBelowAndDecideClosesEverything) {
  FillParty(2);
  club->cursor = 0;
  Menus().OpenWindow(Page2(), {});
  ASSERT_EQ(Menus().SecondFromTop(), nullptr);
  EXPECT_EQ(Frame(kLeft), 0);
  EXPECT_EQ(club->cursor, 1);

  Menus().OpenMessage("");
  Menus().PushWindow(Page1());
  Page1().Open({});
  Menus().PushWindow(Page2());
  ASSERT_EQ(Menus().OpenCount(), 4u);
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(Menus().OpenCount(), 0u);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("決定ボタンを押した時")});
}

TEST_F(MemberStatusPagesTest, TheSampleLayoutsFitEveryValue) {
  FillParty(4);
  Member(3).flags = 5u << 8 | data::MemberRecord::kAwakenedFlag;
  for (size_t n = 0; n < 4; ++n) {
    OpenPage1(n);
    EXPECT_EQ(Page1().layout.size(), MemberStatusPage1::kValueCount);
    Frame(kDecide);
    EXPECT_EQ(Page2().layout.size(), MemberStatusPage2::kValueCount);
    // Inside the 512 x 512 image, below the heading and with ink.
    for (const interface::LayoutPage* page : {static_cast<interface::LayoutPage*>(&Page1()),
                                              static_cast<interface::LayoutPage*>(&Page2())}) {
      EXPECT_EQ(page->rect.top, 0);
      EXPECT_GT(page->rect.bottom, 160);
      EXPECT_LT(page->rect.bottom, 512);
      EXPECT_GT(page->rect.right, 140);
      EXPECT_LT(page->rect.right, 512);
      int ink = 0;
      for (uint32_t p : page->content->pixels()) ink += p != 0;
      EXPECT_GT(ink, 2000);
    }
    Menus().CloseAll();
  }
}

}  // namespace
