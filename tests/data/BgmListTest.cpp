/*
 * Checks how BgmList and SeList read bgmlist.txt and selist.txt, both CP932 text with rows of the
 * form "key,file", from a test data folder. The lists then play music by key through MusicCache
 * and effects through SoundSystem. The fixture writes real sound files and both lists, then starts
 * SoundSystem. Each test checks the entries that were read, the current key, what the cache or the
 * sound system holds, and the exact report lines captured for rows that name missing files or
 * carry bytes that are not text.
 */
#include "data/BgmList.h"

#include <gtest/gtest.h>

#include "SoundWriters.h"
#include "TestSupport.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace data {
namespace {

// services_ is declared before folder_, so it is built first and destroyed last. TearDown ends the
// services early so that they stop before the data folder is removed.
class SoundListTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    // A single encoded track is written under both music file names.
    auto track = soundsynth::EncodeOgg(soundsynth::Tone(220, 1.0, 2, 44100, 0.4f), 2, 44100);
    folder_.Write("title.ogg", track);
    folder_.Write("battle.ogg", track);
    folder_.Write("decide.wav", soundsynth::EncodeWav(std::vector<int16_t>(2000, 1000), 1, 22050));
    // タイトル appears twice, first with old.ogg and later with title.ogg. 無音 has no file field. The
    // "//" row stops the reading, so 後 below it is never read. The blank line and the CRLF endings
    // are part of what is under test.
    folder_.WriteText("bgmlist.txt",
                      platform::Utf8ToCp932("タイトル,old.ogg\r\n\r\n戦闘,battle.ogg\r\n無音\r\n"
                                            "タイトル,title.ogg\r\n//\r\n後,battle.ogg\r\n"));
    // This list uses bare LF line ends, and 空 has an empty file field followed by a trailing
    // comma.
    folder_.WriteText("selist.txt",
                      platform::Utf8ToCp932("決定ボタンを押した時,decide.wav\n空,,\n"));
    // ASSERT inside SetUp ends the test before its body runs when the sound system cannot start.
    ASSERT_EQ(engine::SoundSystem::Instance()->Init(nullptr, 1), 0);
  }
  void TearDown() override { services_.End(); }
  test::DataFolder folder_;
};

// The later タイトル row wins over the earlier one, 無音 maps to an empty file, and 後 is absent because
// it lies past the end marker.
TEST_F(SoundListTest, ReadsKeysAndFilesUpToTheEndMarker) {
  BgmList list;
  const std::map<std::string, std::string> expected = {
      {SJIS("タイトル"), "title.ogg"}, {SJIS("戦闘"), "battle.ogg"}, {SJIS("無音"), ""}};
  EXPECT_EQ(list.entries(), expected);
}

// A second Play of the same key keeps the same stream and leaves only one entry in the history.
TEST_F(SoundListTest, TheKeyAlreadyPlayingIsNotRestarted) {
  BgmList list;
  engine::MusicCache* cache = engine::MusicCache::Instance();
  list.Play(SJIS("タイトル"));
  engine::BgmStream* first = cache->Find("title.ogg");
  ASSERT_NE(first, nullptr);
  list.Play(SJIS("タイトル"));
  EXPECT_EQ(cache->Find("title.ogg"), first);
  EXPECT_EQ(cache->history().size(), 1u);
  EXPECT_EQ(list.currentKey(), SJIS("タイトル"));
}

TEST_F(SoundListTest, UnknownAndSilentKeysStopTheMusic) {
  BgmList list;
  engine::MusicCache* cache = engine::MusicCache::Instance();
  // Three ways to stop the music: a key with an empty file, a key that was never read, and an
  // empty key. Each one empties the cache and clears both the history and the current key.
  for (const std::string& stop : {SJIS("無音"), SJIS("後"), std::string()}) {
    list.Play(SJIS("戦闘"));
    ASSERT_EQ(cache->size(), 1u);
    list.Play(stop);
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_TRUE(cache->history().empty());
    EXPECT_EQ(list.currentKey(), "");
  }
  // The previous key starts anew, with its fade-in.
  list.Play(SJIS("戦闘"));
  ASSERT_NE(cache->Find("battle.ogg"), nullptr);
  EXPECT_TRUE(cache->Find("battle.ogg")->fading());
}

TEST_F(SoundListTest, EffectsPlayByKeyAndOthersStaySilent) {
  SeList list;
  engine::SoundSystem* sound = engine::SoundSystem::Instance();
  // The effect named by the key is played exactly once.
  list.Play(SJIS("決定ボタンを押した時"));
  ASSERT_NE(sound->FindEffect("decide.wav"), nullptr);
  EXPECT_EQ(sound->FindEffect("decide.wav")->playCounter(), 1u);
  // An unknown key and a key with an empty file both leave no effect registered under an empty
  // name.
  list.Play(SJIS("ない"));
  list.Play(SJIS("空"));
  EXPECT_EQ(sound->FindEffect(""), nullptr);
}

