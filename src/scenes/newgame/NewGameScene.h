#pragma once

#include <array>
#include <memory>

#include "data/MemberRecord.h"
#include "engine/app/Scene.h"
#include "scenes/club/CharacterCreation.h"

namespace scenes {

// A new game: the player makes the first member, who leads a party of three fixed members, and
// the game goes on to the school. There is no way back: creation has no cancel.
class NewGameScene : public engine::Scene {
 public:
  static constexpr int kStartingMemberCount = 3;
  // A new game rolls titles 1 to 10.
  static constexpr int kNewGameTitleBound = 10;

  NewGameScene();
  ~NewGameScene() override;

  // 1 in the update in which the member is finished and the party made; the next scene is then
  // the school.
  int Update() override;
  // An empty club and a fresh creation, with the creation's music.
  void Enter() override;
  void Leave() override;
  void Draw() override;

  // The three fixed members after the created one, each with the next free id, then everybody of
  // the party at full HP and charge.
  static void AddStartingMembers();
  // The fixed members as they join, ids not yet given.
  static std::array<data::MemberRecord, kStartingMemberCount> StartingMembers();

  const CharacterCreation* creation() const { return creation_.get(); }

 private:
  std::unique_ptr<CharacterCreation> creation_;
};

}  // namespace scenes
