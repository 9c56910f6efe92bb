#include "scenes/GameSetup.h"

#include <memory>

#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "engine/app/FrameTimer.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "engine/text/FontTable.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/credit/CreditScene.h"
#include "scenes/dungeon/DungeonMenus.h"
#include "scenes/dungeon/DungeonScene.h"
#include "scenes/field/FieldWindows.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/joypad/JoypadConfigScene.h"
#include "scenes/newgame/NewGameScene.h"
#include "scenes/school/SchoolScene.h"
#include "scenes/title/TitleScene.h"

namespace scenes {
namespace {

// The step that ends one service; at the process's own exit a Skip step is left to the system.
template <class Service>
engine::TeardownStep Ends(const char* name, engine::AtExit atExit = engine::AtExit::Run) {
  return {name, [] { Service::DestroyInstance(); }, [] { return Service::Exists(); }, atExit};
}

constexpr engine::AtExit kSkip = engine::AtExit::Skip;

}  // namespace

void ConnectGameServices() {
  interface::SetSoundEventPlayer(
      [](const std::string& event) { data::GameData::Instance()->PlaySoundEvent(event); });
}

void RegisterGameScenes(engine::SceneManager& manager) {
  // Built in this order: the school already loads its map and takes its first pack references.
  manager.RegisterScene(kTitleScene, std::make_unique<TitleScene>());
  manager.RegisterScene(kNewGameScene, std::make_unique<NewGameScene>());
  manager.RegisterScene(kSchoolScene, std::make_unique<SchoolScene>());
  manager.RegisterScene(kDungeonScene, std::make_unique<DungeonScene>());
  manager.RegisterScene(kCreditScene, std::make_unique<CreditScene>());
  manager.RegisterScene(kJoypadConfigScene, std::make_unique<JoypadConfigScene>());
}

engine::ShellConfig GameShellConfig() {
  // Every service of the game ends here and nowhere else, after the scenes: holders of packs,
  // textures and sounds go before the services they release into; GameData goes last but
  // for the fonts.
  return {
      [](engine::SceneManager& manager) {
        ConnectGameServices();
        RegisterGameScenes(manager);
      },
      {
          // The dungeon scene deletes the floor when it is left; a game that ends inside a dungeon
          // loses it here, where the scene manager's teardown of that scene would have.
          Ends<DungeonFloor>("DungeonFloor", kSkip),
          // The party's actors share the roster's records.
          Ends<Club>("Club", kSkip),
          Ends<data::Roster>("Roster", kSkip),
          Ends<data::MonsterDatabase>("MonsterDatabase", kSkip),
          Ends<data::ItemTable>("ItemTable", kSkip),
          // The scenes' windows stand on the menu system's stack; they go first.
          Ends<DungeonMenus>("DungeonMenus", kSkip),
          Ends<ClubroomWindows>("ClubroomWindows", kSkip),
          Ends<FieldWindows>("FieldWindows", kSkip),
          Ends<interface::MenuSystem>("MenuSystem", kSkip),
          Ends<engine::InputDevice>("InputDevice"),
          Ends<engine::RandomGenerator>("RandomGenerator", kSkip),
          Ends<engine::FrameTimer>("FrameTimer", kSkip),
          Ends<engine::PackRegistry>("PackRegistry", kSkip),
          Ends<interface::TextImagePool>("TextImagePool", kSkip),
          Ends<interface::EffectManager>("EffectManager", kSkip),
          // Joins the music threads before the sound device they play into goes.
          Ends<engine::MusicCache>("MusicCache"),
          // At the exit the device is only paused, and the system lets it go.
          Ends<engine::SoundSystem>("SoundSystem", kSkip),
          Ends<engine::ArchiveIndex>("ArchiveIndex", kSkip),
          // The textures are the device's: they go while it is still there.
          Ends<engine::TextureManager>("TextureManager", kSkip),
          Ends<engine::Graphics>("Graphics", kSkip),
          // Writes game.cfg.
          Ends<data::GameData>("GameData"),
          // Last: text may be drawn until the end, and a font holds no other service.
          Ends<engine::FontTable>("FontTable", kSkip),
      },
      kTitleScene,
  };
}

}  // namespace scenes