// The line names the list and the row the file name came from, so a damaged name shows where.
TEST_F(SoundListTest, HalfAListAsksForAFileThatIsNotThereAndSaysSoOnce) {
  // The file is cut partway through row 2, so 戦闘 names "bg", which is not in the data.
  folder_.WriteText("bgmlist.txt", platform::Utf8ToCp932("タイトル,title.ogg\r\n戦闘,bg"));
  BgmList list;
  platform::ReportCapture reports;
  for (const char* key : {"戦闘", "タイトル", "戦闘", "タイトル", "戦闘"})
    list.Play(platform::Utf8ToCp932(key));
  // 戦闘 becomes the current key even though nothing plays, and although it is played three times
  // the missing file is reported only once.
  EXPECT_EQ(list.currentKey(), SJIS("戦闘"));
  EXPECT_EQ(reports.Take(),
            "tolvarine: bgmlist.txt, row 2 \"戦闘,bg\": names \"bg\", which is not in the data; "
            "nothing is played\n");
}

// Garbage that reads as a name (the list's bytes overwritten with letters) is told the same way,
// for music and for effects; the music still changes as for any missing track.
TEST_F(SoundListTest, AFileNameTheDataLacksIsToldByItsRowForMusicAndEffects) {
  folder_.WriteText("bgmlist.txt",
                    platform::Utf8ToCp932("戦闘,battle.ogg\r\nタイトル,bgm_title.mJqz\r\n"));
  folder_.WriteText("selist.txt", platform::Utf8ToCp932("決定,se_dec#de.wav\r\n"));
  BgmList music;
  SeList effects;
  engine::MusicCache* cache = engine::MusicCache::Instance();
  platform::ReportCapture reports;
  // Two rounds, yet each row is reported only once. Because タイトル names a missing file, battle.ogg
  // leaves the cache.
  for (int round = 0; round < 2; ++round) {
    music.Play(SJIS("戦闘"));
    music.Play(SJIS("タイトル"));
    effects.Play(SJIS("決定"));
  }
  EXPECT_EQ(music.currentKey(), SJIS("タイトル"));
  EXPECT_EQ(cache->Find("battle.ogg"), nullptr);
  EXPECT_EQ(reports.Take(),
            "tolvarine: bgmlist.txt, row 2 \"タイトル,bgm_title.mJqz\": names \"bgm_title.mJqz\", "
            "which is not in the data; nothing is played\n"
            "tolvarine: selist.txt, row 1 \"決定,se_dec#de.wav\": names \"se_dec#de.wav\", which "
            "is not in the data; nothing is played\n");
}

// Noise in a row (control bytes, pairs CP932 lacks) is told with the list and the row, once
// however often the list is read; the row is kept as it reads, so the game plays as before.
TEST(SoundListNoise, ARowWithBytesThatAreNoTextIsToldWithItsRow) {
  test::GameServices services;
  test::DataFolder folder;
  const std::string title = SJIS("タイトル");
  const std::string boss = SJIS("ボス");
  // A file name carrying a byte pair and a control byte, which is only examined when the key first
  // plays.
  const std::string noisyFile = "bgm_title.m\x85\x40J\x01";
  folder.WriteText("bgmlist.txt", title + "," + noisyFile + "\r\n" + SJIS("戦闘") +
                                      ",battle.ogg\r\n\x1B" + boss + ",boss.ogg\r\n");
  folder.WriteText("selist.txt", SJIS("決定") + ",\x02.wav\r\n");
  platform::ReportCapture reports;
  // Both lists are read twice, yet the captured reports below hold a single line.
  for (int reading = 0; reading < 2; ++reading) {
    const BgmList music;
    EXPECT_EQ(music.entries().at(title), noisyFile);
    EXPECT_EQ(music.entries().at("\x1B" + boss), "boss.ogg");
    const SeList effects;
    EXPECT_EQ(effects.entries().at(SJIS("決定")), "\x02.wav");
  }
  // In the report the escape byte appears as a space.
  EXPECT_EQ(reports.Take(),
            "tolvarine: bgmlist.txt, row 3 \" ボス,boss.ogg\": field 1 \" ボス\" holds bytes that "
            "are no text; kept as read\n");
  // A file name is looked for when its key first plays; noise in it is told there, by its row.
  BgmList music;
  SeList effects;
  music.Play(title);
  effects.Play(SJIS("決定"));
  // In the report the byte pair of the file name appears as "?" and the control byte as a space.
  EXPECT_EQ(reports.Take(),
            "tolvarine: bgmlist.txt, row 1 \"タイトル,bgm_title.m?J \": names \"bgm_title.m?J \", "
            "which is not in the data; nothing is played\n"
            "tolvarine: selist.txt, row 1 \"決定, .wav\": names \" .wav\", which is not in the "
            "data; nothing is played\n");
  // The services end while folder, declared after them and so destroyed before them, still exists.
  services.End();
}

// Without list files both lists read as empty, playing either one does nothing, and no key becomes
// current.
TEST(SoundListMissing, AMissingListIsEmpty) {
  test::GameServices services;
  test::DataFolder folder;
  SeList effects;
  BgmList music;
  EXPECT_TRUE(effects.entries().empty());
  EXPECT_TRUE(music.entries().empty());
  music.Play(SJIS("タイトル"));
  effects.Play(SJIS("決定ボタンを押した時"));
  EXPECT_EQ(music.currentKey(), "");
  services.End();
}

// Empty list files give the same result as missing ones.
TEST(SoundListMissing, AnEmptyListIsEmpty) {
  test::GameServices services;
  test::DataFolder folder;
  folder.WriteText("bgmlist.txt", "");
  folder.WriteText("selist.txt", "");
  EXPECT_TRUE(SeList().entries().empty());
  EXPECT_TRUE(BgmList().entries().empty());
  services.End();
}

}  // namespace
}  // namespace data
