#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "interface/effects/SoundEvents.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace test {

// The floor over the sample data set beside the game, with loose files in a temporary current
// folder taking the place of the pack's, the sound events logged and the generator seeded; on top
// of Base, a plain test or one on a recording graphics device.
template <class Base>
class DungeonFloorTestOn : public Base {
 protected:
  GameServices services_;
  static constexpr int32_t kSeed = 20240601;

  void SetUp() override {
    Base::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    ASSERT_EQ(engine::SoundSystem::Instance()->Init(nullptr, 1), 0);
    interface::SetSoundEventPlayer([this](const std::string& event) { sounds.push_back(event); });
    Random().SetSeed(kSeed);
  }
  void TearDown() override {
    services_.End();
    Base::TearDown();
  }

  static scenes::DungeonFloor& Floor() { return *scenes::DungeonFloor::Instance(); }
  static data::GameData& Game() { return *data::GameData::Instance(); }
  static engine::RandomGenerator& Random() { return *engine::RandomGenerator::Instance(); }

  // A loose file (UTF-8 name) that the game finds before the pack's; text is converted to CP932.
  void LooseText(const std::string& utf8Name, const std::string& utf8Text) const {
    WriteBytes(folder_.path() / utf8Name, BytesOf(platform::Utf8ToCp932(utf8Text)));
  }
  void LooseBytes(const std::string& utf8Name, const Bytes& bytes) const {
    WriteBytes(folder_.path() / utf8Name, bytes);
  }

  // The next n raw draws from seed; the generator is left at seed.
  static std::vector<uint32_t> RawDraws(int32_t seed, int n) {
    Random().SetSeed(seed);
    std::vector<uint32_t> draws;
    for (int i = 0; i < n; ++i) draws.push_back(Random().NextRaw());
    Random().SetSeed(seed);
    return draws;
  }
  // The seed after n draws from seed; the generator is left as it was.
  static int32_t SeedAfter(int32_t seed, int n) {
    const int32_t now = Random().seed();
    Random().SetSeed(seed);
    for (int i = 0; i < n; ++i) Random().NextRaw();
    const int32_t after = Random().seed();
    Random().SetSeed(now);
    return after;
  }

  std::vector<std::string> sounds;

 private:
  TempCurrentFolder folder_;
};

using DungeonFloorTest = DungeonFloorTestOn<testing::Test>;

}  // namespace test
