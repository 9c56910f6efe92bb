#pragma once

#include <memory>

#include "interface/windows/Window.h"
#include "scenes/club/CharacterCreation.h"

namespace scenes {

// Makes a new member for the club list with the character creation in its recruit mode. Once
// begun a recruit is finished: there is no cancel.
class RecruitWindow : public interface::Window {
 public:
  // A fresh creation, set up for a recruit.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  // 1 in the update that adds the finished member and pops the window, else 0.
  int Update() override;
  void OnClose() override;

  const CharacterCreation* creation() const { return creation_.get(); }

 private:
  static constexpr int kRecruitTitleBound = -1;

  std::unique_ptr<CharacterCreation> creation_;
};

}  // namespace scenes
