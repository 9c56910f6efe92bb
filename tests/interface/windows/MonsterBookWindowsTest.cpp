/*
 * Tests the three monster book windows through the menu system. These are the record list of known
 * monsters, paged twelve rows at a time; the details of one monster; and the drum window that
 * reveals a newly learned fact. Knowledge bits per monster decide which facts, book texts and
 * picture are shown, and absent facts read as kUnknown. The tests follow control from the list to
 * the details and back, and the paging state that the details move through. They also cover the
 * layout rule for placing values, and the edge cases of shrunk, empty and out-of-range knowledge.
 */
#include "interface/windows/MonsterBookWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/PackRegistry.h"
#include "interface/windows/MonsterBookFixture.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using interface::DrumWindow;
using interface::MonsterDetailWindow;
using interface::MonsterRecordWindow;

// Shown in place of any fact whose knowledge bit is not set.
const std::string kUnknown = "????????";

class MonsterBookWindowsTest : public test::MonsterBookTest {
 protected:
  MonsterRecordWindow& List() { return Menus().monsterRecordWindow; }
  MonsterDetailWindow& Detail() { return Menus().monsterDetailWindow; }
  DrumWindow& Drum() { return Menus().drumWindow; }
  // Names of the sound events played on decide and on stopping the drum.
  const std::string& Decide() { return SJIS("決定ボタンを押した時"); }
  const std::string& DrumStop() { return SJIS("ドラム停止音"); }
};

TEST_F(MonsterBookWindowsTest, TheListNumbersKnownMonstersByTheirPlaceInIt) {
  Known()[4] = data::knowledge::kMet;
  Known()[9] = data::knowledge::kRegistered;
  Known()[2] = data::knowledge::kRegistered | data::knowledge::kLevel;
  Menus().OpenMonsterRecord();
  EXPECT_EQ(List().x, 64);
  EXPECT_EQ(List().y, 48);
  EXPECT_EQ(List().packName, "monster.qvt");
  // Ids come out as ascending monster numbers, whatever order or bits the knowledge was set with.
  EXPECT_EQ(List().ids, (std::vector<int32_t>{2, 4, 9}));
  const auto& records = data::MonsterDatabase::Instance()->records();
  EXPECT_EQ(List().names,
            (std::vector<std::string>{records[2].name, records[4].name, records[9].name}));
  EXPECT_EQ(List().rows,
            (std::deque<std::string>{records[2].name, records[4].name, records[9].name}));
  // Each line numbers the monster by its place in the list, from 000, not by its id.
  EXPECT_EQ(List().PageText(),
            "000 " + records[2].name + "\r\n001 " + records[4].name + "\r\n002 " + records[9].name);
  // The rectangle of the three lines, 16 wider on the right.
  const engine::IntRect block =
      engine::TextImage::MeasureTextBlock(List().PageText(), engine::kTextFontHeight);
  EXPECT_EQ(List().rect.right, block.right + 16);
  // Three rows 18 pixels apart give a bottom of 54.
  EXPECT_EQ(List().rect.bottom, 54);
  ASSERT_NE(List().content, nullptr);
  EXPECT_EQ(List().content->width(), 512);
}

