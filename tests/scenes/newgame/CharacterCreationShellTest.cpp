#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TestInput.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/SoundSystem.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/newgame/CharacterCreation.h"

namespace {

using test::PushKey;
using test::PushText;

// A key pressed and let go.
void Stroke(SDL_Scancode key) {
  PushKey(key, true);
  PushKey(key, false);
}

// Japanese typed on the desktop arrives as UTF-8 text events and reaches the fields as CP932.
TEST(CharacterCreationShellTest, TextTypedOnTheDesktopFillsTheFields) {
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  engine::Shell shell({[](engine::SceneManager&) {},
                       {
                           {"Club", scenes::Club::DestroyInstance},
                           {"MonsterDatabase", data::MonsterDatabase::DestroyInstance},
                           {"InputDevice", engine::InputDevice::DestroyInstance},
                           {"RandomGenerator", engine::RandomGenerator::DestroyInstance},
                           {"PackRegistry", engine::PackRegistry::DestroyInstance},
                           {"SoundSystem", engine::SoundSystem::DestroyInstance},
                           {"Graphics", engine::Graphics::DestroyInstance},
                           {"GameData", data::GameData::DestroyInstance},
                       }});
  ASSERT_EQ(shell.InitInstance(), 1);
  shell.DispatchWaiting();
  auto creation = std::make_unique<scenes::CharacterCreation>();
  creation->Reset(10);
  for (int i = 0; i < 10; ++i) creation->Update();

  PushText("福");
  PushText("a");
  Stroke(SDL_SCANCODE_BACKSPACE);
  Stroke(SDL_SCANCODE_RETURN);
  PushText("歩吉");
  Stroke(SDL_SCANCODE_RETURN);
  shell.DispatchWaiting();
  creation->Update();
  EXPECT_EQ(creation->record().Surname(), SJIS("福"));
  EXPECT_EQ(creation->state(), scenes::CharacterCreationState::GivenName);
  creation->Update();
  EXPECT_EQ(creation->record().GivenName(), SJIS("歩吉"));
  EXPECT_EQ(creation->state(), scenes::CharacterCreationState::Liking);
  creation.reset();
}

}  // namespace
