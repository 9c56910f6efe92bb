/*
 * Tests the character script player. It reads a CP932 script written by the fixture, starts at the
 * top or after a "//label" line, and reads one line per Update, returning 1 once the script ends
 * or returns. Draw lines store named portrait objects. Wait, BlackOut, shakes and walks queue
 * timed commands, and while one is queued no line is read. Text and Select lines open the real
 * menu windows. The fixture runs against a manual clock, converts UTF-8 text to CP932, and resets
 * the player before removing the clock.
 */
#include "interface/script/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/script/CharacterScriptPlayer.h"
#include "interface/script/MoverCommand.h"
#include "interface/script/PortraitCommand.h"
#include "interface/script/ScreenCommands.h"
#include "interface/windows/WindowInputFixture.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"

namespace {

using interface::CharacterScriptPlayer;
using interface::PortraitCommand;

class FigureActor : public interface::ScriptActor {
 public:
  // The actor records each placement and shake amplitude so tests can see how the script moved and
  // shook it.
  engine::Vec2 GetPosition() override { return position; }
  void PlaceAt(engine::Vec2 place) override { position = place; }
  void StartShake(float amplitude) override { shakes.push_back(amplitude); }
  engine::Vec2 position{480, 200};
  std::vector<float> shakes;
};

// An object that logs its updates and draws under its name.
class LogObject : public interface::ScriptCommand {
 public:
  LogObject(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  int Update() override {
    log_->push_back("update " + name_);
    return 1;  // an object's result is not used
  }
  void Draw() override { log_->push_back("draw " + name_); }

 private:
  std::string name_;
  // The log is borrowed, not owned. Every Update and Draw pushes through it, so it must stay valid
  // while the object is used.
  std::vector<std::string>* log_;
};

// Scripts written in UTF-8 into loose CP932 files, played on the real menu system, against the
// manual clock.
class ScriptPlayerTest : public test::WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    platform::SetClock(&clock);
  }
  void TearDown() override {
    // TearDown undoes SetUp in reverse order: the player is reset first, then the clock is
    // cleared, then the base fixture is torn down.
    player.Reset();
    platform::SetClock(nullptr);
    WindowInputTest::TearDown();
  }
  void Script(const std::string& utf8Lines, const std::string& name = "s.txt") {
    // The file is stored as CP932 bytes, which is the form in which the player reads scripts.
    Loose(name, platform::Utf8ToCp932(utf8Lines));
  }
  void Start(const std::string& startText, interface::ScriptActor* actor = nullptr,
             const std::string& actorName = "") {
    // The start text is "file" or "file,label". It and the actor name are converted so they match
    // the converted script's labels and names.
    player.Start(platform::Utf8ToCp932(startText), actor, platform::Utf8ToCp932(actorName));
  }
  // Runs frames until the script ends; the number of frames it took.
  int RunToEnd(int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame) {
      // Each frame advances the clock 33 ms before updating. The result is the 1-based frame on
      // which Update first returned 1, or -1 if it never did.
      clock.Advance(33);
      if (player.Update() == 1) return frame;
    }
    return -1;
  }
  PortraitCommand* Portrait(const char* utf8Name) {
    // The cast assumes a portrait, so callers only look up names that a Draw line stored.
    return static_cast<PortraitCommand*>(player.FindObject(platform::Utf8ToCp932(utf8Name)));
  }

  platform::ManualClock clock{5000};
  CharacterScriptPlayer player;
};

TEST_F(ScriptPlayerTest, AStartWithoutLabelBeginsAtTheTopAndAMissingLabelEndsAtOnce) {
  Script("//Draw,稲文\n//Return\n//後半\n//Draw,女生徒\n");
  Start("s.txt");
  // All four lines remain. The first update runs Draw and the second runs Return, which ends the
  // script.
  EXPECT_EQ(player.LinesLeft(), 4u);
  EXPECT_EQ(player.Update(), 0);
  EXPECT_NE(Portrait("稲文"), nullptr);
  EXPECT_EQ(player.Update(), 1);

  Start("s.txt,後半");
  // Starting at the label leaves only the line after it.
  EXPECT_EQ(player.LinesLeft(), 1u);
  EXPECT_TRUE(player.objects().empty());  // the restart reset the player

  Start("s.txt,どこにもない");
  // An unknown label leaves no lines, so the script ends on the first update.
  EXPECT_EQ(player.LinesLeft(), 0u);
  EXPECT_EQ(player.Update(), 1);

  Start("missing.txt");
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, EmptyPiecesOfTheStartTextVanish) {
  Script("//Draw,稲文\n//後半\n//Draw,女生徒\n");
  const struct {
    const char* startText;
    size_t linesLeft;
  } cases[] = {
      {"s.txt,,後半", 1}, {",s.txt,後半", 1}, {"s.txt,後半,", 1}, {"s.txt,", 3}, {"s.txt,,", 3},
  };
  for (const auto& c : cases) {
    Start(c.startText);
    EXPECT_EQ(player.LinesLeft(), c.linesLeft) << c.startText;
  }
}

