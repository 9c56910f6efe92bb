// Ogg Vorbis sound effects: decoded whole from memory, then the effect the game loads. Linked with
// the checksum mutator and OggChecksums.cpp.

#include <cstdint>

#include "FuzzSupport.h"
#include "engine/sound/SoundEffect.h"
#include "engine/sound/SoundSystem.h"

namespace {

// The samples alone, gone before the effect decodes its own copy: a file of a few kilobytes may
// claim tens of megabytes of sound.
void CheckSamples(const uint8_t* data, size_t size) {
  const auto pcm = engine::SoundEffect::DecodeOgg(data, size);
  if (!pcm) return;
  const int channels = pcm->format.channels;
  fuzz::Check(channels == 1 || channels == 2, "one or two channels");
  fuzz::Check(pcm->format.rate > 0, "a rate");
  fuzz::Check(pcm->SizeBytes() <= engine::kMaxEffectPcmBytes &&
                  pcm->samples.size() % static_cast<size_t>(channels) == 0,
              "whole sample frames within the limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  CheckSamples(data, size);
  fuzz::WriteLoose("fuzz.ogg", fuzz::BytesOf(data, size));
  engine::SoundEffect effect;
  effect.Load("fuzz.ogg", engine::kEffectVolume, engine::kEffectBuffers);
  (void)effect.Play();
  return 0;
}
