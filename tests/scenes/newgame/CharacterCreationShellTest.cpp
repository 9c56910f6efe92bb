/*
 * Checks that text typed on the desktop reaches character creation through the shell's real SDL
 * event pump. The test builds a shell with no scenes and pushes text and key events into SDL's
 * queue. The shell then dispatches them, and the creation is updated once per field. PushKey and
 * PushText build events with every other field zeroed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "platform/Sjis.h"
#include "scenes/GameSetup.h"
#include "scenes/newgame/CharacterCreation.h"

namespace {

void PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL_strlcpy cuts the text to the event's fixed buffer and always terminates it.
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  SDL_PushEvent(&event);
}

// Japanese typed on the desktop arrives as UTF-8 text events and reaches the fields as CP932.
TEST(CharacterCreationShellTest, TextTypedOnTheDesktopFillsTheFields) {
  test::GameServices services;
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  // No scenes: the creation runs by itself on the shell's window and event pump.
  engine::Shell shell({[](engine::SceneManager&) {}, scenes::GameShellConfig().teardown});
  ASSERT_EQ(shell.InitInstance(), 1);
  // Dispatches whatever is already waiting before the creation exists.
  shell.DispatchWaiting();
  auto creation = std::make_unique<scenes::CharacterCreation>();
  creation->Reset(10);
  for (int i = 0; i < 10; ++i) creation->Update();

  PushText("福");
  PushText("a");
  // Backspace removes the typed "a", so the surname is left as 福.
  PushKey(SDLK_BACKSPACE);
  PushKey(SDLK_RETURN);
  PushText("歩吉");
  PushKey(SDLK_RETURN);
  shell.DispatchWaiting();
  // Each update takes one field's text: this one commits the surname and moves to the given name,
  // and the next commits the given name.
  creation->Update();
  EXPECT_EQ(creation->record().Surname(), SJIS("福"));
  EXPECT_EQ(creation->state(), scenes::CharacterCreationState::GivenName);
  creation->Update();
  EXPECT_EQ(creation->record().GivenName(), SJIS("歩吉"));
  EXPECT_EQ(creation->state(), scenes::CharacterCreationState::Liking);
  creation.reset();
}

}  // namespace
