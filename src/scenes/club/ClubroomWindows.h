#pragma once

#include <functional>
#include <utility>

#include "engine/Singleton.h"
#include "scenes/club/ClubroomMenu.h"
#include "scenes/club/DismissWindows.h"
#include "scenes/club/PartyFormationWindow.h"
#include "scenes/club/RecruitWindow.h"

namespace scenes {

// The clubroom's windows, which open one another on the menu system's one stack; this singleton
// owns them.
class ClubroomWindows : public engine::Singleton<ClubroomWindows> {
 public:
  // Told of every call of OpenClubroomMenu, after it opened the menu (tests).
  using OpenerHook = std::function<void()>;

  // With the layout "clubroomwnd.txt".
  void OpenClubroomMenu();

  void SetOpenerHook(OpenerHook hook) { openerHook_ = std::move(hook); }

  ClubroomMenu clubroomMenu;
  RecruitWindow recruitWindow;
  PartyFormationWindow partyFormationWindow;
  DismissSelector dismissSelector;
  DismissConfirm dismissConfirm;

 private:
  friend class engine::Singleton<ClubroomWindows>;
  ClubroomWindows() = default;
  ~ClubroomWindows() = default;

  OpenerHook openerHook_;
};

}  // namespace scenes
