#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Singleton.h"
#include "engine/sound/SoundEffect.h"

namespace platform {
class Window;
}

namespace engine {

// The error of SetPrimaryFormat without a device.
constexpr int kSoundNotInitialised = static_cast<int>(0x800401F0u);
// The error of Init when no audio device opens.
constexpr int kSoundNoDevice = static_cast<int>(0x88780078u);

constexpr int kEffectVolume = -1500;  // hundredths of a decibel
constexpr int kEffectBuffers = 4;

// Short sound effects, by file name: decoded on first use and kept until shutdown.
class SoundSystem : public Singleton<SoundSystem> {
 public:
  struct EffectSlot {
    int refCount = 0;
    std::unique_ptr<SoundEffect> effect;
  };

  // 0 on success, otherwise an error code; the shell ignores the result.
  int Init(platform::Window* window, int mode);
  // The mixer always runs at 44100 Hz stereo 16-bit: 0 when it is open.
  int SetPrimaryFormat(int channels, int rate, int bits);
  void PlayEffect(const std::string& name);
  EffectSlot& AcquireEffect(const std::string& name);
  EffectSlot& LoadEffect(const std::string& name, int buffers);
  void ReleaseAll();

  bool ready() const { return ready_; }
  // The loaded effect of that name, or null.
  const SoundEffect* FindEffect(const std::string& name) const;

 private:
  friend class Singleton<SoundSystem>;
  SoundSystem() = default;
  ~SoundSystem();

  bool ready_ = false;
  int effectVolume_ = kEffectVolume;
  std::map<std::string, EffectSlot> effects_;
};

}  // namespace engine
