#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestInput.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "platform/Sjis.h"
#include "platform/Window.h"
#include "scenes/GameSetup.h"
#include "scenes/club/CharacterCreation.h"
#include "scenes/club/Club.h"

namespace {

using test::PushKey;
using test::PushText;

// A key pressed and let go.
void Stroke(SDL_Scancode key) {
  PushKey(key, true);
  PushKey(key, false);
}

// No scenes: the creation runs by itself on the shell's window and event pump.
engine::ShellConfig CreationShell() {
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  return {[](engine::SceneManager&) {}, scenes::GameShellConfig().teardown, ""};
}

// The shell up, its first events dispatched.
class CharacterCreationShellTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(shell.InitInstance(), 1);
    shell.DispatchWaiting();
  }

  test::GameServices services;
  engine::Shell shell{CreationShell()};
};

// A creation through its ten waiting updates, typing the surname.
std::unique_ptr<scenes::CharacterCreation> StartTyping() {
  auto creation = std::make_unique<scenes::CharacterCreation>();
  creation->Reset(10);
  for (int i = 0; i < 10; ++i) creation->Update();
  return creation;
}

// Japanese typed on the desktop arrives as UTF-8 text events and reaches the fields as CP932.
TEST_F(CharacterCreationShellTest, TextTypedOnTheDesktopFillsTheFields) {
  std::unique_ptr<scenes::CharacterCreation> creation = StartTyping();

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

// A backslash and a yen sign typed on the desktop both arrive as the byte 0x5C, which a name does
// not take; the same byte as the trail of ソ stays.
TEST_F(CharacterCreationShellTest, ABackslashOrYenSignTypedOnTheDesktopIsRefused) {
  std::unique_ptr<scenes::CharacterCreation> creation = StartTyping();

  PushText("a\\");
  PushText("¥");
  PushText("ソ");
  PushText("¥b");
  Stroke(SDL_SCANCODE_RETURN);
  shell.DispatchWaiting();
  creation->Update();
  EXPECT_EQ(creation->record().Surname(), "a" + SJIS("ソ") + "b");
  EXPECT_EQ(creation->state(), scenes::CharacterCreationState::GivenName);
  creation.reset();
}

// A comma typed on the desktop cuts a message box's pages, so no field takes it; the full-width
// comma is a character like any other.
TEST_F(CharacterCreationShellTest, ACommaTypedOnTheDesktopIsRefusedInEveryField) {
  std::unique_ptr<scenes::CharacterCreation> creation = StartTyping();

  for (const char* field : {"a,b", ",，,", "ソ,c,"}) {
    PushText(field);
    Stroke(SDL_SCANCODE_RETURN);
  }
  shell.DispatchWaiting();
  for (int field = 0; field < 3; ++field) creation->Update();
  EXPECT_EQ(creation->record().Surname(), "ab");
  EXPECT_EQ(creation->record().GivenName(), SJIS("，"));
  EXPECT_EQ(creation->record().Liking(), SJIS("ソ") + "c");
  EXPECT_EQ(creation->state(), scenes::CharacterCreationState::FavouriteStat);
  creation.reset();
}

// Outside a creation the desktop's input method stays off and nothing typed is kept, so the
// queue holds only what was typed for the creation.
TEST_F(CharacterCreationShellTest, TextIsTakenOnlyWhileACreationIsOpen) {
  engine::WmCharQueue.clear();
  EXPECT_FALSE(platform::TextInputOn());
  PushText("あ");
  PushKey(SDL_SCANCODE_RETURN, true);
  PushKey(SDL_SCANCODE_BACKSPACE, true);
  shell.DispatchWaiting();
  EXPECT_TRUE(engine::WmCharQueue.empty());

  auto creation = std::make_unique<scenes::CharacterCreation>();
  EXPECT_TRUE(platform::TextInputOn());
  PushText("福");
  PushKey(SDL_SCANCODE_RETURN, true);
  shell.DispatchWaiting();
  std::vector<uint32_t> codes;
  for (const engine::WmCharEvent& e : engine::WmCharQueue) codes.push_back(e.code);
  const std::string fuku = SJIS("福");
  EXPECT_EQ(codes, (std::vector<uint32_t>{static_cast<unsigned char>(fuku.at(0)),
                                          static_cast<unsigned char>(fuku.at(1)), 13}));

  creation.reset();
  EXPECT_FALSE(platform::TextInputOn());
  engine::WmCharQueue.clear();
  PushText("a");
  PushKey(SDL_SCANCODE_RETURN, true);
  shell.DispatchWaiting();
  EXPECT_TRUE(engine::WmCharQueue.empty());
}

// Typing that nobody drains stops at the queue's limit.
TEST_F(CharacterCreationShellTest, TheTypedQueueIsBounded) {
  auto creation = std::make_unique<scenes::CharacterCreation>();
  for (size_t i = 0; i < engine::kWmCharQueueLimit + 10; ++i) PushKey(SDL_SCANCODE_RETURN, true);
  shell.DispatchWaiting();
  EXPECT_EQ(engine::WmCharQueue.size(), engine::kWmCharQueueLimit);
  creation.reset();
  engine::WmCharQueue.clear();
}

}  // namespace
