#include "data/SaveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "data/SaveFixtures.h"
#include "engine/RandomGenerator.h"
#include "engine/files/FileFixtures.h"
#include "platform/Folders.h"
#include "platform/Report.h"

namespace data {
namespace {

using test::ClubRecords;
using test::I32At;
using test::Member;
using test::PartyRecords;
using test::PayloadBuilder;

// Everything of the game state that "game.dat" keeps.
struct Progress {
  std::map<int32_t, MonsterKnowledge> knowledge;
  std::map<int32_t, int32_t> kills;
  std::set<int32_t> beaten;
  std::map<int32_t, GameData::BossAllyValues> allies;
  int32_t depthBits = 0;
  uint8_t savedByte = 0;
  int32_t diaryBits = 0;
  int32_t bossBits = 0;
  int32_t talkCounter = 0;

  static Progress Of(const GameData& g) {
    return {g.monsterKnowledge, g.killCounts, g.beatenStageBosses, g.bossAllies, g.depthBits,
            g.savedByte,        g.diaryBits,  g.bossBits,          g.talkCounter};
  }
  bool operator==(const Progress&) const = default;
};

class SaveGameTest : public test::SaveFileTest {
 protected:
  // A game some way in: facts known, monsters beaten, stage bosses down, two boss allies.
  void PlaySomeWay() {
    GameData& g = game();
    g.ResetForNewGame();
    g.AddMonsterKnowledge(41, knowledge::kLevel | knowledge::kHp);
    g.AddMonsterKnowledge(3, knowledge::kPictureShown);
    g.AddMonsterKnowledge(7, knowledge::kAttack);
    g.killCounts = {{204, 3}, {5, 120}, {42, 1}};
    g.RecordStageBossBeaten(2 << 16 | 1);
    g.RecordStageBossBeaten(1 << 16 | 3);
    g.RecordStageBossBeaten(1 << 16 | 1);
    g.AddBossAlly(12);
    g.AddBossAlly(400);
    g.bossAllies[12] = {7, -9};
    g.RecordDepthReached(8, 200);
    g.RecordDepthReached(9, 499);
    g.savedByte = 0xA5;
    g.MarkDiaryFound(9);
    g.MarkDiaryFound(2);
    g.talkCounter = 17;
    SetRoster({Member(1, "Kanda", 0x310), Member(2, "Mori"), Member(5, "Abe", 0x10)},
              {Member(3, "Ueno"), Member(4, "Sato", 0x200)});
  }
  std::vector<uint8_t> SavedPayload() {
    EXPECT_TRUE(game().SaveGame());
    auto payload = ReadPayload("game.dat");
    EXPECT_TRUE(payload.has_value());
    return payload.value_or(std::vector<uint8_t>{});
  }
};

TEST(SaveSignatures, AreBuiltFromTheProductTheNoticeAndTheVersion) {
  const std::string unversioned = SaveSignature(SaveVersion::Unversioned);
  ASSERT_EQ(unversioned.size(), 39u);
  EXPECT_EQ(unversioned.rfind("Tolvarine ", 0), 0u);
  const std::string notice = unversioned.substr(10);
  for (char c : notice) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << notice;
  const std::vector<std::pair<SaveVersion, std::string>> versions = {
      {SaveVersion::V1006, "1.0.0.6"},
      {SaveVersion::V1005, "1.0.0.5"},
      {SaveVersion::V1004, "1.0.0.4"},
      {SaveVersion::V1003, "1.0.0.3"}};
  for (const auto& [version, text] : versions) {
    EXPECT_EQ(SaveSignature(version), unversioned + " " + text);
  }
  EXPECT_EQ(ConfigSignature(), "Tolvarine ConfigData " + notice + " 1.0.0.6");
  EXPECT_EQ(ConfigSignature().size(), 58u);
}

// Each version matches only itself, the probe matches all five, and the unversioned text with
// more after it matches no version while still looking like a save.
TEST(SaveSignatures, CompareTheirTerminatingZero) {
  for (SaveVersion version : {SaveVersion::V1006, SaveVersion::V1005, SaveVersion::V1004,
                              SaveVersion::V1003, SaveVersion::Unversioned}) {
    const auto payload = PayloadBuilder().Header(0, SaveSignature(version)).bytes;
    EXPECT_EQ(MatchSaveVersion(payload), version);
    EXPECT_TRUE(HasSaveProbe(payload));
  }
  const std::string longer = SaveSignature(SaveVersion::Unversioned) + " 2.0";
  const auto odd = PayloadBuilder().Header(0, longer).bytes;
  EXPECT_EQ(MatchSaveVersion(odd), std::nullopt);
  EXPECT_TRUE(HasSaveProbe(odd));
  const auto config = PayloadBuilder().Header(264, ConfigSignature()).I32(0).I32(1).bytes;
  EXPECT_EQ(MatchSaveVersion(config), std::nullopt);
  EXPECT_FALSE(HasSaveProbe(config));
  // One byte short of a header is foreign, whatever it says.
  auto cut = PayloadBuilder().Header(0, SaveSignature(SaveVersion::V1006)).bytes;
  cut.pop_back();
  EXPECT_EQ(MatchSaveVersion(cut), std::nullopt);
  EXPECT_FALSE(HasSaveProbe(cut));
}

// A new game saved at once: no knowledge, kills or bosses, the permanent boss ally, a party of 4.
TEST_F(SaveGameTest, AFreshGameGivesTheShortestPayload) {
  game().ResetForNewGame();
  SetRoster({Member(1, "Kanda"), Member(2, "Mori"), Member(3, "Ueno"), Member(4, "Sato")}, {});
  const std::vector<uint8_t> p = SavedPayload();
  ASSERT_EQ(p.size(), 2593u);
  EXPECT_EQ(I32At(p, 0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[4])), SaveSignature(SaveVersion::V1006));
  for (size_t i = 4 + 47; i < 264; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(I32At(p, 264), 0);  // knowledge
  EXPECT_EQ(I32At(p, 268), 0);  // kills
  EXPECT_EQ(I32At(p, 272), 0);  // beaten stage bosses
  EXPECT_EQ(I32At(p, 276), 1);  // boss allies: 387 alone
  EXPECT_EQ(I32At(p, 280), 387);
  EXPECT_EQ(I32At(p, 284), 0);
  EXPECT_EQ(I32At(p, 288), 0);
  // The 17-byte tail, all zero, then the club block.
  for (size_t i = 292; i < 309; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(I32At(p, 309), 12 + 4 * 568);
  EXPECT_EQ(I32At(p, 313), 4);
  const auto first = EncodeMemberRecord(roster().PartyRecordAt(0));
  EXPECT_TRUE(std::equal(first.begin(), first.end(), p.begin() + 317));
  EXPECT_EQ(I32At(p, 317 + 4 * 568), 0);
}

TEST_F(SaveGameTest, SectionsHoldTheirEntriesInAscendingKeyOrder) {
  PlaySomeWay();
  const std::vector<uint8_t> p = SavedPayload();
  const size_t records = 5;
  ASSERT_EQ(p.size(), 297 + 8 * 3 + 8 * 3 + 4 * 3 + 12 * 3 + 12 + 568 * records);
  size_t at = 264;
  auto next = [&] {
    const int32_t v = I32At(p, at);
    at += 4;
    return v;
  };
  EXPECT_EQ(next(), 3);
  const int32_t registered = knowledge::kRegistered;
  EXPECT_EQ((std::vector<int32_t>{next(), next(), next(), next(), next(), next()}),
            (std::vector<int32_t>{3, knowledge::kPictureShown | registered, 7,
                                  knowledge::kAttack | registered, 41,
                                  knowledge::kLevel | knowledge::kHp | registered}));
  EXPECT_EQ(next(), 3);
  EXPECT_EQ((std::vector<int32_t>{next(), next(), next(), next(), next(), next()}),
            (std::vector<int32_t>{5, 120, 42, 1, 204, 3}));
  EXPECT_EQ(next(), 3);
  EXPECT_EQ((std::vector<int32_t>{next(), next(), next()}),
            (std::vector<int32_t>{1 << 16 | 1, 1 << 16 | 3, 2 << 16 | 1}));
  EXPECT_EQ(next(), 3);
  EXPECT_EQ((std::vector<int32_t>{next(), next(), next(), next(), next(), next(), next(), next(),
                                  next()}),
            (std::vector<int32_t>{12, 7, -9, 387, 0, 0, 400, 0, 0}));
  // The tail: the ints after the byte are not aligned.
  EXPECT_EQ(next(), 1 << 1 | 1 << 20);
  EXPECT_EQ(p[at++], 0xA5);
  EXPECT_EQ(next(), 1 << 8 | 1 << 1);
  EXPECT_EQ(next(), 1 << 0 | 1 << 2);
  EXPECT_EQ(next(), 17);
  EXPECT_EQ(next(), static_cast<int32_t>(12 + 568 * records));
  EXPECT_EQ(next(), 3);
  at += 3 * 568;
  EXPECT_EQ(next(), 2);
  EXPECT_EQ(at + 2 * 568, p.size());
}

TEST_F(SaveGameTest, LoadingWhatWasSavedGivesTheSameGame) {
  PlaySomeWay();
  const Progress saved = Progress::Of(game());
  const std::vector<MemberRecord> savedParty = PartyRecords();
  const std::vector<MemberRecord> savedList = ClubRecords();
  ASSERT_TRUE(game().SaveGame());
  game().ResetForNewGame();
  roster().Clear();
  game().firstStarCountdown = 3;
  ASSERT_TRUE(game().LoadGame());
  EXPECT_EQ(Progress::Of(game()), saved);
  // The current records come back as they were: no older form's conversion touched them.
  EXPECT_EQ(PartyRecords(), savedParty);
  EXPECT_EQ(ClubRecords(), savedList);
  EXPECT_EQ(game().firstStarCountdown, 0);
  // And the file written from the loaded game is the same file.
  const auto first = test::ReadBytes(SavePath("game.dat"));
  ASSERT_TRUE(game().SaveGame());
  EXPECT_EQ(test::ReadBytes(SavePath("game.dat")), first);
}

TEST_F(SaveGameTest, AfterALoadTheFirstStarIsSpentWhatEverTheFileHolds) {
  game().ResetForNewGame();
  EXPECT_GE(game().firstStarCountdown, 1);
  EXPECT_LE(game().firstStarCountdown, 3);
  ASSERT_TRUE(game().SaveGame());
  ASSERT_TRUE(game().LoadGame());
  EXPECT_EQ(game().firstStarCountdown, 0);
}

// The reset comes first: what the save does not hold is gone after a load.
TEST_F(SaveGameTest, LoadingStartsFromAResetGame) {
  game().ResetForNewGame();
  ASSERT_TRUE(game().SaveGame());
  PlaySomeWay();
  ASSERT_TRUE(game().LoadGame());
  EXPECT_TRUE(game().monsterKnowledge.empty());
  EXPECT_TRUE(game().beatenStageBosses.empty());
  EXPECT_EQ(game().bossAllies, (std::map<int32_t, GameData::BossAllyValues>{{387, {0, 0}}}));
  EXPECT_EQ(game().diaryBits | game().bossBits | game().talkCounter, 0);
}

TEST_F(SaveGameTest, HasSaveFileLooksForTheProbe) {
  EXPECT_EQ(game().HasSaveFile(), 0);
  ASSERT_TRUE(game().SaveGame());
  EXPECT_EQ(game().HasSaveFile(), 1);
  WritePayload("game.dat", PayloadBuilder().Header(264, ConfigSignature()).I32(3).I32(5).bytes);
  EXPECT_EQ(game().HasSaveFile(), 0);
  // Not a compressed file at all.
  test::WriteBytes(SavePath("game.dat"), test::BytesOf("Tolvarine"));
  EXPECT_EQ(game().HasSaveFile(), 0);
}

// The unversioned text with something after it looks like a save but is none that can be read.
TEST_F(SaveGameTest, AnUnknownVersionLoadsNothingThoughItLooksLikeASave) {
  const std::string odd = SaveSignature(SaveVersion::Unversioned) + " 9.9.9.9";
  WritePayload("game.dat", PayloadBuilder()
                               .Header(0, odd)
                               .I32(1)
                               .I32(5)
                               .I32(0x1FF)
                               .I32(0)
                               .I32(0)
                               .I32(0)
                               .I32(0)
                               .U8(0)
                               .I32(0)
                               .I32(0)
                               .I32(0)
                               .ClubBlock({Member(1, "Kanda")}, {}, 568)
                               .bytes);
  SetRoster({Member(9, "Stays")}, {});
  EXPECT_EQ(game().HasSaveFile(), 1);
  EXPECT_FALSE(game().LoadGame());
  EXPECT_TRUE(game().monsterKnowledge.empty());
  EXPECT_EQ(PartyRecords(), std::vector<MemberRecord>{Member(9, "Stays")});
}

// Saves of the older versions, made here field by field, load with their conversions.
class OlderSaveTest : public SaveGameTest {
 protected:
  // Containers as every version has them: one fact, one kill count, one boss, 387 and 12.
  PayloadBuilder Front(SaveVersion version) {
    PayloadBuilder b;
    b.Header(0, SaveSignature(version));
    b.I32(1).I32(41).I32(0x103);
    b.I32(1).I32(42).I32(6);
    b.I32(1).I32(1 << 16 | 2);
    b.I32(2).I32(12).I32(0).I32(0).I32(387).I32(0).I32(0);
    return b;
  }
  void ExpectFront() {
    EXPECT_EQ(game().monsterKnowledge, (std::map<int32_t, MonsterKnowledge>{{41, 0x103}}));
    EXPECT_EQ(game().killCounts, (std::map<int32_t, int32_t>{{42, 6}}));
    EXPECT_EQ(game().beatenStageBosses, (std::set<int32_t>{1 << 16 | 2}));
    EXPECT_EQ(game().bossAllies.size(), 2u);
  }
};

TEST_F(OlderSaveTest, Version1005MovesTheTitlesUpAndIsSavedAgainAsTheCurrentOne) {
  PayloadBuilder b = Front(SaveVersion::V1005);
  b.I32(0x13).U8(7).I32(0x101).I32(0x44).I32(5);
  b.ClubBlock({Member(1, "Kanda", 0x13)}, {Member(2, "Mori", 0x05)}, 568);
  WritePayload("game.dat", b.bytes);
  ASSERT_TRUE(game().LoadGame());
  ExpectFront();
  EXPECT_EQ(game().depthBits, 0x13);
  EXPECT_EQ(game().savedByte, 7);
  EXPECT_EQ(game().diaryBits, 0x101);
  EXPECT_EQ(game().bossBits, 0x44);
  EXPECT_EQ(game().talkCounter, 5);
  ASSERT_EQ(roster().PartySize(), 1u);
  ASSERT_EQ(roster().ClubSize(), 1u);
  EXPECT_EQ(roster().PartyRecordAt(0).flags, 0x310u);
  EXPECT_EQ(roster().ClubMemberAt(0).flags, 0x505u);

  ASSERT_TRUE(game().SaveGame());
  const auto again = ReadPayload("game.dat");
  ASSERT_TRUE(again);
  EXPECT_EQ(MatchSaveVersion(*again), SaveVersion::V1006);
}

TEST_F(OlderSaveTest, Version1004HasShortRecords) {
  PayloadBuilder b = Front(SaveVersion::V1004);
  b.I32(0x10001).U8(1).I32(0x100).I32(0x80).I32(2);
  b.ClubBlock({Member(1, "Kanda", 0x13), Member(2, "Mori")}, {Member(3, "Ueno")}, 560);
  WritePayload("game.dat", b.bytes);
  ASSERT_TRUE(game().LoadGame());
  ExpectFront();
  EXPECT_EQ(game().depthBits, 0x10001);
  EXPECT_EQ(game().diaryBits, 0x100);
  ASSERT_EQ(roster().PartySize(), 2u);
  ASSERT_EQ(roster().ClubSize(), 1u);
  EXPECT_EQ(roster().PartyRecordAt(0).flags, 0u);  // not awakened, title 0
  MemberRecord expected = Member(3, "Ueno");
  EXPECT_EQ(roster().ClubMemberAt(0), expected);
}

TEST_F(OlderSaveTest, Version1003KeepsEightDiariesInOneByte) {
  PayloadBuilder b = Front(SaveVersion::V1003);
  b.I32(0x3).U8(9).U8(0xFF).I32(0x1FF).I32(11);
  b.ClubBlock({Member(1, "Kanda")}, {}, 560);
  WritePayload("game.dat", b.bytes);
  ASSERT_TRUE(game().LoadGame());
  ExpectFront();
  EXPECT_EQ(game().depthBits, 0x3);
  EXPECT_EQ(game().savedByte, 9);
  EXPECT_EQ(game().diaryBits, 0xFF);
  for (int32_t n = 1; n <= 8; ++n) EXPECT_NE(game().IsDiaryFound(n), 0) << n;
  EXPECT_EQ(game().IsDiaryFound(9), 0);
  EXPECT_EQ(game().bossBits, 0x1FF);
  EXPECT_EQ(game().talkCounter, 11);
  ASSERT_EQ(roster().PartySize(), 1u);
  EXPECT_EQ(roster().PartyRecordAt(0), Member(1, "Kanda"));
}

TEST_F(OlderSaveTest, TheUnversionedFormHasNoDepthBits) {
  game().depthBits = 0x1F;
  PayloadBuilder b = Front(SaveVersion::Unversioned);
  b.U8(4).U8(0x81).I32(0x3).I32(8);
  b.ClubBlock({Member(1, "Kanda")}, {Member(2, "Mori")}, 560);
  WritePayload("game.dat", b.bytes);
  ASSERT_TRUE(game().LoadGame());
  ExpectFront();
  EXPECT_EQ(game().depthBits, 0);
  EXPECT_EQ(game().savedByte, 4);
  EXPECT_EQ(game().diaryBits, 0x81);
  EXPECT_EQ(game().bossBits, 0x3);
  EXPECT_EQ(game().talkCounter, 8);
  ASSERT_EQ(roster().PartySize(), 1u);
  ASSERT_EQ(roster().ClubSize(), 1u);
  EXPECT_EQ(roster().ClubMemberAt(0).id, 2);
}

// A repeated key keeps the last value; a count of 0 or less is an empty section.
TEST_F(OlderSaveTest, RepeatedKeysKeepTheLastValueAndNegativeCountsAreEmpty) {
  PayloadBuilder b;
  b.Header(0, SaveSignature(SaveVersion::V1006));
  b.I32(2).I32(41).I32(1).I32(41).I32(2);
  b.I32(-5);
  b.I32(0);
  b.I32(1).I32(387).I32(4).I32(5);
  b.I32(0).U8(0).I32(0).I32(0).I32(3);
  b.ClubBlock({Member(1, "Kanda")}, {}, 568);
  WritePayload("game.dat", b.bytes);
  ASSERT_TRUE(game().LoadGame());
  EXPECT_EQ(game().monsterKnowledge, (std::map<int32_t, MonsterKnowledge>{{41, 2}}));
  EXPECT_TRUE(game().killCounts.empty());
  EXPECT_EQ(game().bossAllies, (std::map<int32_t, GameData::BossAllyValues>{{387, {4, 5}}}));
  EXPECT_EQ(game().talkCounter, 3);
}

// A file cut anywhere loads the sections before the cut and never reaches the roster.
TEST_F(SaveGameTest, AFileCutAnywhereKeepsWhatCameBeforeTheCut) {
  PlaySomeWay();
  const Progress full = Progress::Of(game());
  const std::vector<uint8_t> payload = SavedPayload();
  const size_t clubAt = payload.size() - (12 + 568 * 5);
  // Every byte up to the club's counts, then every few bytes through its records.
  const std::vector<MemberRecord> stays = {Member(9, "Stays")};
  for (size_t length = 0; length < payload.size(); length += length < clubAt + 16 ? 1 : 7) {
    SetRoster(stays, {});
    WritePayload("game.dat", std::span(payload).first(length));
    const bool read = game().LoadGame();
    const Progress got = Progress::Of(game());
    ASSERT_EQ(read, length >= clubAt) << length;
    if (length < clubAt) {
      ASSERT_EQ(PartyRecords(), stays) << length;
      ASSERT_EQ(roster().ClubSize(), 0u) << length;
      // Each section is all there or not there at all.
      ASSERT_TRUE(got.knowledge.empty() || got.knowledge == full.knowledge) << length;
      ASSERT_TRUE(got.kills.empty() || got.kills == full.kills) << length;
      ASSERT_TRUE(got.beaten.empty() || got.beaten == full.beaten) << length;
      ASSERT_TRUE(got.allies.size() == 1 || got.allies == full.allies) << length;
      ASSERT_TRUE(got.talkCounter == 0 || got == full) << length;
    } else {
      ASSERT_EQ(got, full) << length;
      // The roster's restorer gets what is left; it reads no further than that.
      ASSERT_LE(roster().PartySize() + roster().ClubSize(), 5u) << length;
      ASSERT_NE(PartyRecords(), stays) << length;
    }
  }
}

// Counts that claim more than the file holds stop the reading there, even where a 32-bit product
// would wrap to a small number.
TEST_F(SaveGameTest, LyingCountsStopTheReadingAtThatSection) {
  struct Case {
    const char* what;
    int32_t count;
  };
  for (const Case& c :
       {Case{"one too many", 2}, Case{"the largest", 0x7FFFFFFF},
        Case{"wraps in 32 bits", 0x20000000}, Case{"wraps in 32 bits, +1", 0x20000001}}) {
    PayloadBuilder b;
    b.Header(0, SaveSignature(SaveVersion::V1006));
    b.I32(1).I32(41).I32(1);
    b.I32(c.count).I32(42).I32(6);  // kills: one pair, and the file ends
    WritePayload("game.dat", b.bytes);
    SetRoster({Member(9, "Stays")}, {});
    EXPECT_FALSE(game().LoadGame()) << c.what;
    EXPECT_EQ(game().monsterKnowledge, (std::map<int32_t, MonsterKnowledge>{{41, 1}})) << c.what;
    EXPECT_TRUE(game().killCounts.empty()) << c.what;
    EXPECT_EQ(PartyRecords(), std::vector<MemberRecord>{Member(9, "Stays")}) << c.what;
  }
}

// A save that stops being readable is refused in one line that names the section it could not
// use, then why; a count below 0 reads as none, and when the reading fails after one, the line
// names that count too.
TEST_F(SaveGameTest, TheLineOfARefusedSaveNamesItsSection) {
  const auto front = [] { return PayloadBuilder().Header(0, SaveSignature(SaveVersion::V1006)); };
  const auto tail = [](PayloadBuilder b) { return b.I32(0).U8(0).I32(0).I32(0).I32(0); };
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
    std::string line;
  } cases[] = {
      {"the header alone", front().bytes, "the file ends before the monster knowledge"},
      {"a lying knowledge count", front().I32(0x7FFFFFFF).I32(41).bytes,
       "a count of 2147483647 in the monster knowledge runs past the end of the file (4 bytes "
       "are left)"},
      {"a boss cut off", front().I32(0).I32(0).I32(3).I32(1 << 16 | 1).bytes,
       "a count of 3 in the beaten stage bosses runs past the end of the file (4 bytes are left)"},
      {"no boss allies", front().I32(0).I32(0).I32(0).bytes,
       "the file ends before the boss allies"},
      {"a cut tail", front().I32(0).I32(0).I32(0).I32(0).I32(0).U8(0).bytes,
       "the file ends inside the counters after the boss allies"},
      // The kill count pair is then read as a count of 42 beaten stage bosses.
      {"kills counted -1",
       tail(front().I32(0).I32(-1).I32(42).I32(6).I32(0).I32(1).I32(387).I32(0).I32(0))
           .ClubBlock({}, {}, 568)
           .bytes,
       "after a count of -1 in the kill counts, a count of 42 in the beaten stage bosses runs "
       "past the end of the file (53 bytes are left)"},
      {"knowledge counted -1 before a damaged club",
       tail(front().I32(-1).I32(0).I32(0).I32(0))
           .ClubBlock({Member(1, "Kanda")}, {}, 568, {.partyCount = 5})
           .bytes,
       "after a count of -1 in the monster knowledge, the club holds a party of 5, which no game "
       "writes"},
  };
  for (const auto& c : cases) {
    WritePayload("game.dat", c.payload);
    SetRoster({Member(9, "Stays")}, {});
    platform::ReportCapture reports;
    EXPECT_FALSE(game().LoadGame()) << c.what;
    EXPECT_EQ(reports.Take(), "tolvarine: game.dat: " + c.line + "; the save is not loaded\n")
        << c.what;
    EXPECT_EQ(PartyRecords(), std::vector<MemberRecord>{Member(9, "Stays")}) << c.what;
  }
}

TEST_F(SaveGameTest, ForeignAndDamagedFilesLoadNothing) {
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> payloads = {
      {"empty", {}},
      {"a configuration", PayloadBuilder().Header(264, ConfigSignature()).I32(3).I32(5).bytes},
      {"zeros", std::vector<uint8_t>(4096, 0)},
      {"another game", PayloadBuilder().Header(0, "Some Other Game save 1.0.0.6").I32(1).bytes},
  };
  for (const auto& [what, payload] : payloads) {
    WritePayload("game.dat", payload);
    SetRoster({Member(9, "Stays")}, {});
    game().talkCounter = 4;
    EXPECT_FALSE(game().LoadGame()) << what;
    EXPECT_EQ(game().talkCounter, 0) << what;
    EXPECT_EQ(PartyRecords(), std::vector<MemberRecord>{Member(9, "Stays")}) << what;
  }
  // Not compressed files: too short for the file header, and a header whose sizes lie.
  test::WriteBytes(SavePath("game.dat"), test::BytesOf("hello"));
  EXPECT_FALSE(game().LoadGame());
  std::vector<uint8_t> lying(296 + 16, 0);
  test::PatchU32(lying, 260, 0xFFFFFFF0u);
  test::PatchU32(lying, 264, 16);
  test::WriteBytes(SavePath("game.dat"), lying);
  EXPECT_FALSE(game().LoadGame());
  EXPECT_EQ(game().HasSaveFile(), 0);
  std::filesystem::remove(SavePath("game.dat"));
  EXPECT_FALSE(game().LoadGame());
}

TEST_F(SaveGameTest, TheConfigurationKeepsTheJoypadButtons) {
  game().joypadDecide = 3;
  game().joypadCancel = 5;
  GameData::DestroyInstance();  // writes "game.cfg"
  const auto payload = ReadPayload("game.cfg");
  ASSERT_TRUE(payload);
  ASSERT_EQ(payload->size(), 272u);
  EXPECT_EQ(I32At(*payload, 0), 264);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*payload)[4])), ConfigSignature());
  EXPECT_EQ(I32At(*payload, 264), 3);
  EXPECT_EQ(I32At(*payload, 268), 5);
  EXPECT_EQ(game().joypadDecide, 3);  // read back by the next game state
  EXPECT_EQ(game().joypadCancel, 5);
}

