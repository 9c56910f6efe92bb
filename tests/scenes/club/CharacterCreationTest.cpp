/*
 * Tests the character creation scene through the CreationTest fixture: Make builds it, StartTyping
 * brings it to the surname field, and each Update runs one frame, reading the characters queued in
 * engine::WmCharQueue. The tests walk it through Waiting, Surname, GivenName, Liking,
 * FavouriteStat, Rolling, Look and Finished. Along the way they check the record, the typed CP932
 * bytes, the name images and the random generator's seed, which shows when draws happen.
 */
#include "scenes/club/CharacterCreation.h"

#include <gtest/gtest.h>

#include "CreationFixture.h"
#include "data/Roster.h"
#include "platform/Sjis.h"

namespace {

using scenes::CharacterCreationState;
using State = CharacterCreationState;

class CharacterCreationTest : public test::CreationTest {};

// Ids 1, 2 and 4 are taken, so the first free id is 3.
TEST_F(CharacterCreationTest, ResetStartsAFreshMemberWithTheFirstFreeId) {
  data::Roster& roster = *data::Roster::Instance();
  for (int32_t id : {1, 2, 4}) {
    data::MemberRecord member;
    member.id = id;
    roster.AddClubMember(member);
  }
  Make();
  creation->record().kills = 99;
  // Reset also clears the 99 kills set before it, since the whole record must equal a default one
  // apart from id 3, level 1 and items 1 to 4.
  creation->Reset(10);
  const data::MemberRecord& r = creation->record();
  EXPECT_EQ(creation->state(), State::Waiting);
  // Right after Reset, characterComplete reads 1.
  EXPECT_EQ(creation->characterComplete(), 1);
  data::MemberRecord expected;
  expected.id = 3;
  expected.level = 1;
  expected.swordItem = 1;
  expected.gunItem = 2;
  expected.armourItem = 3;
  expected.shieldItem = 4;
  EXPECT_EQ(r, expected);
}

// Keys typed before the creation are dropped; those typed while it waits are kept for the
// surname, which reads them at its first update, the 11th.
TEST_F(CharacterCreationTest, TheFirstTenUpdatesWaitAndKeepWhatIsTyped) {
  Type("zz");
  Make();
  // Make empties the queue, so the "zz" typed earlier never reaches a field.
  EXPECT_TRUE(engine::WmCharQueue.empty());
  // The seed is kept so that the waiting updates can be shown to draw nothing.
  const int32_t seed = engine::RandomGenerator::Instance()->seed();
  // Updates 1 to 9 return 0 and stay in Waiting.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(creation->state(), State::Waiting) << i;
  }
  Type("ab");
  EXPECT_EQ(engine::RandomGenerator::Instance()->seed(), seed) << "nothing is rolled yet";
  // The 10th update opens the surname and rolls the base values, but reads none of the queue; the
  // 11th, below, takes "ab".
  Update();
  EXPECT_EQ(creation->state(), State::Surname);
  EXPECT_NE(engine::RandomGenerator::Instance()->seed(), seed) << "the base values are rolled";
  EXPECT_EQ(engine::WmCharQueue.size(), 2u);
  Update();
  EXPECT_EQ(creation->typedBytes(), "ab");
  EXPECT_EQ(creation->record().Surname(), "ab");
}

// One row of the typing table: codes queued after StartTyping and handled by a single Update, with
// the surname and state expected after it.
struct TypingCase {
  const char* what;
  std::vector<uint32_t> codes;
  std::string surname;  // CP932, what the record holds after one update
  // Checked only while the state is still Surname, because after an Enter the typed bytes belong
  // to the next field.
  std::string typed;    // CP932, the bytes still being typed
  State state;
};

constexpr uint32_t kBs = 8;
constexpr uint32_t kEnter = 13;

