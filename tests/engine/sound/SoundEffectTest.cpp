/*
 * Tests how sound effects are read and played: WAV parsing, Ogg Vorbis decoding, the in-memory
 * file that vorbisfile reads through, how plays rotate over voices, and how the sound system picks
 * a decoder by name and reports bad files. The helpers build WAV and Ogg bytes in memory, and the
 * tests damage them at fixed header offsets. The SoundSystem tests set up GameServices and a
 * DataFolder, write files into the folder, call Init before PlayEffect, and then look at what
 * FindEffect holds. Each ends with services.End().
 */
#include "engine/sound/SoundEffect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "SoundWriters.h"
#include "TestSupport.h"
#include "engine/files/FileFixtures.h"
#include "engine/sound/OggMemoryFile.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/AudioMixer.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

// Sample i is i * 7 cut to int16, so sample 3 is 21, as the first parser test checks; with 1000
// frames the largest value is 6993, which fits.
std::vector<uint8_t> MonoWav(size_t frames, int rate = 22050) {
  std::vector<int16_t> pcm(frames);
  for (size_t i = 0; i < frames; ++i) pcm[i] = static_cast<int16_t>(i * 7);
  return soundsynth::EncodeWav(pcm, 1, rate);
}

// Writes value little-endian over four bytes. The tests use the 44-byte header layout: offset 4 is
// the RIFF size, 16 the fmt size, 20 the format tag, 22 the channels, 34 the bits, 36 the "data"
// id and 40 the data size.
void SetU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> ShortOgg(int channels, int rate, double seconds = 0.3) {
  return soundsynth::EncodeOgg(soundsynth::Tone(440, seconds, channels, rate, 0.5f), channels,
                               rate);
}

// BlockAlign is 1 channel times 2 bytes, and BytesPerSecond is 22050 * 2 = 44100.
TEST(WavParser, ReadsFormatAndSamples) {
  auto wav = MonoWav(1000);
  auto pcm = SoundEffect::ParseWav(wav.data(), wav.size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->format.channels, 1);
  EXPECT_EQ(pcm->format.rate, 22050);
  EXPECT_EQ(pcm->format.BlockAlign(), 2);
  EXPECT_EQ(pcm->format.BytesPerSecond(), 44100);
  ASSERT_EQ(pcm->samples.size(), 1000u);
  EXPECT_EQ(pcm->samples[3], 21);
}

TEST(WavParser, SkipsOtherChunksWithTheirPadding) {
  auto wav = MonoWav(10);
  // An odd-sized chunk between "fmt " and "data" is followed by one pad byte.
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is where "data" begins, so LIST lands between the chunks: 8 header bytes, 3 body
  // bytes and 1 pad byte make 12. The RIFF size is then set to the new length minus 8, so only the
  // chunk skip differs from a good file.
  wav.insert(wav.begin() + 36, list.begin(), list.end());
  SetU32(wav, 4, static_cast<uint32_t>(wav.size() - 8));
  auto pcm = SoundEffect::ParseWav(wav.data(), wav.size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->samples.size(), 10u);
}

TEST(WavParser, CapsADataChunkThatClaimsMoreThanIsThere) {
  auto wav = MonoWav(100);
  // The header still claims 200 bytes of data for 100 frames. 200 - 51 = 149 bytes are there, and
  // the parser keeps only whole 2-byte frames: 74.
  wav.resize(wav.size() - 51);  // 74.5 frames left: the half frame goes too
  auto pcm = SoundEffect::ParseWav(wav.data(), wav.size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->samples.size(), 74u);
}

TEST(WavParser, RefusesDamagedAndHostileFiles) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The offsets follow the 44-byte layout. 30 bytes ends inside the fmt body (20..35), 20 is the
  // format tag, 22 the channels, 34 the bits per sample. Writing "data" at 12 replaces the "fmt "
  // id.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"header only", [](auto& b) { b.resize(12); }},
      {"cut inside fmt", [](auto& b) { b.resize(30); }},
      {"not RIFF", [](auto& b) { b[0] = 'X'; }},
      {"not WAVE", [](auto& b) { b[8] = 'X'; }},
      {"fmt too short", [](auto& b) { SetU32(b, 16, 8); }},
      {"8-bit", [](auto& b) { b[34] = 8; }},
      {"compressed", [](auto& b) { b[20] = 2; }},
      {"no channels", [](auto& b) { b[22] = 0; }},
      {"huge fmt size", [](auto& b) { SetU32(b, 16, 0xFFFFFFF0u); }},
      {"huge data size, nothing there",
       [](auto& b) {
         // 44 bytes keeps the header alone, so the claimed 0xFFFFFFFF data bytes have nothing
         // behind them.
         b.resize(44);
         SetU32(b, 40, 0xFFFFFFFFu);
       }},
      {"data before fmt", [](auto& b) { std::memcpy(&b[12], "data", 4); }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh 100-frame file, so no damage carries over into the next case.
    auto wav = MonoWav(100);
    c.damage(wav);
    EXPECT_FALSE(SoundEffect::ParseWav(wav.data(), wav.size())) << c.what;
  }
}