// A run that changed no setting leaves the file alone, so its exit waits for no flush to disk;
// a changed setting or a foreign file is written. A write replaces the file, a new inode.
TEST_F(SaveGameTest, TheConfigurationIsWrittenWhenItChanges) {
  auto inode = [] {
    struct stat info {};
    EXPECT_EQ(::stat(SavePath("game.cfg").c_str(), &info), 0);
    return info.st_ino;
  };
  game().joypadDecide = 3;
  GameData::DestroyInstance();
  const ino_t written = inode();
  game();
  GameData::DestroyInstance();
  EXPECT_EQ(inode(), written) << "nothing changed";
  game().joypadCancel = 4;
  GameData::DestroyInstance();
  EXPECT_NE(inode(), written) << "a changed button";
  const auto payload = ReadPayload("game.cfg");
  ASSERT_TRUE(payload);
  EXPECT_EQ(I32At(*payload, 264), 3);
  EXPECT_EQ(I32At(*payload, 268), 4);

  std::string otherVersion = ConfigSignature();
  otherVersion.back() = '7';
  WritePayload("game.cfg", PayloadBuilder().Header(264, otherVersion).I32(3).I32(4).bytes);
  const ino_t foreign = inode();
  game();
  GameData::DestroyInstance();
  EXPECT_NE(inode(), foreign) << "a foreign file";
  const auto replaced = ReadPayload("game.cfg");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*replaced)[4])), ConfigSignature());
}