// Where char is signed, bytes from 0x80 up widen to 0xFFFFFF80 and above; the creation keeps only
// the low byte (the 0x161 row gives 'a'), so they still arrive as the intended byte.
std::vector<uint32_t> Codes(const std::string& bytes) {
  return std::vector<uint32_t>(bytes.begin(), bytes.end());
}
// Takes a by value and appends b, so rows can join typed text with control codes in one
// expression.
std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(CharacterCreationTest, TypedBytesBecomeTheField) {
  const std::string fuku = SJIS("福");  // 0x95 0x9F: the trail byte is in the lead range
  // The rows below rely on these exact bytes, so a different conversion stops the test here.
  ASSERT_EQ(fuku, "\x95\x9F");
  const std::string lead = "\x95";
  const std::string a32(32, 'a');
  const std::string so = SJIS("ソ");  // 0x83 0x5C
  ASSERT_EQ(so, "\x83\x5C");
  // The field takes at most 34 bytes. Single bytes stop at 33, so 40 'a's keep 33. A character may
  // begin at byte 33 and end at 34, so 32 'a's then 福 keep all 34 bytes and drop the "b". No
  // character begins at byte 34, so 33 'a's then 福 drop 福.
  const std::vector<TypingCase> cases = {
      {"a, b, backspace, Enter", Codes("ab") + std::vector<uint32_t>{kBs, kEnter}, "a", "",
       State::GivenName},
      {"a double-byte character and backspace", Codes(fuku) + std::vector<uint32_t>{kBs}, "", "",
       State::Surname},
      {"backspace after a one-byte character behind a double-byte one",
       Codes(fuku + "a") + std::vector<uint32_t>{kBs}, fuku, fuku, State::Surname},
      {"backspace after a double-byte character behind a one-byte one",
       Codes("a" + fuku) + std::vector<uint32_t>{kBs}, "a", "a", State::Surname},
      {"backspace on nothing", {kBs, kBs}, "", "", State::Surname},
      {"half-width katakana", Codes("\xB1\xDF"), "\xB1\xDF", "\xB1\xDF", State::Surname},
      {"a lead byte waits and shows nothing", Codes("a" + lead), "a", "a\x95", State::Surname},
      {"a lead byte followed by no trail byte is dropped", Codes("a" + lead + "1"), "a1", "a1",
       State::Surname},
      {"a backspace ends a waiting lead byte, and only that",
       Codes("ab" + lead) + std::vector<uint32_t>{kBs}, "ab", "ab", State::Surname},
      {"so does an Enter", Codes(lead) + std::vector<uint32_t>{kEnter}, "", "", State::Surname},
      {"a second Enter ends the field", Codes(lead) + std::vector<uint32_t>{kEnter, kEnter}, "", "",
       State::GivenName},
      {"a lead-range trail byte makes a character", Codes(lead + "\x81"), "\x95\x81", "\x95\x81",
       State::Surname},
      {"control codes and 0x7F are no characters", {9, 0x7F, 27, 'x'}, "x", "x", State::Surname},
      {"a lone trail-only byte is kept", {0x80}, "\x80", "\x80", State::Surname},
      {"only the low byte of a code counts", {0x161}, "a", "a", State::Surname},
      {"Enter on an empty field", {kEnter}, "", "", State::GivenName},
      {"the 33rd byte is the last single one", Codes(std::string(40, 'a')), std::string(33, 'a'),
       std::string(33, 'a'), State::Surname},
      {"a character begun at the 33rd byte takes the 34th", Codes(a32 + fuku + "b"), a32 + fuku,
       a32 + fuku, State::Surname},
      {"no character begins at the 34th", Codes(a32 + "a" + fuku), a32 + "a", a32 + "a",
       State::Surname},
      // A single-byte backslash (typed as "\\" or as the yen sign, which CP932 makes the same
      // byte) is refused; as the trail byte of a character, as in ソ, it stays.
      {"a backslash alone", Codes("\\"), "", "", State::Surname},
      {"a backslash between letters", Codes("a\\b"), "ab", "ab", State::Surname},
      {"two backslashes, as a break mark", Codes("a\\\\b") + std::vector<uint32_t>{kEnter}, "ab",
       "", State::GivenName},
      {"a backslash after a double-byte character", Codes(so + "\\"), so, so, State::Surname},
      {"the trail byte of ソ", Codes(so + so), so + so, so + so, State::Surname},
      // A single-byte comma, which cuts a message box's pages, is refused too; the full-width
      // one is a character.
      {"a comma alone", Codes(","), "", "", State::Surname},
      {"a comma between letters", Codes("a,b"), "ab", "ab", State::Surname},
      {"a comma ends a waiting lead byte and goes", Codes("a" + lead + ",b"), "ab", "ab",
       State::Surname},
      {"a full-width comma", Codes(SJIS("，,，")), SJIS("，，"), SJIS("，，"), State::Surname},
  };
  // Each row restarts with StartTyping, so no row sees the bytes of the one before.
  for (const TypingCase& c : cases) {
    StartTyping();
    for (uint32_t code : c.codes) TypeCode(code);
    Update();
    EXPECT_EQ(creation->record().Surname(), c.surname) << c.what;
    if (c.state == State::Surname) {
      EXPECT_EQ(creation->typedBytes(), c.typed) << c.what;
    }
    EXPECT_EQ(creation->state(), c.state) << c.what;
  }
}

// A backslash and a comma are refused in the given name and the liking as in the surname.
TEST_F(CharacterCreationTest, TheOtherFieldsRefuseABackslashAndACommaToo) {
  // An Enter first leaves the surname empty; each following Enter ends one field, so three updates
  // fill the given name and the liking from the one queue.
  StartTyping();
  TypeCode(kEnter);
  for (const char* field : {"a\\b,", ",c\\d"}) {
    for (uint32_t code : Codes(field)) TypeCode(code);
    TypeCode(kEnter);
  }
  for (int i = 0; i < 3; ++i) Update();
  EXPECT_EQ(creation->record().GivenName(), "ab");
  EXPECT_EQ(creation->record().Liking(), "cd");
}

