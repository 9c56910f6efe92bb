/*
 * Checks the scene manager through RecordingScene, whose shared log shows the order of Enter,
 * Leave and destruction calls. Each fixture test registers scenes, switches between them by name
 * and compares the log and the current and previous pointers. TakeTransition reads the current
 * scene's next-scene name, and its return value tells whether play should end. A separate test
 * checks what the manager's destructor does with the scenes it owns.
 */
#include "engine/app/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/RecordingScene.h"

namespace {

using test::RecordingScene;
using Log = std::vector<std::string>;

// The log is declared before the manager, so it still exists while the manager's destructor
// deletes scenes that write into it.
struct SceneManagerTest : testing::Test {
  Log log;
  engine::SceneManager manager;
  RecordingScene* Add(const std::string& name) {
    auto scene = std::make_unique<RecordingScene>(name, log);
    RecordingScene* kept = scene.get();
    std::unique_ptr<engine::Scene> owned = std::move(scene);
    // A return of 1 means the scene was accepted, and the moved-from pointer is then empty. The
    // returned raw pointer is owned by the manager and is only valid while the manager lives.
    EXPECT_EQ(manager.RegisterScene(name, std::move(owned)), 1);
    EXPECT_EQ(owned, nullptr);
    return kept;
  }
};

// The first ChangeScene has no current scene, so nothing is left and only TITLE.Enter is logged.
TEST_F(SceneManagerTest, FirstChangeOnlyEntersThenLeaveComesBeforeEnter) {
  auto* title = Add("TITLE");
  auto* school = Add("SCHOOL");
  EXPECT_EQ(manager.ChangeScene("TITLE"), 1);
  EXPECT_EQ(manager.ChangeScene("SCHOOL"), 1);
  EXPECT_EQ(log, (Log{"TITLE.Enter", "TITLE.Leave", "SCHOOL.Enter"}));
  EXPECT_EQ(manager.current(), school);
  EXPECT_EQ(manager.previous(), title);
}

TEST_F(SceneManagerTest, ChangeToOwnNameLeavesAndEntersAgain) {
  Add("TITLE");
  manager.ChangeScene("TITLE");
  manager.ChangeScene("TITLE");
  EXPECT_EQ(log, (Log{"TITLE.Enter", "TITLE.Leave", "TITLE.Enter"}));
}

TEST_F(SceneManagerTest, UnknownNameChangesNothing) {
  auto* title = Add("TITLE");
  manager.ChangeScene("TITLE");
  EXPECT_EQ(manager.ChangeScene("NOWHERE"), 0);
  EXPECT_EQ(manager.current(), title);
  EXPECT_EQ(manager.FindScene("NOWHERE"), nullptr);
  EXPECT_EQ(manager.FindScene("TITLE"), title);
  EXPECT_EQ(log, (Log{"TITLE.Enter"}));
}

TEST_F(SceneManagerTest, DuplicateRegistrationIsRefusedAndSceneStaysTheCallers) {
  auto* first = Add("TITLE");
  std::unique_ptr<engine::Scene> second = std::make_unique<RecordingScene>("second", log);
  engine::Scene* secondScene = second.get();
  // A refused registration returns 0 and leaves the unique_ptr with the caller. Resetting it later
  // logs only "second.~".
  EXPECT_EQ(manager.RegisterScene("TITLE", std::move(second)), 0);
  EXPECT_EQ(second.get(), secondScene);
  EXPECT_EQ(manager.FindScene("TITLE"), first);
  second.reset();
  EXPECT_EQ(log, (Log{"second.~"}));
  std::unique_ptr<engine::Scene> none;
  // A null scene is refused as well, and no entry is made under its name.
  EXPECT_EQ(manager.RegisterScene("EMPTY", std::move(none)), 0);
  EXPECT_EQ(manager.FindScene("EMPTY"), nullptr);
}

TEST_F(SceneManagerTest, TransitionEmptyNameQuitsUnknownNameStays) {
  auto* title = Add("TITLE");
  Add("SCHOOL");
  manager.ChangeScene("TITLE");
  title->nextSceneName = "";
  // An empty next-scene name makes TakeTransition return 1, which asks for a quit. An unknown name
  // returns 0 and the current scene stays.
  EXPECT_EQ(manager.TakeTransition(), 1);
  title->nextSceneName = "NOWHERE";
  EXPECT_EQ(manager.TakeTransition(), 0);
  EXPECT_EQ(manager.current(), title);
  title->nextSceneName = "SCHOOL";
  EXPECT_EQ(manager.TakeTransition(), 0);
  EXPECT_EQ(manager.current()->GetNextSceneName(), "");
}

TEST(SceneManagerDestruction, DeletesInNameOrderWithoutLeave) {
  Log log;
  {
    engine::SceneManager manager;
    for (const char* name : {"TITLE", "CREDIT", "SCHOOL", "DUNGEON"}) {
      manager.RegisterScene(name, std::make_unique<RecordingScene>(name, log));
    }
    manager.ChangeScene("SCHOOL");
    // The Enter logged by ChangeScene is cleared, so the remaining log holds only what the
    // destructor does.
    log.clear();
  }
  // Scenes are deleted in name order, not in registration order. The current scene (SCHOOL) gets
  // no Leave before it is deleted.
  EXPECT_EQ(log, (Log{"CREDIT.~", "DUNGEON.~", "SCHOOL.~", "TITLE.~"}));
}

}  // namespace