// The exit writes the settings whenever the file does not hold them, whatever start-up read: the
// file removed during the run, changed or damaged. A damaged file is said when it is read at
// start-up, not again at the exit.
TEST_F(SaveGameTest, TheConfigurationIsWrittenWhenTheFileNoLongerHoldsIt) {
  const struct {
    const char* what;
    void (*change)();
  } cases[] = {
      {"removed", [] { std::filesystem::remove(SavePath("game.cfg")); }},
      {"its folder removed", [] { std::filesystem::remove_all(platform::SaveFolder()); }},
      {"other buttons",
       [] {
         WritePayload("game.cfg",
                      PayloadBuilder().Header(264, ConfigSignature()).I32(7).I32(8).bytes);
       }},
      {"not a compressed file",
       [] { test::WriteBytes(SavePath("game.cfg"), test::BytesOf("hello")); }},
  };
  for (const auto& c : cases) {
    game().joypadDecide = 3;
    game().joypadCancel = 5;
    GameData::DestroyInstance();
    ASSERT_EQ(game().joypadDecide, 3) << c.what;  // a run that starts with the file
    c.change();
    platform::ReportCapture reports;
    GameData::DestroyInstance();
    EXPECT_EQ(reports.Take(), "") << c.what;
    const auto payload = ReadPayload("game.cfg");
    ASSERT_TRUE(payload) << c.what;
    ASSERT_EQ(payload->size(), 272u) << c.what;
    EXPECT_EQ(I32At(*payload, 264), 3) << c.what;
    EXPECT_EQ(I32At(*payload, 268), 5) << c.what;
  }
}