TEST_F(ScriptPlayerTest, AnEmptyScriptEndsAtTheFirstUpdate) {
  Script("");
  Start("s.txt");
  EXPECT_EQ(player.LinesLeft(), 0u);
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, ReadingStopsAtTheEndMarkerAndEveryLineTakesAFrame) {
  Script("//ラベル\r\n\r\n//メモ\n//\nあとがき\n");
  Start("s.txt");
  // Two lines are counted: reading stops at the bare "//" line, and the blank line is not among
  // them. Each counted line takes a frame and the third frame ends the script, so the text after
  // the marker never opens the message box.
  EXPECT_EQ(player.LinesLeft(), 2u);
  EXPECT_EQ(RunToEnd(), 3);
  EXPECT_FALSE(Menus().AnyOpen());
}

TEST_F(ScriptPlayerTest, TheScriptEndsOnTheUpdateThatRunsOutOrReturns) {
  Script("//Draw,稲文\n//Return\n//Draw,女生徒\n");
  Start("s.txt");
  EXPECT_EQ(player.Update(), 0);
  // Return ends the script on the update that runs it, leaving the later Draw unread.
  EXPECT_EQ(player.Update(), 1);  // the Return itself
  EXPECT_EQ(player.LinesLeft(), 1u);
  EXPECT_EQ(Portrait("女生徒"), nullptr);

  // Without a Return: the update after the last line, and the one after the last wait.
  Script("//a\n//Wait,100\n");
  Start("s.txt");
  EXPECT_EQ(player.Update(), 0);
  EXPECT_EQ(player.Update(), 0);  // the wait is queued
  clock.Advance(101);
  // While a queued command is running or finishing, that update reads no line. The next update
  // finds no lines and returns 1, and every update after that also returns 1.
  EXPECT_EQ(player.Update(), 0);  // the wait ends; no line runs in this update
  EXPECT_TRUE(player.queue().empty());
  EXPECT_EQ(player.Update(), 1);
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, TheFrontQueuedCommandIsDrawnBeforeTheObjects) {
  Script("//x\n");
  Start("s.txt");
  std::vector<std::string> log;
  player.StoreObject("b", std::make_unique<LogObject>("b", &log));
  player.StoreObject("a", std::make_unique<LogObject>("a", &log));
  player.QueueCommand(std::make_unique<LogObject>("front", &log));
  player.QueueCommand(std::make_unique<LogObject>("next", &log));
  player.Draw();
  // Only the front queued command is drawn, then the objects in name order regardless of insertion
  // order. "next" is not drawn.
  EXPECT_EQ(log, (std::vector<std::string>{"draw front", "draw a", "draw b"}));
}