TEST_F(MonsterBookWindowsTest, TwelveMonstersMakeOnePageAndThirteenTwo) {
  Know(12);
  Menus().OpenMonsterRecord();
  // With exactly twelve monsters there is one page, so left and right stay on page 0.
  for (int keys : std::vector<int>{kRight, kLeft, kRight}) {
    Frame(keys);
    EXPECT_EQ(List().page, 0);
    EXPECT_EQ(List().rows.size(), 12u);
  }
  Menus().CloseAll();

  Know(13);
  List().cursor = 7;
  Menus().OpenMonsterRecord();
  ASSERT_EQ(List().cursor, 7);
  // Thirteen monsters make a second page of one row, numbered on from 012.
  Frame(kRight);
  EXPECT_EQ(List().page, 1);
  EXPECT_EQ(List().cursor, 0);  // held to the page's only row
  EXPECT_EQ(List().rows.size(), 1u);
  EXPECT_EQ(List().PageText().substr(0, 4), "012 ");
  Frame(kRight);
  EXPECT_EQ(List().page, 0);
  Frame(kLeft);  // from page 0 left wraps to the last page
  EXPECT_EQ(List().page, 1);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(MonsterBookWindowsTest, UpAndDownWrapWithinThePage) {
  Know(13);
  Menus().OpenMonsterRecord();
  struct Step {
    int keys;
    int cursor;
  };
  // Page 0 holds rows 0 to 11 and page 1 only row 0. Up from row 0 wraps to 11, while on page 1 up
  // and down have nowhere else to go. Leaving page 1 by left keeps the cursor at 0.
  for (const Step& s : std::vector<Step>{{kUp, 11},
                                         {kDown, 0},
                                         {kDown, 1},
                                         {kRight, 0},
                                         {kDown, 0},
                                         {kUp, 0},
                                         {kLeft, 0},
                                         {kUp, 11}}) {
    Frame(s.keys);
    EXPECT_EQ(List().cursor, s.cursor);
  }
}

TEST_F(MonsterBookWindowsTest, DecideOpensTheDetailsOfTheRowAndCancelsGoBackOneByOne) {
  Know(20, 3, 2);  // 3, 5, 7, ...
  Menus().OpenMonsterRecord();
  // Page 1, then two rows down: list place 12 + 2 = 14, whose id is 3 + 2 * 14 = 31.
  Frame(kRight);
  Frame(kDown);
  Frame(kDown);
  EXPECT_EQ(Frame(kDecide), 0);
  ASSERT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(Menus().TopWindow(), &Detail());
  EXPECT_EQ(Detail().monster, 3 + 2 * 14);
  EXPECT_EQ(Detail().x, 80);
  EXPECT_EQ(Detail().y, 64);
  // Only the decide makes a sound; the cancels below add none.
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});

  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().TopWindow(), &List());
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().OpenCount(), 0u);
  EXPECT_EQ(sounds.size(), 1u);

  // Reopened, the list stands where it was left.
  Menus().OpenMonsterRecord();
  EXPECT_EQ(List().page, 1);
  EXPECT_EQ(List().cursor, 2);
  // Decide in the details closes both.
  Frame(kDecide);
  // The first decide opens the details, and the second closes both them and the list; each plays
  // the decide sound.
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(Menus().OpenCount(), 0u);
  EXPECT_EQ(sounds, (std::vector<std::string>{Decide(), Decide(), Decide()}));
}

TEST_F(MonsterBookWindowsTest, TheDetailsWalkThroughEveryKnownMonsterAcrossPages) {
  // Monsters 100 to 123 make two full pages of twelve.
  Know(24, 100);
  Menus().OpenMonsterRecord();
  Frame(kDecide);
  ASSERT_EQ(Detail().monster, 100);
  // Right in the details steps to the next known monster and wraps after 123 back to 100. The
  // list's page and cursor move along with it.
  for (int32_t step = 1; step <= 24; ++step) {
    EXPECT_EQ(Frame(kRight), 0);
    EXPECT_EQ(Detail().monster, 100 + step % 24) << step;
  }
  EXPECT_EQ(List().page, 0);
  EXPECT_EQ(List().cursor, 0);
  // Left from the first goes to the 24th: page 1, row 11.
  Frame(kLeft);
  EXPECT_EQ(Detail().monster, 123);
  EXPECT_EQ(List().page, 1);
  EXPECT_EQ(List().cursor, 11);
  Frame(kLeft);
  EXPECT_EQ(Detail().monster, 122);
  EXPECT_EQ(List().cursor, 10);
  EXPECT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(Menus().TopWindow(), &Detail());
}