// Once Enter ends a field the rest of the queue waits for the next one.
TEST_F(CharacterCreationTest, WhatFollowsAnEnterGoesToTheNextField) {
  StartTyping();
  Type("Kanda");
  TypeCode(kEnter);
  Type(SJIS("太郎"));
  TypeCode(kEnter);
  Type("tea");
  Update();
  EXPECT_EQ(creation->state(), State::GivenName);
  EXPECT_EQ(creation->record().Surname(), "Kanda");
  // Left queued: the 4 bytes of 太郎, an Enter and the 3 bytes of "tea".
  EXPECT_EQ(engine::WmCharQueue.size(), 8u);
  Update();
  EXPECT_EQ(creation->state(), State::Liking);
  EXPECT_EQ(creation->record().GivenName(), SJIS("太郎"));
  // "tea" has no Enter, so the third update stays in Liking; the Enter at the next update moves on
  // to the favourite with choice 0.
  Update();
  EXPECT_EQ(creation->state(), State::Liking);
  EXPECT_EQ(creation->record().Liking(), "tea");
  TypeCode(kEnter);
  Update();
  EXPECT_EQ(creation->state(), State::FavouriteStat);
  EXPECT_EQ(creation->choice(), 0);
}

TEST_F(CharacterCreationTest, TheFieldIsWrittenIntoItsImage) {
  // Drawing needs the size-18 font; without it the ink counts would mean nothing.
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  StartTyping();
  // Counts the non-zero pixels of the field's image.
  auto ink = [this](size_t field) {
    int count = 0;
    for (uint32_t p : creation->nameImage(field).pixels()) count += p != 0;
    return count;
  };
  EXPECT_EQ(ink(0), 0);
  Type(SJIS("神田"));
  Update();
  EXPECT_GT(ink(0), 20);
  // One backspace removes a whole double-byte character, so two clear both and the image goes
  // blank.
  TypeCode(kBs);
  TypeCode(kBs);
  Update();
  EXPECT_EQ(ink(0), 0);
}

TEST_F(CharacterCreationTest, TheFavouriteStatisticWrapsAndIsKept) {
  StartTyping();
  ThroughTheFields();
  // The choices run 0 to 5 and wrap: up from 0 gives 5 and down from 5 gives 0.
  Update(kUp);
  EXPECT_EQ(creation->choice(), 5);
  Update(kDown);
  EXPECT_EQ(creation->choice(), 0);
  Update(kDown);
  Update(kDown);
  EXPECT_EQ(creation->choice(), 2);
  // Deciding on choice 2 stores it as favouriteStat and starts the roll.
  Update(kDecide);
  EXPECT_EQ(creation->state(), State::Rolling);
  EXPECT_EQ(creation->record().favouriteStat, 2);
}

// Left from the first figure is the last, not 65535; up from the first colour is the fourth.
TEST_F(CharacterCreationTest, TheLookWrapsOverItsFiguresAndColours) {
  StartTyping();
  ToTheLook();
  const data::MemberRecord& r = creation->record();
  EXPECT_EQ(r.graphicId, 0);
  EXPECT_EQ(r.colourVariant, 0);
  // The figures run 0 to 31 and the colours 0 to 3, each wrapping at both ends.
  Update(kLeft);
  EXPECT_EQ(r.graphicId, 31);
  Update(kRight);
  EXPECT_EQ(r.graphicId, 0);
  Update(kLeft);
  Update(kLeft);
  EXPECT_EQ(r.graphicId, 30);
  Update(kUp);
  EXPECT_EQ(r.colourVariant, 3);
  Update(kDown);
  EXPECT_EQ(r.colourVariant, 0);
  // Both bits in one update act together: the colour goes down to 1 and the figure right from 30
  // to 31.
  Update(kDown | kRight);
  EXPECT_EQ(r.colourVariant, 1);
  EXPECT_EQ(r.graphicId, 31);
  Update(kRight);
  EXPECT_EQ(r.graphicId, 0);

  // Deciding returns 0 and enters Finished; every later update returns kFinished and ignores its
  // input, so graphicId stays 0.
  EXPECT_EQ(Update(kDecide), 0);
  EXPECT_EQ(creation->state(), State::Finished);
  EXPECT_EQ(Update(), scenes::CharacterCreation::kFinished);
  EXPECT_EQ(Update(kLeft | kDecide), scenes::CharacterCreation::kFinished);
  EXPECT_EQ(r.graphicId, 0);
}

// Typing only reaches the record in the typing states.
TEST_F(CharacterCreationTest, TypingOutsideTheFieldsChangesNothing) {
  Make();
  // Called directly before the typing states, HandleChar and SetNameText change neither the typed
  // bytes nor the surname.
  creation->HandleChar('a', 0);
  creation->SetNameText("late");
  EXPECT_EQ(creation->typedBytes(), "");
  EXPECT_EQ(creation->record().Surname(), "");
  StartTyping();
  ThroughTheFields();
  // After the fields the scene is choosing the favourite, so the three codes stay queued.
  Type("xyz");
  Update();
  EXPECT_EQ(engine::WmCharQueue.size(), 3u) << "left for whoever reads the queue next";
  EXPECT_EQ(creation->record().Liking(), "");
}

}  // namespace