TEST(OggEffect, MonoAt22050GivesItsFormatAndWholeLength) {
  auto ogg = ShortOgg(1, 22050);
  auto pcm = SoundEffect::DecodeOgg(ogg.data(), ogg.size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->format.channels, 1);
  EXPECT_EQ(pcm->format.rate, 22050);
  EXPECT_EQ(pcm->format.BlockAlign(), 2);
  EXPECT_EQ(pcm->format.BytesPerSecond(), 44100);
  int channels = 0;
  // ReferenceDecode reads through vorbisfile's ov_read, so the effect decoder must give the same
  // int16 samples, every one and to the end.
  auto reference = test::ReferenceDecode(ogg, channels);
  EXPECT_EQ(pcm->samples, reference);
}

TEST(OggEffect, DamagedStreamsAreSilentOrShortNeverOverrun) {
  auto ogg = ShortOgg(2, 44100);
  std::vector<uint8_t> noise(5000);
  // A fixed byte pattern that is not an Ogg stream.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
  EXPECT_FALSE(SoundEffect::DecodeOgg(noise.data(), noise.size()));
  // The first 100 bytes of a good stream are too few to hold its headers.
  EXPECT_FALSE(SoundEffect::DecodeOgg(ogg.data(), 100));
  // Cut in the middle: not seekable to a total any more, or decoded short with the rest silent.
  std::vector<uint8_t> half(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
  auto pcm = SoundEffect::DecodeOgg(half.data(), half.size());
  if (pcm) {
    // 0.3 s * 44100 Hz * 2 channels is 26460 samples; 4096 more allows for one decoded block past
    // the cut.
    EXPECT_LE(pcm->samples.size(), 0.3 * 44100 * 2 + 4096);
  }
  // A stream whose last page claims an absurd length is refused before anything is allocated.
  auto hostile = ogg;
  // The granule position of the last page sits at bytes 6..13 of its header.
  size_t last = 0;
  // Keeps the offset of the last "OggS" capture found, which is the start of the final page.
  for (size_t i = 0; i + 4 <= hostile.size(); ++i) {
    if (std::memcmp(&hostile[i], "OggS", 4) == 0) last = i;
  }
  // Bytes 6..13 hold the granule little-endian, so the last page now claims 0x0FFFFFFFFFFFFFFF
  // samples.
  for (int i = 0; i < 8; ++i) hostile[last + 6 + i] = i == 7 ? 0x0F : 0xFF;
  auto refused = SoundEffect::DecodeOgg(hostile.data(), hostile.size());
  // Passes on refusal, or on a result no larger than kMaxEffectPcmBytes.
  EXPECT_TRUE(!refused || refused->SizeBytes() <= kMaxEffectPcmBytes);
}

// The rate is a 32-bit field of the stream; the fuzzer found one past the int range, which the
// effect took as a negative rate.
TEST(OggEffect, RatesOutsideWhatTheMixerResamplesFromAreRefused) {
  const auto ogg = ShortOgg(1, 22050);
  // 0, 999 and 192001 fall just outside the 1000..192000 range. 2885681220 and 0xFFFFFFFF lie past
  // INT_MAX and would be negative as an int.
  for (const uint32_t rate : {0u, 999u, 192001u, 2885681220u, 0xFFFFFFFFu}) {
    const auto hostile = test::WithVorbisRate(ogg, rate);
    EXPECT_FALSE(SoundEffect::DecodeOgg(hostile.data(), hostile.size())) << rate;
  }
  // Both bounds are accepted: the range is inclusive.
  for (const uint32_t rate : {1000u, 192000u}) {
    const auto relabelled = test::WithVorbisRate(ogg, rate);
    const auto pcm = SoundEffect::DecodeOgg(relabelled.data(), relabelled.size());
    ASSERT_TRUE(pcm) << rate;
    EXPECT_EQ(pcm->format.rate, static_cast<int>(rate));
  }
  // The corpus file the fuzzer saved, kept so the case stays covered.
  const auto found = test::ReadBytes(std::filesystem::path(TOLVARINE_SOURCE_DIR) /
                                     "tests/fuzz/corpus/ogg_sound/rate-past-int-max.ogg");
  ASSERT_FALSE(found.empty());
  EXPECT_FALSE(SoundEffect::DecodeOgg(found.data(), found.size()));
}

TEST(OggMemoryFile, SeekRules) {
  std::vector<uint8_t> data(100, 1);
  struct Case {
    size_t start;
    ogg_int64_t offset;
    int mode;
    size_t expected;
  };
  // Modes 0, 1 and 2 seek from the start, from the current position and from the end. The result
  // is clamped to 0..size: {10, -50, 1} gives 0, {10, 5, 2} gives 100, and {50, INT64_MAX, 1}
  // gives 100 without overflow.
  const Case cases[] = {
      {0, 40, 0, 40},   {0, 500, 0, 100}, {50, -10, 0, 0}, {10, 20, 1, 30},
      {90, 20, 1, 100}, {30, -10, 1, 20}, {10, -50, 1, 0}, {10, 0, 2, 100},
      {10, -30, 2, 70}, {10, -500, 2, 0}, {10, 5, 2, 100}, {50, INT64_MAX, 1, 100},
  };
  for (const Case& c : cases) {
    OggMemoryFile file{data.data(), data.size(), c.start};
    EXPECT_EQ(OggMemorySeek(&file, c.offset, c.mode), 0);
    EXPECT_EQ(file.position, c.expected) << c.start << " " << c.offset << " " << c.mode;
    EXPECT_EQ(OggMemoryTell(&file), static_cast<long>(c.expected));
  }
}

TEST(OggMemoryFile, ReadAtTheEndGivesNothing) {
  std::vector<uint8_t> data(100, 1);
  OggMemoryFile file{data.data(), data.size(), 0};
  uint8_t out[200];
  // A read returns size * count bytes at most, and only what remains: 60, then the last 40.
  EXPECT_EQ(OggMemoryRead(out, 1, 60, &file), 60u);
  EXPECT_EQ(OggMemoryRead(out, 1, 60, &file), 40u);
  OggMemorySeek(&file, 0, 2);
  EXPECT_EQ(OggMemoryRead(out, 1, 10, &file), 0u);
  EXPECT_EQ(OggMemoryClose(&file), 0);
}

TEST(OggMemoryFile, UnknownSeekModeSaysSoAndStays) {
  std::vector<uint8_t> data(100, 1);
  OggMemoryFile file{data.data(), data.size(), 25};
  testing::internal::CaptureStdout();
  // Mode 7 is none of 0..2: the seek returns nonzero, prints the message on stdout and leaves the
  // position where it was.
  EXPECT_NE(OggMemorySeek(&file, 5, 7), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*** ERROR *** Unknown seek command in VorbisSeek\n");
  EXPECT_EQ(file.position, 25u);
}

TEST(SoundEffect, PlaysRotateOverTheFourBuffers) {
  test::GameServices services;
  test::DataFolder folder;
  // Two seconds long, so all four voices are still playing when they are checked.
  folder.Write("long.wav", MonoWav(22050 * 2));
  SoundEffect effect;
  effect.Load("long.wav", kEffectVolume, 4);
  ASSERT_EQ(effect.bufferCount(), 4);
  std::vector<int> used;
  for (int i = 0; i < 6; ++i) used.push_back(effect.Play());
  // Each Play takes the next buffer, wrapping after the fourth: six plays use 0, 1, 2, 3, 0, 1.
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(platform::AudioMixer::Get().VoicePlaying(effect.voice(i)));
  EXPECT_EQ(effect.playCounter(), 6u);
}

TEST(SoundSystem, ChoosesTheDecoderByName) {
  test::GameServices services;
  test::DataFolder folder;
  auto ogg = ShortOgg(1, 44100);
  // The file is written under its UTF-8 name and played by its CP932 name, so the lookup must find
  // one from the other.
  folder.Write("リーチ.ogg", ogg);
  // Ogg bytes under a .wav name: the name chooses the WAV parser, which refuses them, and the
  // effect stays with 0 buffers.
  folder.Write("ogg-inside.wav", ogg);
  folder.Write("cue.wav", MonoWav(500));
  SoundSystem* sound = SoundSystem::Instance();
  ASSERT_EQ(sound->Init(nullptr, 1), 0);
  platform::ReportCapture reports;
  for (const std::string& name :
       {SJIS("リーチ.ogg"), std::string("ogg-inside.wav"), std::string("cue.wav")}) {
    sound->PlayEffect(name);
  }
  // Asked again, the one that could not be read says nothing more.
  sound->PlayEffect("ogg-inside.wav");
  // Only one report, though the unreadable file was played twice.
  EXPECT_EQ(reports.Take(),
            "tolvarine: sound \"ogg-inside.wav\": not loaded, it is no readable WAV or Ogg Vorbis "
            "sound\n");
  EXPECT_EQ(sound->FindEffect(SJIS("リーチ.ogg"))->bufferCount(), 4);
  EXPECT_EQ(sound->FindEffect("cue.wav")->bufferCount(), 4);
  EXPECT_EQ(sound->FindEffect("ogg-inside.wav")->bufferCount(), 0);
  services.End();
}

// A sound that holds less than it claims plays what it holds, and says so once: the file, what is
// wrong with it, and that what is there is played.
TEST(SoundSystem, ASoundShortOfWhatItClaimsPlaysWhatIsThereAndSaysSoOnce) {
  test::GameServices services;
  test::DataFolder folder;
  const auto wav = MonoWav(1000);  // 2000 bytes of samples after a 44-byte header
  // 1022 bytes keeps the 44-byte header and 978 of the 2000 claimed data bytes.
  folder.Write("se_decide.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 1022));
  auto claims = wav;
  // The whole file, but its data size now claims 0x7FFFFFFF bytes.
  SetU32(claims, 40, 0x7FFFFFFF);
  folder.Write("se_claims.wav", claims);
  // Long enough for pages of sound before its last one.
  const auto ogg = ShortOgg(1, 44100, 4.0);
  folder.Write("se_cut.ogg", test::CutInItsLastPage(ogg));
  folder.Write("se_whole.wav", wav);
  folder.Write("se_whole.ogg", ogg);
  SoundSystem* sound = SoundSystem::Instance();
  ASSERT_EQ(sound->Init(nullptr, 1), 0);
  platform::ReportCapture reports;
  // Every file is played twice. The reports below come once each, while playCounter reaches 2.
  for (int time = 0; time < 2; ++time) {
    for (const char* name :
         {"se_decide.wav", "se_claims.wav", "se_cut.ogg", "se_whole.wav", "se_whole.ogg"}) {
      sound->PlayEffect(name);
    }
  }
  EXPECT_EQ(reports.Take(),
            "tolvarine: sound \"se_decide.wav\": its data chunk claims 2000 bytes, 978 are there; "
            "what is there is played\n"
            "tolvarine: sound \"se_claims.wav\": its data chunk claims 2147483647 bytes, 2000 are "
            "there; what is there is played\n"
            "tolvarine: sound \"se_cut.ogg\": cut short, its stream stops before its last page; "
            "what is there is played\n");
  const struct {
    const char* name;
    size_t bytes;
  } played[] = {{"se_decide.wav", 978}, {"se_claims.wav", 2000}, {"se_whole.wav", 2000}};
  for (const auto& p : played) {
    ASSERT_NE(sound->FindEffect(p.name), nullptr) << p.name;
    EXPECT_EQ(sound->FindEffect(p.name)->bufferCount(), 4) << p.name;
    EXPECT_EQ(sound->FindEffect(p.name)->pcmSize(), p.bytes) << p.name;
    EXPECT_EQ(sound->FindEffect(p.name)->playCounter(), 2u) << p.name;
  }
  const SoundEffect* cut = sound->FindEffect("se_cut.ogg");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->bufferCount(), 4);
  EXPECT_GT(cut->pcmSize(), 0u);
  // The cut stream plays some sound, but less than the whole one.
  EXPECT_LT(cut->pcmSize(), sound->FindEffect("se_whole.ogg")->pcmSize());
  services.End();
}

TEST(SoundSystem, AMissingEffectStaysSilentAndIsNotLookedUpAgain) {
  test::GameServices services;
  test::DataFolder folder;
  SoundSystem* sound = SoundSystem::Instance();
  ASSERT_EQ(sound->Init(nullptr, 1), 0);
  // The file is not there yet, yet an entry is made, so the name is not looked up again.
  sound->PlayEffect("late.wav");
  ASSERT_NE(sound->FindEffect("late.wav"), nullptr);
  folder.Write("late.wav", MonoWav(500));
  sound->PlayEffect("late.wav");
  // Written after the first try, the file is still not loaded, and no play is counted.
  EXPECT_EQ(sound->FindEffect("late.wav")->bufferCount(), 0);
  EXPECT_EQ(sound->FindEffect("late.wav")->playCounter(), 0u);
  services.End();
}

TEST(SoundSystem, WithoutADeviceNothingPlaysAndNothingFails) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("cue.wav", MonoWav(500));
  SoundSystem* sound = SoundSystem::Instance();
  // Without Init, setting the format returns kSoundNotInitialised, and PlayEffect makes no entry
  // for the name.
  EXPECT_EQ(sound->SetPrimaryFormat(2, 44100, 16), kSoundNotInitialised);
  sound->PlayEffect("cue.wav");
  EXPECT_FALSE(sound->ready());
  EXPECT_EQ(sound->FindEffect("cue.wav"), nullptr);
  services.End();
}

}  // namespace
}  // namespace engine
