#include "engine/sound/SoundSystem.h"

namespace engine {

int SoundSystem::Init(platform::Window* /*window*/, int /*mode*/) { return 0; }

}  // namespace engine