// A "game.dat" that holds no save at all is skipped with one line, however often a run asks.
TEST_F(SaveGameTest, AFileThatHoldsNoSaveIsSaidOnce) {
  std::vector<uint8_t> noise(700);
  uint32_t state = 12345;
  for (uint8_t& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> payloads = {
      {"an unpacked size of 0", {}},
      {"random bytes", noise},
      {"a configuration", PayloadBuilder().Header(264, ConfigSignature()).I32(3).I32(5).bytes},
  };
  for (const auto& [what, payload] : payloads) {
    GameData::DestroyInstance();  // each in a run of its own
    WritePayload("game.dat", payload);
    platform::ReportCapture reports;
    EXPECT_EQ(game().HasSaveFile(), 0) << what;
    EXPECT_EQ(game().HasSaveFile(), 0) << what;
    EXPECT_FALSE(game().LoadGame()) << what;
    EXPECT_EQ(reports.Take(), "tolvarine: game.dat: holds no saved game (" +
                                  std::to_string(payload.size()) +
                                  " bytes unpacked); it is skipped\n")
        << what;
  }
}

TEST_F(SaveGameTest, AForeignConfigurationKeepsTheDefaultButtons) {
  const std::string good = ConfigSignature();
  std::string otherVersion = good;
  otherVersion.back() = '7';
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> payloads = {
      {"another version", PayloadBuilder().Header(264, otherVersion).I32(3).I32(5).bytes},
      {"a save",
       PayloadBuilder().Header(264, SaveSignature(SaveVersion::V1006)).I32(3).I32(5).bytes},
      {"one byte short",
       [&] {
         auto bytes = PayloadBuilder().Header(264, good).I32(3).I32(5).bytes;
         bytes.pop_back();
         return bytes;
       }()},
      {"header only", PayloadBuilder().Header(264, good).bytes},
      {"the signature and more", PayloadBuilder().Header(264, good + "7").I32(3).I32(5).bytes},
  };
  for (const auto& [what, payload] : payloads) {
    GameData::DestroyInstance();
    WritePayload("game.cfg", payload);
    game();
    EXPECT_EQ(game().joypadDecide, 0) << what;
    EXPECT_EQ(game().joypadCancel, 1) << what;
  }
  GameData::DestroyInstance();
  WritePayload("game.cfg", PayloadBuilder().Header(264, good).I32(3).I32(5).bytes);
  EXPECT_EQ(game().joypadDecide, 3);
  EXPECT_EQ(game().joypadCancel, 5);
}

}  // namespace
}  // namespace data