// A short last page: left from the first monster lands on its only row, and the next left on the
// last row of the full page before it.
TEST_F(MonsterBookWindowsTest, LeftFromTheFirstDetailsWrapsOntoAShortLastPage) {
  // Monsters 100 to 112: page 0 is full and page 1 holds only 112.
  Know(13, 100);
  Menus().OpenMonsterRecord();
  Frame(kDecide);
  ASSERT_EQ(Detail().monster, 100);
  struct Step {
    int32_t monster, page, cursor;
  };
  for (const Step& s : {Step{112, 1, 0}, Step{111, 0, 11}, Step{110, 0, 10}}) {
    EXPECT_EQ(Frame(kLeft), 0);
    EXPECT_EQ(Detail().monster, s.monster);
    EXPECT_EQ(List().page, s.page) << s.monster;
    EXPECT_EQ(List().cursor, s.cursor) << s.monster;
  }
  EXPECT_EQ(Menus().TopWindow(), &Detail());
}

TEST_F(MonsterBookWindowsTest, AMonsterMetButNotStudiedShowsOnlyItsNameKillsAndPicture) {
  // 0x300 carries none of the fact or book-text bits used below, yet the name and the picture
  // still show.
  Known()[0] = 0x300;
  data::GameData::Instance()->killCounts[1] = 6;  // counted by monster number
  // Kill count 0 is not this monster's: the details read killCounts at the index plus one.
  data::GameData::Instance()->killCounts[0] = 99;
  Menus().OpenMonsterRecord();
  Frame(kDecide);
  const data::MonsterRecord record = Scaled(0);
  ASSERT_FALSE(record.image.empty());
  // The order is name, level, HP, attack, magic, speed, kills and book text; the book text is
  // empty with no text bits set.
  EXPECT_EQ(Detail().values, (std::vector<std::string>{record.name, kUnknown, kUnknown, kUnknown,
                                                       kUnknown, kUnknown, "6", ""}));
  EXPECT_EQ(Detail().picture, record.image + ".png");
  EXPECT_GE(Detail().rect.right, 400);
}

TEST_F(MonsterBookWindowsTest, EveryFactBitShowsItsValueScaledByTheLevel) {
  const int32_t index = 7;
  struct Case {
    data::MonsterKnowledge bits;
    std::vector<bool> known;  // level, HP, attack, magic, speed
  };
  const data::MonsterRecord r = Scaled(index);
  // Each shown fact comes from the level-scaled record.
  const std::vector<std::string> facts = {std::to_string(r.level), std::to_string(r.currentHp),
                                          std::to_string(r.attack), std::to_string(r.magic),
                                          std::to_string(r.speed)};
  // Each of the low five bits reveals its one fact alone; 0x100 reveals none and gives no picture
  // either.
  for (const Case& c : std::vector<Case>{{0x01, {1, 0, 0, 0, 0}},
                                         {0x02, {0, 1, 0, 0, 0}},
                                         {0x04, {0, 0, 1, 0, 0}},
                                         {0x08, {0, 0, 0, 1, 0}},
                                         {0x10, {0, 0, 0, 0, 1}},
                                         {0x1F, {1, 1, 1, 1, 1}},
                                         {0x100, {0, 0, 0, 0, 0}}}) {
    Known()[index] = c.bits;
    Detail().Open(index);
    for (size_t f = 0; f < 5; ++f) {
      EXPECT_EQ(Detail().values.at(1 + f), c.known[f] ? facts[f] : kUnknown)
          << std::hex << c.bits << " " << f;
    }
    // No kills are counted for this monster in this test, so the count reads 0.
    EXPECT_EQ(Detail().values.at(6), "0");
    EXPECT_TRUE(Detail().picture.empty());
  }
  // The record's own numbers are the unscaled ones: the level makes the shown ones.
  data::MonsterRecord raw;
  data::MonsterDatabase::Instance()->CopyRecord(raw, index);
  ASSERT_GT(raw.level, 1);
  // Scaling multiplies HP by the level and attack by level / 10 with integer division; a level 5
  // record with attack 32 shows 32 * 5 / 10 = 16.
  EXPECT_EQ(r.currentHp, raw.hp * raw.level);
  EXPECT_EQ(r.attack, raw.attack * raw.level / 10);
}

