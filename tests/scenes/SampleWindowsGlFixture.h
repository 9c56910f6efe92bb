#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "SampleMember.h"
#include "data/Roster.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/text/FontTable.h"
#include "interface/effects/SoundEvents.h"

namespace test {

// The game's windows on the real device with the sample data, the four sample members in the
// party and no sound.
class SampleWindowsGlTest : public GlGraphicsTest {
 protected:
  void SetUp() override {
    GlGraphicsTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
    interface::SetSoundEventPlayer(nullptr);
    for (const data::MemberRecord& m : SampleClubMembers()) {
      data::Roster::Instance()->AddPartyMember(m);
    }
  }
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }
  // Pixels of the rectangle bright in red and green: text and the pointer's yellow.
  int Light(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const uint32_t c = Pixel(x, y);
        n += (c >> 16 & 0xFF) > 0xB0 && (c >> 8 & 0xFF) > 0xB0;
      }
    }
    return n;
  }
};

}  // namespace test