TEST_F(ScriptPlayerTest, DrawFillsMissingArgumentsWithDefaults) {
  struct Case {
    const char* line;
    const char* name;
    float x, y, facing, scale;
  };
  // With only a name the portrait sits at (416, 144), but an x given alone makes y 240. Facing
  // defaults to 3 and scale to 1, and the facing of 9 in the last case is not kept and becomes 3.
  const Case cases[] = {
      {"//Draw,女生徒", "女生徒", 416, 144, 3, 1},
      {"//Draw,稲文,100", "稲文", 100, 240, 3, 1},
      {"//Draw,誰か,1.5,-20,2,0.5", "誰か", 1.5f, -20, 2, 0.5f},
      {"//Draw,女生徒,10,20,9", "女生徒", 10, 20, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Script(std::string(c.line) + "\n");
    Start("s.txt");
    EXPECT_EQ(player.Update(), 0);
    const PortraitCommand* portrait = Portrait(c.name);
    ASSERT_NE(portrait, nullptr);
    EXPECT_FLOAT_EQ(portrait->x, c.x);
    EXPECT_FLOAT_EQ(portrait->y, c.y);
    EXPECT_FLOAT_EQ(portrait->facing, c.facing);
    EXPECT_FLOAT_EQ(portrait->scale, c.scale);
  }
}

TEST_F(ScriptPlayerTest, ASecondDrawReplacesAndEraseRemovesOnlyWhatIsThere) {
  // "Erace" is spelled as the script spells it. A second Draw under the same name replaces the
  // first, and erasing an absent name changes nothing. The bare Erace and Draw lines are skipped
  // but still use an update each.
  Script("//Draw,稲文,1\n//Draw,稲文,2\n//Erace,女生徒\n//Erace,稲文\n//Erace\n//Draw\n");
  Start("s.txt");
  player.Update();
  player.Update();
  ASSERT_EQ(player.objects().size(), 1u);
  EXPECT_FLOAT_EQ(Portrait("稲文")->x, 2.0f);
  player.Update();
  EXPECT_EQ(player.objects().size(), 1u);
  player.Update();
  EXPECT_TRUE(player.objects().empty());
  // Lines that lack their name are skipped.
  EXPECT_EQ(player.Update(), 0);
  EXPECT_EQ(player.Update(), 0);
  EXPECT_TRUE(player.objects().empty());
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, BlackOutHoldsTheScriptAndLeavesTheOverlayUntilWhiteOut) {
  Script("//BlackOut\n//WhiteOut\n//Return\n");
  Start("s.txt");
  const std::string blackout = "BLACKOUT";
  // BlackOut queues a fade and stores an overlay object under "BLACKOUT". Both stay until
  // WhiteOut, which removes the overlay and queues a white fade.
  EXPECT_EQ(player.Update(), 0);
  ASSERT_EQ(player.queue().size(), 1u);
  ASSERT_NE(player.FindObject(blackout), nullptr);
  // The fade runs 20 frames; the overlay is drawn from the last of them on.
  for (int frame = 1; frame <= 20; ++frame) EXPECT_EQ(player.Update(), 0);
  EXPECT_TRUE(player.queue().empty());
  EXPECT_EQ(static_cast<interface::OverlayCommand*>(player.FindObject(blackout))->delay, 0);

  EXPECT_EQ(player.Update(), 0);  // WhiteOut
  EXPECT_EQ(player.FindObject(blackout), nullptr);
  ASSERT_EQ(player.queue().size(), 1u);
  EXPECT_EQ(static_cast<interface::FadeCommand*>(player.queue().front().get())->rgb, 0xFFFFFFu);
  for (int frame = 1; frame <= 20; ++frame) EXPECT_EQ(player.Update(), 0);
  EXPECT_TRUE(player.queue().empty());
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, WaitsHoldTheScriptByTheClock) {
  Script("//Wait,100\n//震える,いない,500\n//Wait\n//Wait,-5\n");
  Start("s.txt");
  // The first update queues the 100 ms wait. At exactly 100 ms it still holds, and at 101 ms it
  // ends.
  player.Update();
  clock.Advance(100);
  EXPECT_EQ(player.Update(), 0);
  EXPECT_EQ(player.queue().size(), 1u);
  clock.Advance(1);
  EXPECT_EQ(player.Update(), 0);  // the wait ends
  EXPECT_EQ(player.Update(), 0);  // a shake of nobody still waits half a second
  ASSERT_EQ(player.queue().size(), 1u);
  clock.Advance(500);
  EXPECT_EQ(player.Update(), 0);
  clock.Advance(1);
  EXPECT_EQ(player.Update(), 0);
  EXPECT_TRUE(player.queue().empty());
  EXPECT_EQ(player.Update(), 0);  // a wait without milliseconds is skipped
  EXPECT_TRUE(player.queue().empty());
  // A -5 wait is queued and then ends after 1 ms, as a 0 ms wait does.
  EXPECT_EQ(player.Update(), 0);  // a negative wait waits as 0 does
  clock.Advance(1);
  EXPECT_EQ(player.Update(), 0);
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, ATextLineOpensTheMessageBoxWithAPagePerPiece) {
  Script("一枚目,二枚目\n三行目\n");
  Start("s.txt");
  EXPECT_EQ(player.Update(), 0);
  ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
  // Each comma piece is a page: the first is shown and the second is pending.
  EXPECT_EQ(Menus().messageBox.pages, std::deque<std::string>{SJIS("二枚目")});
  // The battle's player does not wait for the box: the next line pushes it again.
  EXPECT_EQ(player.Update(), 0);
  EXPECT_EQ(Menus().OpenCount(), 2u);
  EXPECT_TRUE(Menus().messageBox.pages.empty());
  Menus().CloseAll();
}

TEST_F(ScriptPlayerTest, SelectJumpsToTheChosenLabel) {
  Script("//Select,右,左\n//右\n//Draw,稲文\n//Return\n//左\n//Draw,女生徒\n//Return\n");
  Start("s.txt");
  EXPECT_EQ(player.Update(), 0);
  EXPECT_TRUE(player.ChoicePending());
  EXPECT_EQ(Menus().TopWindow(), &Menus().choiceMenu);
  EXPECT_EQ(player.labels(), (std::deque<std::string>{SJIS("右"), SJIS("左")}));
  // Row 1 selects "左". Popping the menu lets the next update jump there and run the Draw after the
  // label in the same update.
  Menus().chosenRow = 1;
  Menus().PopWindow();
  EXPECT_EQ(player.Update(), 0);  // jumps, then runs the line after the label
  EXPECT_FALSE(player.ChoicePending());
  EXPECT_NE(Portrait("女生徒"), nullptr);
  EXPECT_EQ(Portrait("稲文"), nullptr);
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, ARowThatNamesNoLabelGoesOnAndAnEmptySelectIsSkipped) {
  Script("//Select,右\n//Draw,稲文\n//Select\n//Return\n");
  Start("s.txt");
  player.Update();
  // A row beyond the listed labels names none, so the script simply continues with the next line.
  Menus().chosenRow = 3;  // left over from another menu
  Menus().CloseAll();
  EXPECT_EQ(player.Update(), 0);
  EXPECT_FALSE(player.ChoicePending());
  EXPECT_NE(Portrait("稲文"), nullptr);
  // A Select with no labels is skipped and opens no menu.
  EXPECT_EQ(player.Update(), 0);
  EXPECT_FALSE(player.ChoicePending());
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(player.Update(), 1);
}

TEST_F(ScriptPlayerTest, TheBattleMonsterMovesAndShakesByItsName) {
  Script("//震える,魔物,0\n//左へ移動,魔物\n//左へ移動,いない\n//Draw,魔物\n//左へ移動,魔物\n");
  FigureActor actor;
  Start("s.txt", &actor, "魔物");
  // Starting with an actor stores an object under the actor's name.
  ASSERT_NE(player.FindObject(SJIS("魔物")), nullptr);
  player.Update();
  // "震える" shakes the named actor with amplitude 8, and its 0 ms wait ends after 1 ms.
  EXPECT_EQ(actor.shakes, std::vector<float>{8.0f});
  clock.Advance(1);
  player.Update();  // the wait ends
  player.Update();  // the walk is queued; it starts with the next frame
  EXPECT_FLOAT_EQ(actor.position.x, 480.0f);
  player.Update();
  EXPECT_FLOAT_EQ(actor.position.x, 480.0f);  // the first point is where it stood
  player.Update();
  // The second point of the walk is 640 × 0.05 = 32 pixels left of the start.
  EXPECT_FLOAT_EQ(actor.position.x, 480.0f - 640.0f * 0.05f);
  // A portrait under the monster's name takes its place; moving it then does nothing.
  player.Update();
  const float at = actor.position.x;
  player.Update();
  EXPECT_EQ(player.Update(), 1);
  EXPECT_FLOAT_EQ(actor.position.x, at);

  // Without an actor, the actor name stores no object.
  Start("s.txt", nullptr, "魔物");
  EXPECT_TRUE(player.objects().empty());
}

TEST_F(ScriptPlayerTest, ObjectsRunInTheByteOrderOfTheirNamesWhileAWaitHoldsTheScript) {
  Script("//Wait,1000\n");
  Start("s.txt");
  std::vector<std::string> log;
  // A CP932 lead byte sorts after every ASCII name.
  for (const char* name : {"\x82\xa0", "b", "a"}) {
    player.StoreObject(name, std::make_unique<LogObject>(name, &log));
  }
  player.Update();
  player.Update();
  player.Draw();
  // While the wait holds the script, each Update still updates every object in name order. Draw
  // then draws the wait first and the objects after it.
  EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "update \x82\xa0", "update a",
                                           "update b", "update \x82\xa0", "draw a", "draw b",
                                           "draw \x82\xa0"}));
  EXPECT_EQ(player.objects().size(), 3u);
  EXPECT_EQ(player.queue().size(), 1u);
}

}  // namespace
