/*
 * Runs the shared AudioMixer's Mix by hand into plain buffers, without a device, to check voices,
 * streams and clipping. Output is interleaved stereo, so n frames take 2 * n samples and frame i's
 * channels are out[2 * i] and out[2 * i + 1]. Each test destroys the voices and streams it made,
 * because the mixer outlives the test.
 */
#include "platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// The mixer run by hand, without a device.
TEST(AudioMixer, AVoicePlaysItsClipOnceAtItsVolumeInBothChannels) {
  AudioMixer& mixer = AudioMixer::Get();
  auto clip = std::make_shared<PcmClip>();
  clip->channels = 1;
  clip->rate = kMixRate;
  clip->samples.assign(100, 10000);
  // The volume is in hundredths of a decibel: -1500 is -15 dB, an amplitude of 10^-0.75, so 10000
  // becomes about 1778.
  auto voice = mixer.CreateVoice(clip, -1500);
  mixer.PlayVoice(voice);
  std::vector<int16_t> out(2 * 150);
  mixer.Mix(out.data(), 150);
  const int expected = static_cast<int>(10000 * std::pow(10.0, -0.75));
  EXPECT_NEAR(out[0], expected, 1);
  EXPECT_NEAR(out[1], expected, 1);
  EXPECT_NEAR(out[2 * 99 + 1], expected, 1);
  // The 100-sample mono clip fills frames 0 to 99 once, then the voice stops and frame 100 is
  // silent.
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_FALSE(mixer.VoicePlaying(voice));
  mixer.DestroyVoice(voice);
}

TEST(AudioMixer, StreamBuffersPlayInOrderAndEachIsReportedDone) {
  AudioMixer& mixer = AudioMixer::Get();
  int done = 0;
  auto stream = mixer.CreateStream(2, kMixRate, [&done] { ++done; });
  std::vector<int16_t> first(2 * 10, 100), second(2 * 10, 200);
  ASSERT_TRUE(mixer.SubmitStream(stream, first.data(), first.size()));
  ASSERT_TRUE(mixer.SubmitStream(stream, second.data(), second.size()));
  std::vector<int16_t> out(2 * 15);
  mixer.Mix(out.data(), 15);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[2 * 10], 200);
  EXPECT_EQ(done, 1);
  // Fifteen frames used all of the first buffer and five frames of the second; the position counts
  // bytes, so 15 frames x 2 channels x 2 bytes = 60.
  EXPECT_EQ(mixer.StreamPosition(stream), 15u * 4);
  mixer.ResetStream(stream);
  // The reset drops the rest of the second buffer and still reports it done, then mixing gives
  // silence.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(mixer.StreamPosition(stream), 0u);
  mixer.Mix(out.data(), 15);
  EXPECT_EQ(out[0], 0);
  mixer.DestroyStream(stream);
}

TEST(AudioMixer, LoudVoicesClipInsteadOfWrapping) {
  AudioMixer& mixer = AudioMixer::Get();
  auto clip = std::make_shared<PcmClip>();
  clip->channels = 2;
  clip->samples.assign(20, 30000);
  std::vector<AudioMixer::VoiceId> voices;
  for (int i = 0; i < 3; ++i) {
    voices.push_back(mixer.CreateVoice(clip, 0));
    mixer.PlayVoice(voices.back());
  }
  std::vector<int16_t> out(2 * 5);
  // Three voices of 30000 add to 90000, which saturates at 32767 instead of wrapping negative.
  mixer.Mix(out.data(), 5);
  EXPECT_EQ(out[0], 32767);
  for (auto v : voices) mixer.DestroyVoice(v);
}

}  // namespace
}  // namespace platform
