/*
 * Runs a character creation while the window is open. Once the creation reports finished, it adds
 * the record to the club and pops the window.
 */
#include "scenes/club/RecruitWindow.h"

#include "data/Roster.h"
#include "interface/menus/MenuSystem.h"
#include "scenes/club/Club.h"

namespace scenes {

void RecruitWindow::Open(const interface::WindowArgument& /*argument*/) {
  creation_.reset();
  creation_ = std::make_unique<CharacterCreation>();
  creation_->Reset(kRecruitTitleBound);
}

void RecruitWindow::Draw() {
  if (creation_) creation_->Draw();
}

int RecruitWindow::Update() {
  // With no creation, or one still running, the window stays open and reports 0.
  if (!creation_ || creation_->Update() != CharacterCreation::kFinished) return 0;
  data::Roster::Instance()->AddClubMember(creation_->record());
  interface::MenuSystem::Instance()->PopWindow();
  return 1;
}

void RecruitWindow::OnClose() { creation_.reset(); }

}  // namespace scenes
