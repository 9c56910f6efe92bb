/*
 * Runs MusicCache over the real SoundSystem with two identical 220 Hz tracks, a.ogg and b.ogg. The
 * tests check that the cache keeps one current track and that replaying it changes nothing. They
 * check that a failed load keeps a silent entry and that ReleaseAll empties both the entries and
 * the history. They also check that each missing, unreadable or damaged track is reported once
 * however often it starts; the last test swaps in a stream factory on ControlledOutput so samples
 * can be counted.
 */
#include "engine/sound/MusicCache.h"

#include <gtest/gtest.h>

#include "SoundWriters.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"

namespace engine {
namespace {

// The real mixer on SDL's dummy driver.
class MusicCacheTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    auto track = soundsynth::EncodeOgg(soundsynth::Tone(220, 1.0, 2, 44100, 0.4f), 2, 44100);
    folder_.Write("a.ogg", track);
    folder_.Write("b.ogg", track);
    // Init must succeed before any track plays; it returns 0 here.
    ASSERT_EQ(SoundSystem::Instance()->Init(nullptr, 1), 0);
  }
  void TearDown() override { services_.End(); }
  test::DataFolder folder_;
  MusicCache* cache_ = MusicCache::Instance();
};

TEST_F(MusicCacheTest, PlayingTheSameTrackAgainChangesNothing) {
  cache_->Play("a.ogg");
  BgmStream* a = cache_->Find("a.ogg");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetState(), static_cast<int>(StreamState::Playing));
  // A started track fades in, so fading is true straight after Play.
  EXPECT_TRUE(a->fading());
  cache_->Play("a.ogg");
  // Same pointer: the stream was neither reopened nor replaced.
  EXPECT_EQ(cache_->Find("a.ogg"), a);
  EXPECT_EQ(cache_->history(), (std::list<std::string>{"a.ogg"}));
}

TEST_F(MusicCacheTest, ANewTrackReplacesThePreviousOne) {
  cache_->Play("a.ogg");
  cache_->Play("b.ogg");
  EXPECT_EQ(cache_->Find("a.ogg"), nullptr);
  ASSERT_NE(cache_->Find("b.ogg"), nullptr);
  EXPECT_EQ(cache_->size(), 1u);
  EXPECT_EQ(cache_->history(), (std::list<std::string>{"b.ogg"}));
  // The fade-in reaches master x music volume.
  EXPECT_TRUE(test::WaitUntil([&] { return !cache_->Find("b.ogg")->fading(); }));
  EXPECT_EQ(cache_->Find("b.ogg")->volume(), 0.25f);
}

TEST_F(MusicCacheTest, AFailedLoadKeepsItsSilentEntry) {
  // The load fails with 0, but the entry stays, with no decoder.
  EXPECT_EQ(cache_->Load("missing.ogg"), 0);
  ASSERT_NE(cache_->Find("missing.ogg"), nullptr);
  EXPECT_FALSE(cache_->Find("missing.ogg")->decoderReady());
  cache_->Play("missing.ogg");
  // Playing the failed entry adds no second entry.
  EXPECT_EQ(cache_->size(), 1u);
  EXPECT_EQ(cache_->Load("a.ogg"), 1);
}

TEST_F(MusicCacheTest, AMissingOrUnreadableTrackIsToldOnceHoweverOftenItStarts) {
  folder_.Write("noise.ogg", std::vector<uint8_t>(8192, 0x5A));
  platform::ReportCapture reports;
  // Each start between the others loads the track anew.
  for (int round = 0; round < 3; ++round) {
    for (const char* file : {"missing.ogg", "a.ogg", "noise.ogg", "b.ogg"}) cache_->Play(file);
  }
  // ReleaseAll empties the cache, yet the missing track is still not told again.
  cache_->ReleaseAll();
  cache_->Play("missing.ogg");
  EXPECT_EQ(reports.Take(),
            "tolvarine: music \"missing.ogg\": not found\n"
            "tolvarine: music \"noise.ogg\": not played, it is no readable Ogg Vorbis stream\n");
}

TEST_F(MusicCacheTest, ReleaseAllStopsEverything) {
  cache_->Play("a.ogg");
  cache_->ReleaseAll();
  EXPECT_EQ(cache_->size(), 0u);
  EXPECT_TRUE(cache_->history().empty());
  cache_->Play("a.ogg");
  EXPECT_EQ(cache_->history(), (std::list<std::string>{"a.ogg"}));
}

// A track whose middle is damaged is told once, though the cache makes a new stream each time the
// track comes back after another.
TEST_F(MusicCacheTest, ADamagedTrackIsToldOnceHoweverOftenItComesBack) {
  auto damaged = soundsynth::EncodeOgg(soundsynth::Tone(220, 4.0, 2, 44100, 0.4f), 2, 44100);
  damaged[damaged.size() * 6 / 10] ^= 0xFF;  // after the headers: the page is skipped
  folder_.Write("damaged.ogg", damaged);
  std::vector<std::shared_ptr<test::ControlledOutput::Shared>> outputs;
  // Each new stream gets its own recorded output, so each round's samples are counted on the
  // newest one.
  cache_->SetStreamFactory([&outputs] {
    outputs.push_back(std::make_shared<test::ControlledOutput::Shared>());
    outputs.back()->autoComplete = true;
    return std::make_unique<BgmStream>(std::make_unique<test::ControlledOutput>(outputs.back()));
  });
  platform::ReportCapture reports;
  std::string said;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    cache_->Play("damaged.ogg");
    ASSERT_FALSE(outputs.empty());
    ASSERT_NE(cache_->Find("damaged.ogg"), nullptr);
    ASSERT_TRUE(cache_->Find("damaged.ogg")->decoderReady()) << reports.Take();
    // Twice through the track's four seconds: past its damage at least once.
    ASSERT_TRUE(test::WaitForSamples(*outputs.back(), 2 * 4 * 2 * 44100));
    said += reports.Take();
    cache_->Play("a.ogg");
    // Playing two other tracks drops the damaged one, so the next round builds a new stream.
    cache_->Play("b.ogg");
    ASSERT_EQ(cache_->Find("damaged.ogg"), nullptr);
  }
  cache_->ReleaseAll();
  said += reports.Take();
  EXPECT_EQ(said, "tolvarine: music \"damaged.ogg\": a damaged part is skipped\n");
}

}  // namespace
}  // namespace engine