TEST_F(MonsterBookWindowsTest, TheDescriptionListsTheKnownBookTextsInOrder) {
  const int32_t index = 2;
  const data::MonsterRecord r = Scaled(index);
  ASSERT_FALSE(r.texts[2].empty());
  const std::string dot = SJIS("・");
  struct Case {
    data::MonsterKnowledge bits;
    std::string text;
  };
  // Bits 0x20, 0x40 and 0x80 add book texts 0, 1 and 2. Each shown text is a dot, the text and a
  // line break, in text order. Fact bits alone give an empty description.
  for (const Case& c :
       std::vector<Case>{{0x20, dot + r.texts[0] + "\r\n"},
                         {0xA0, dot + r.texts[0] + "\r\n" + dot + r.texts[2] + "\r\n"},
                         {0xE0, dot + r.texts[0] + "\r\n" + dot + r.texts[1] + "\r\n" + dot +
                                    r.texts[2] + "\r\n"},
                         {0x40, dot + r.texts[1] + "\r\n"},
                         {0x1F, ""}}) {
    Known()[index] = c.bits;
    Detail().Open(index);
    EXPECT_EQ(Detail().values.at(7), c.text) << std::hex << c.bits;
  }
}

TEST_F(MonsterBookWindowsTest, DetailValuesArePlacedByTheirOwnRule) {
  // Nine rows at x 10, 20 pixels apart; the last field of each row is a flag.
  Loose("monster.txt",
        "a,10,0,0\r\nb,10,20,1\r\nc,10,40,2\r\nd,10,60,3\r\ne,10,80,0\r\n"
        "f,10,100,0\r\ng,10,120,6\r\nh,10,140,0\r\ni,10,160,1\r\n//\r\n");
  // Built after the layout is written, since a detail window reads its layout when it is made.
  MonsterDetailWindow detail;
  ASSERT_EQ(detail.layout.size(), 9u);
  Known()[5] = 0x31F;  // no book text: a line break would widen the text to the wrap width
  detail.Open(5);
  const std::vector<engine::TextRun> runs = detail.MakeRuns(detail.values);
  // Nine label runs come first, then one run per value; the ninth row has no value of its own.
  ASSERT_EQ(runs.size(), 9u + 8u);
  struct Expected {
    float x;
    uint32_t flags;
  };
  // A value whose row flag is 0 sits 32 right of the row's x (10 → 42, matching the short layout's
  // 0 → 32 below). A flagged row puts the value at 170 and passes its flag on to the run.
  const std::vector<Expected> placed = {{42, 0}, {170, 1}, {170, 2}, {170, 3},
                                        {42, 0}, {42, 0},  {170, 6}, {42, 0}};
  for (size_t k = 0; k < placed.size(); ++k) {
    const engine::TextRun& run = runs[9 + k];
    EXPECT_FLOAT_EQ(run.x, placed[k].x) << k;
    // Each value takes its row's y, 20 per row.
    EXPECT_FLOAT_EQ(run.y, 20 * static_cast<float>(k)) << k;
    EXPECT_EQ(run.flags, placed[k].flags) << k;
  }
  // The text is narrow, the window is not.
  EXPECT_EQ(detail.rect.right, 400);

  // A layout short of rows places the values it has rows for, and says so once.
  Loose("monster.txt", "a,0,0,0\r\n");
  MonsterDetailWindow short_;
  platform::ReportCapture reports;
  // Opened twice, the shortfall is still told only once.
  for (int time = 0; time < 2; ++time) EXPECT_NO_THROW(short_.Open(5));
  EXPECT_EQ(reports.Take(),
            "tolvarine: monster.txt: has 1 row for the page's 8 values; the values past row 1 are "
            "not shown\n");
  const std::vector<engine::TextRun> shortRuns = short_.MakeRuns(short_.values);
  // One label run and the name's run.
  ASSERT_EQ(shortRuns.size(), 2u);
  EXPECT_EQ(shortRuns[1].x, 32);  // the name, beside its label
}

