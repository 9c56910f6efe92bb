#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "data/MemberRecord.h"
#include "engine/files/TextReader.h"
#include "engine/text/IntRect.h"
#include "interface/windows/Window.h"

namespace scenes {

class PartyMember;

// Announces a member's level-up and uncovers the six stat gains one per decide, each row rolling
// random digits until it is uncovered. Owned by the battle, which opens it once per member with a
// pending level-up.
class LevelUpWindow : public interface::Window {
 public:
  static constexpr const char* kLayoutFile = "levelup.txt";
  static constexpr int kImageWidth = 512;
  static constexpr int kImageHeight = 256;
  static constexpr int kMinWidth = 272;
  static constexpr int32_t kGainCount = 6;
  static constexpr int32_t kRollAtLeast = 9;

  LevelUpWindow();

  // The window is opened with a member; any other argument throws std::bad_variant_access.
  void Open(const interface::WindowArgument& argument) override;
  // Copies the member's record and renders the announcement; every gain hidden again.
  void Open(const PartyMember& member);
  void Draw() override;
  // Nonzero from the seventh decide on.
  int Update() override;

  engine::IntRect rect;
  int32_t revealed = 0;
  data::MemberRecord record;
  std::deque<engine::LayoutEntry> layout;
  // Max HP, max charge, attack, magic, speed and guard value of the last level-up.
  std::array<int32_t, kGainCount> gains{};
};

}  // namespace scenes
