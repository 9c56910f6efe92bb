#pragma once

#include <cstdint>
#include <vector>

#include "interface/windows/Window.h"

namespace scenes {

// Chooses the party of four from the whole club: the party so far on the right, the others with
// the club's cursor on the left. Left only with four chosen (every window closes and the party
// stands in the clubroom again) or with the party it had when it opened.
class PartyFormationWindow : public interface::Window {
 public:
  static constexpr float kPartyListX = 384;
  static constexpr float kPartyListY = 64;
  static constexpr float kClubListX = 64;
  static constexpr float kClubListY = 64;

  // Every party member goes to the club list; their ids are kept for a cancel.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  // Always 0.
  int Update() override;

  const std::vector<int32_t>& partyIds() const { return partyIds_; }

 private:
  void Choose();
  void SendBack();

  std::vector<int32_t> partyIds_;
};

}  // namespace scenes