TEST_F(MonsterBookWindowsTest, ADrumWindowShowsTheOldBitsFirstThenTheNewFact) {
  // 0x305 adds the attack bit 0x04 to the 0x301 the drum starts from. Both hold the level bit 0x01
  // but not the HP bit 0x02.
  Known()[3] = 0x305;
  Menus().OpenDrumWindow(SJIS("こいつの攻撃力がわかった"), 3, 0x301);
  ASSERT_EQ(Menus().TopWindow(), &Drum());
  const data::MonsterRecord r = Scaled(3);
  EXPECT_EQ(Drum().values.at(1), std::to_string(r.level));
  EXPECT_EQ(Drum().values.at(3), kUnknown);
  // One mask waits in the queue: the fact still to reveal.
  EXPECT_EQ(Drum().masks.size(), 1u);
  ASSERT_NE(Drum().child, nullptr);
  EXPECT_EQ(Drum().child->x, 64);
  EXPECT_EQ(Drum().child->y, 320);

  // Decide stops the drum with its own sound and reveals the knowledge entry, keeping the window
  // open.
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(sounds, std::vector<std::string>{DrumStop()});
  EXPECT_EQ(Drum().values.at(1), std::to_string(r.level));
  EXPECT_EQ(Drum().values.at(3), std::to_string(r.attack));
  EXPECT_EQ(Drum().values.at(2), kUnknown);
  EXPECT_TRUE(Drum().masks.empty());
  EXPECT_EQ(Menus().OpenCount(), 1u);

  EXPECT_EQ(Frame(kNone), 0);
  // After a frame with no keys, the next decide closes the drum and its box, returns -1 and plays
  // the decide sound.
  EXPECT_EQ(Frame(kDecide), -1);
  EXPECT_EQ(sounds, (std::vector<std::string>{DrumStop(), Decide()}));
  EXPECT_EQ(Menus().OpenCount(), 0u);
}

TEST_F(MonsterBookWindowsTest, CancelRevealsAndClosesTheDrumWindowAtOnce) {
  Known()[3] = 0x305;
  Menus().OpenMessage("below");
  Menus().OpenDrumWindow("fact", 3, 0x301);
  // Cancel reveals and closes in the same frame, with only the stop sound.
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(sounds, std::vector<std::string>{DrumStop()});
  EXPECT_EQ(Drum().values.at(3), std::to_string(Scaled(3).attack));
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);

  // Set up again, it starts from the old bits; the old box goes and a new one shows the text.
  Menus().OpenDrumWindow("next", 3, 0x100);
  // 0x100 lacks the level bit, so the level starts unknown again.
  EXPECT_EQ(Drum().values.at(1), kUnknown);
  EXPECT_EQ(Drum().masks.size(), 1u);
}

TEST_F(MonsterBookWindowsTest, WithNoFactFoundAnEmptyMessageTakesTheDrumWindowsPlace) {
  // Monster -1 is outside the book, so only a message box opens, with no pages for the empty text.
  Menus().OpenDrumWindow("", -1, 0);
  ASSERT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_TRUE(Menus().messageBox.pages.empty());
  EXPECT_EQ(Frame(kDecide), -1);
  EXPECT_EQ(Menus().OpenCount(), 0u);

  const auto size = static_cast<int32_t>(data::MonsterDatabase::Instance()->records().size());
  // ShowsMonster accepts the indices 0 through size - 1 of the database.
  EXPECT_FALSE(DrumWindow::ShowsMonster(size));
  EXPECT_TRUE(DrumWindow::ShowsMonster(size - 1));
  EXPECT_TRUE(DrumWindow::ShowsMonster(0));
  Menus().OpenDrumWindow("x", size, 0);
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
}

TEST_F(MonsterBookWindowsTest, ADrumWindowOfAMonsterWithoutAnEntryStartsFromNothing) {
  DrumWindow drum;
  // The values come from the given old bits 0x101, whose level bit shows the level, while the
  // queued mask comes from the knowledge map.
  drum.Setup("t", 4, 0x101);
  EXPECT_EQ(drum.values.at(1), std::to_string(Scaled(4).level));
  ASSERT_FALSE(drum.masks.empty());
  EXPECT_EQ(drum.masks.front(), 0);  // no knowledge entry: 0 bits
  EXPECT_EQ(drum.KnowledgeMask(), 0);
  EXPECT_EQ(drum.KnowledgeMask(), 0);  // an empty queue gives 0 too
}

