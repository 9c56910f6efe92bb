#pragma once

#include "data/RosterFixture.h"
#include "scenes/club/Club.h"

namespace test {

// The club scene over an empty roster, the generator from a fixed seed in every test.
class ClubTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    club = scenes::Club::Instance();
  }

  scenes::Club* club = nullptr;
};

}  // namespace test
