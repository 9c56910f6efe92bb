#pragma once

#include <map>
#include <string>

#include "data/TrailPoint.h"
#include "interface/windows/ListWindow.h"

namespace scenes {

// Where the party stands again when the clubroom is left: the cell below its door, facing down.
inline constexpr data::TrailPoint kClubroomSpot{288, 128, 3};
// Shows the party on that spot, with no steps pending.
void PlacePartyInClubroom();

// The clubroom's menu of "clubroomwnd.txt": recruit, dismiss, form the party, save, quit. Each row
// is known by its whole text; any other row does nothing, and is told of when the menu opens.
class ClubroomMenu : public interface::ListWindow {
 public:
  ClubroomMenu();

  void Open(const interface::WindowArgument& argument) override;
  int OnSelect() override;
  // The party back on the clubroom spot, every window closed.
  int OnCancel() override;

 private:
  using Choice = void (ClubroomMenu::*)();
  // What each row the menu knows does, by its whole text.
  static const std::map<std::string, Choice>& Choices();

  void Recruit();
  void Dismiss();
  void FormParty();
  void Save();
  void Quit();
};

}  // namespace scenes
