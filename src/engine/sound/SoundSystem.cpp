/*
 * Opens the platform mixer and keeps sound effects by name in slots with a reference count,
 * loading each effect on its first play or acquire. Effects play only after Init has opened the
 * mixer, and the destructor frees the effects before it closes the mixer.
 */
#include "engine/sound/SoundSystem.h"

#include "platform/AudioMixer.h"

namespace engine {

SoundSystem::~SoundSystem() {
  ReleaseAll();
  // The effects go first, because their destructors destroy their voices through the mixer.
  platform::AudioMixer::Get().Close();
}

int SoundSystem::Init(platform::Window* /*window*/, int /*mode*/) {
  ready_ = false;
  // Closing first lets Init run again; ready_ stays false unless the open succeeds.
  platform::AudioMixer::Get().Close();
  if (!platform::AudioMixer::Get().Open()) return kSoundNoDevice;
  // The result is ignored; with the mixer just opened, it is 0.
  SetPrimaryFormat(2, platform::kMixRate, 16);
  ready_ = true;
  return 0;
}

int SoundSystem::SetPrimaryFormat(int /*channels*/, int /*rate*/, int /*bits*/) {
  return platform::AudioMixer::Get().IsOpen() ? 0 : kSoundNotInitialised;
}

void SoundSystem::PlayEffect(const std::string& name) {
  if (!ready_) return;
  auto it = effects_.find(name);
  // An unknown name is acquired, so its count becomes 1; playing a known name leaves the count as
  // it is.
  SoundEffect& effect = it != effects_.end() ? *it->second.effect : *AcquireEffect(name).effect;
  effect.Play();
}

SoundSystem::EffectSlot& SoundSystem::AcquireEffect(const std::string& name) {
  auto it = effects_.find(name);
  if (it == effects_.end()) {
    EffectSlot& slot = LoadEffect(name, kEffectBuffers);
    slot.refCount = 1;
    return slot;
  }
  ++it->second.refCount;
  return it->second;
}

SoundSystem::EffectSlot& SoundSystem::LoadEffect(const std::string& name, int buffers) {
  EffectSlot& slot = effects_[name];
  // For a name that is already held, the old effect is replaced and the slot's count is kept.
  slot.effect = std::make_unique<SoundEffect>();
  // Entered even when the load fails, so a missing file is not looked up again.
  slot.effect->Load(name, effectVolume_, buffers);
  return slot;
}

void SoundSystem::ReleaseAll() { effects_.clear(); }

const SoundEffect* SoundSystem::FindEffect(const std::string& name) const {
  auto it = effects_.find(name);
  return it == effects_.end() ? nullptr : it->second.effect.get();
}

}  // namespace engine