TEST_F(MonsterBookWindowsTest, AListThatShrankIsBroughtBackIntoIt) {
  // Thirty monsters make pages of 12, 12 and 6. Two rights reach page 2, and up wraps to its last
  // row, 5.
  Know(30);
  Menus().OpenMonsterRecord();
  Frame(kRight);
  Frame(kRight);
  Frame(kUp);
  ASSERT_EQ(List().page, 2);
  ASSERT_EQ(List().cursor, 5);
  Menus().CloseAll();

  Known().clear();
  Know(14);
  // Fourteen monsters leave pages of 12 and 2. Page 2 is gone, so the list falls back to page 1,
  // and cursor 5 is held to that page's last row, 1.
  Menus().OpenMonsterRecord();
  EXPECT_EQ(List().page, 1);
  EXPECT_EQ(List().cursor, 1);
  Frame(kDecide);
  // Place 12 + 1 = 13; with monsters 0 to 13 known, the id is 13 as well.
  EXPECT_EQ(Detail().monster, 13);
  Menus().CloseAll();

  // A new game emptied it: nothing to page, move or open.
  Known().clear();
  sounds.clear();
  Menus().OpenMonsterRecord();
  EXPECT_EQ(List().page, 0);
  EXPECT_EQ(List().cursor, 0);
  EXPECT_TRUE(List().rows.empty());
  // Every key, and decide together with right, leaves the empty list as it is and returns 0.
  for (int keys : std::vector<int>{kDecide, kUp, kDown, kLeft, kRight, kDecide | kRight}) {
    EXPECT_EQ(Frame(keys), 0);
    EXPECT_EQ(List().page, 0);
    EXPECT_EQ(List().cursor, 0);
    EXPECT_EQ(Menus().OpenCount(), 1u);
  }
  // Stepping by Notify or StepPrev on an empty list moves nothing and plays nothing.
  int direction = 1;
  List().Notify(&direction);
  List().StepPrev();
  EXPECT_EQ(List().cursor, 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().OpenCount(), 0u);
}

TEST_F(MonsterBookWindowsTest, KnowledgeOfMonstersOutsideTheBookIsLeftOut) {
  const auto size = static_cast<int32_t>(data::MonsterDatabase::Instance()->records().size());
  // Known ids below 0, and those at or past the database size, are dropped.
  Known()[-3] = data::knowledge::kMet;
  Known()[1] = data::knowledge::kMet;
  Known()[size] = data::knowledge::kMet;
  Known()[size + 100] = data::knowledge::kMet;
  platform::ReportCapture reports;
  Menus().OpenMonsterRecord();
  const std::string said = reports.Take();
  EXPECT_EQ(List().ids, std::vector<int32_t>{1});
  // The report counts the three dropped ids on a single line.
  EXPECT_NE(said.find("3 known"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  Frame(kDecide);
  EXPECT_EQ(Detail().monster, 1);
}

TEST_F(MonsterBookWindowsTest, ClosingTheListReleasesTheMonsterPack) {
  Known()[0] = data::knowledge::kMet;
  Menus().OpenMonsterRecord();
  engine::PackRegistry& packs = *engine::PackRegistry::Instance();
  (void)packs.GetPack("monster.qvt");
  // One reference is held while the list is open.
  ASSERT_EQ(packs.RefCount("monster.qvt"), 1);
  Frame(kDecide);
  Frame(kCancel);
  EXPECT_EQ(packs.RefCount("monster.qvt"), 1);  // the details release nothing
  Frame(kCancel);
  // Closing the list drops the last reference, and the pack is no longer registered.
  EXPECT_FALSE(packs.IsRegistered("monster.qvt"));
}

}  // namespace
