// WAV sound effects: the chunks, the format and the samples, then the effect the game loads.

#include <cstdint>

#include "FuzzSupport.h"
#include "engine/sound/SoundEffect.h"
#include "engine/sound/SoundSystem.h"

namespace {

// The samples alone; true when the file decodes.
bool CheckSamples(const uint8_t* data, size_t size) {
  const auto pcm = engine::SoundEffect::ParseWav(data, size);
  if (!pcm) return false;
  const int channels = pcm->format.channels;
  fuzz::Check(channels == 1 || channels == 2, "one or two channels");
  fuzz::Check(pcm->SizeBytes() > 0 && pcm->SizeBytes() <= size &&
                  pcm->samples.size() % static_cast<size_t>(channels) == 0,
              "whole sample frames, no more than the file holds");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  const bool decodes = CheckSamples(data, size);
  fuzz::WriteLoose("fuzz.wav", fuzz::BytesOf(data, size));
  engine::SoundEffect effect;
  effect.Load("fuzz.wav", engine::kEffectVolume, engine::kEffectBuffers);
  fuzz::Check(decodes == (effect.bufferCount() == engine::kEffectBuffers),
              "an effect has its voices exactly when its file decodes");
  (void)effect.Play();
  return 0;
}
