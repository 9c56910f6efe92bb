#include "data/GameData.h"

namespace data {

// The configuration file is not written or read yet: the buttons keep their defaults or what the
// joypad scene set, for this run only.
void GameData::SaveConfig() {}

void GameData::LoadConfig() {}

}  // namespace data
