#include "replay/MainRoad.h"

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <queue>
#include <vector>

#include "data/GameData.h"
#include "data/Roster.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Folders.h"
#include "platform/Sjis.h"
#include "scenes/battle/Battle.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/dungeon/DungeonMenus.h"
#include "scenes/dungeon/DungeonScene.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/newgame/NewGameScene.h"

namespace test {
namespace {

interface::MenuSystem& Menus() {
  return *interface::MenuSystem::Instance();
}
scenes::ClubroomWindows& Clubroom() { return *scenes::ClubroomWindows::Instance(); }
scenes::DungeonMenus& DungeonMenus() { return *scenes::DungeonMenus::Instance(); }

// Rows of the sample "clubroomwnd.txt".
constexpr int kRecruit = 0;
constexpr int kDismiss = 1;
constexpr int kForm = 2;
constexpr int kSave = 3;
constexpr int kQuit = 4;
// The seed of the second session, which the game would take from the clock.
constexpr int32_t kSecondSessionSeed = 4242;

void ChooseClubroomRow(RoadScript& road, int row) {
  road.Until([] { return Menus().TopWindow() == &Clubroom().clubroomMenu; }, 120,
             "the clubroom menu on top");
  for (int i = 0; i < 10 && !road.failure() && Clubroom().clubroomMenu.cursor != row; ++i) {
    road.Tap(SDL_SCANCODE_DOWN);
  }
  if (Clubroom().clubroomMenu.cursor != row) road.Fail("the pointer on row " + std::to_string(row));
  road.Tap(SDL_SCANCODE_Z);
}

using scenes::DungeonSceneState;

// The arrow key of a direction 1 up, 2 right, 3 down, 4 left.
constexpr SDL_Scancode kArrows[5] = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT,
                                     SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT};
constexpr int kStepX[5] = {0, 0, 1, 0, -1};
constexpr int kStepY[5] = {0, -1, 0, 1, 0};

// The first step of a shortest walk on the floor from the leader's cell to the target cell:
// a direction 1 to 4, or 0 when there is none.
int FirstStepTowards(int targetCol, int targetRow) {
  const scenes::DungeonFloor& floor = *scenes::DungeonFloor::Instance();
  const data::TileMap& map = *floor.tileMap();
  const int width = map.width();
  const int height = map.height();
  const data::TrailPoint leader = scenes::Club::Instance()->LeaderPosition();
  const int col = static_cast<int>(leader.x) / 32;
  const int row = static_cast<int>(leader.y) / 32;
  auto inside = [&](int c, int r) { return c >= 0 && r >= 0 && c < width && r < height; };
  if (!inside(targetCol, targetRow) || (col == targetCol && row == targetRow)) return 0;
  // Distances from the target, so each cell knows its way on.
  std::vector<int> distance(static_cast<size_t>(width) * height, -1);
  auto at = [&](int c, int r) -> int& { return distance[static_cast<size_t>(r) * width + c]; };
  std::queue<std::pair<int, int>> open;
  at(targetCol, targetRow) = 0;
  open.push({targetCol, targetRow});
  while (!open.empty()) {
    const auto [c, r] = open.front();
    open.pop();
    for (int d = 1; d <= 4; ++d) {
      const int nc = c + kStepX[d];
      const int nr = r + kStepY[d];
      if (!inside(nc, nr) || at(nc, nr) >= 0) continue;
      if (!floor.IsWalkable(static_cast<float>(nc * 32), static_cast<float>(nr * 32), 1)) continue;
      at(nc, nr) = at(c, r) + 1;
      open.push({nc, nr});
    }
  }
  int best = 0;
  for (int d = 1; d <= 4; ++d) {
    const int nc = col + kStepX[d];
    const int nr = row + kStepY[d];
    if (inside(nc, nr) && at(nc, nr) >= 0 &&
        (best == 0 || at(nc, nr) < at(col + kStepX[best], row + kStepY[best]))) {
      best = d;
    }
  }
  return best;
}

// Where a player heads on a floor: the stairs, else the boss cell, else any open cell ahead. One
// who stays on the floor wanders and keeps off the stairs.
int WalkingDirection(int frame, bool downTheStairs) {
  const scenes::DungeonFloor& floor = *scenes::DungeonFloor::Instance();
  const auto stairs = floor.events().find(scenes::FloorEventKey::Stairs);
  for (scenes::FloorEventKey key :
       {scenes::FloorEventKey::Stairs, scenes::FloorEventKey::BossCell}) {
    if (!downTheStairs) break;
    if (auto target = floor.events().find(key); target != floor.events().end()) {
      const int d = FirstStepTowards(static_cast<int>(target->second.x) / 32,
                                     static_cast<int>(target->second.y) / 32);
      if (d != 0) return d;
    }
  }
  const data::TrailPoint leader = scenes::Club::Instance()->LeaderPosition();
  for (int k = 0; k < 4; ++k) {
    const int d = 1 + (frame / 64 + k) % 4;  // wanders, turning now and then
    const float x = leader.x + 32 * kStepX[d];
    const float y = leader.y + 32 * kStepY[d];
    const bool ontoStairs =
        stairs != floor.events().end() && stairs->second.x == x && stairs->second.y == y;
    if (floor.IsWalkable(x, y, 1) && (downTheStairs || !ontoStairs)) return d;
  }
  return 0;
}

scenes::DungeonScene* Dungeon(RoadScript& road) {
  if (road.run().Check().scene != "DUNGEON") return nullptr;
  return static_cast<scenes::DungeonScene*>(road.run().GameScene("DUNGEON"));
}

// From the school's start below the clubroom door, along to the way down and into the dungeon,
// at the floor selection's row floorRow. The selection keeps its row from the last visit; up from
// the first row is the last.
void GoDownFromTheSchool(RoadScript& road, int dungeon, int floorRow) {
  road.HoldOnly({SDL_SCANCODE_LEFT});
  road.Frames(24);
  road.HoldOnly({SDL_SCANCODE_DOWN});
  road.Until([] { return Menus().AnyOpen(); }, 60, "the dungeon selection");
  road.HoldOnly({});
  road.Frames(1);
  const scenes::DungeonSelectMenu& dungeons = DungeonMenus().dungeonSelect;
  auto onDungeon = [&dungeons, dungeon] {
    const auto row = static_cast<size_t>(dungeons.cursor);
    return row < dungeons.ids.size() && dungeons.ids[row] == dungeon;
  };
  for (int i = 0; i < 10 && !road.failure() && !onDungeon(); ++i) road.Tap(SDL_SCANCODE_UP);
  if (!onDungeon()) road.Fail("dungeon " + std::to_string(dungeon) + " to choose");
  road.Tap(SDL_SCANCODE_Z);
  const scenes::FloorSelectMenu& floors = DungeonMenus().floorSelect;
  for (int i = 0; i < 20 && !road.failure() && floors.cursor != floorRow; ++i) {
    road.Tap(SDL_SCANCODE_DOWN);
  }
  if (floors.cursor != floorRow) road.Fail("floor row " + std::to_string(floorRow) + " to choose");
  road.Tap(SDL_SCANCODE_Z);
  road.UntilScene("DUNGEON", -1, 60);
}

// Notes what the frame just run showed of the visit.
struct Seen {
  DungeonSceneState state = DungeonSceneState::ExploringFloor;
  const interface::Window* resultOnTop = nullptr;
};

void Observe(scenes::DungeonScene& dungeon, Seen& last, VisitLog& log) {
  const DungeonSceneState now = dungeon.State();
  if (now != last.state) {
    if (now == DungeonSceneState::Shattering) ++log.shatters;
    if (now == DungeonSceneState::Battle && dungeon.battle &&
        dungeon.battle->kind() == scenes::BattleKind::Boss) {
      ++log.bossBattles;
    }
    if (now == DungeonSceneState::BeatRush || now == DungeonSceneState::BonusBeatRush) ++log.rushes;
    if (last.state == DungeonSceneState::Battle && now == DungeonSceneState::ExploringFloor)
      ++log.battlesWon;
  }
  if (dungeon.battle && !dungeon.battle->outcome().resultWindows().empty()) {
    const interface::Window* top = dungeon.battle->outcome().resultWindows().back();
    if (top != last.resultOnTop) {
      if (dynamic_cast<const scenes::ItemReceiverPicker*>(top)) ++log.spoils;
      if (dynamic_cast<const scenes::LevelUpWindow*>(top)) ++log.levelUps;
    }
    last.resultOnTop = top;
  }
  last.state = now;
}

// The keys of one frame of a player in the dungeon: the walk (to the stairs, or about the floor),
// or decide in every other frame of a battle, a rush or a window.
std::set<SDL_Scancode> DungeonKeys(const scenes::DungeonScene& dungeon, int frame,
                                   bool downTheStairs) {
  std::set<SDL_Scancode> keys;
  const DungeonSceneState state = dungeon.State();
  const bool walking = state == DungeonSceneState::ExploringFloor && !Menus().AnyOpen() &&
                       dungeon.pendingPapers.empty();
  if (walking) {
    if (scenes::Club::Instance()->pendingSteps().empty() && scenes::DungeonFloor::Exists()) {
      if (const int d = WalkingDirection(frame, downTheStairs)) keys.insert(kArrows[d]);
    }
  } else if (frame % 2 == 0 &&
             (Menus().AnyOpen() || state == DungeonSceneState::Battle ||
              state == DungeonSceneState::BeatRush || state == DungeonSceneState::BonusBeatRush)) {
    keys.insert(SDL_SCANCODE_Z);
  }
  return keys;
}

// A player in the dungeon until it is left.
void PlayTheDungeon(RoadScript& road, VisitLog& log, int limit) {
  Seen last;
  int shatterPicture = -1;
  for (int frame = 0; frame < limit && !road.failure(); ++frame) {
    scenes::DungeonScene* dungeon = Dungeon(road);
    if (!dungeon) {
      log.leftFor = road.run().Check().scene;
      break;
    }
    road.HoldOnly(DungeonKeys(*dungeon, frame, true));
    road.Frames(1);
    const VisitLog before = log;
    if (scenes::DungeonScene* after = Dungeon(road)) Observe(*after, last, log);
    // A picture of the first of each.
    if (frame == 60) road.Picture("dungeon-floor");
    if (log.shatters == 1 && before.shatters == 0) shatterPicture = frame + 6;  // breaking up
    if (frame == shatterPicture) road.Picture("dungeon-shatter");
    if (log.spoils == 1 && before.spoils == 0) road.Picture("battle-spoils");
    if (log.levelUps == 1 && before.levelUps == 0) road.Picture("battle-level-up");
  }
  road.HoldOnly({});
}

}  // namespace

std::string VisitLog::Missing() const {
  std::string out;
  auto need = [&out](bool met, const char* what) {
    if (!met) out += out.empty() ? what : std::string(", ") + what;
  };
  need(shatters > 0, "a shatter");
  need(battlesWon > 0, "a battle won");
  need(spoils > 0, "spoils");
  need(levelUps > 0, "a level-up");
  need(stageBossBeaten, "the stage boss beaten");
  return out;
}

std::string EndingLog::Missing() const {
  std::string out;
  auto need = [&out](bool met, const char* what) {
    if (!met) out += out.empty() ? what : std::string(", ") + what;
  };
  need(rushes > 0, "a beat rush");
  need(finalBoss, "the final boss");
  need(endingScript, "the ending script");
  need(credits, "the credits");
  need(titleAgain, "the title after the credits");
  return out;
}

std::vector<uint8_t> SaveALateGame() {
  data::GameData& game = *data::GameData::Instance();
  data::Roster& roster = *data::Roster::Instance();
  game.ResetForNewGame();
  game.firstStarCountdown = 0;
  for (int32_t dungeon = 1; dungeon <= 8; ++dungeon) game.RecordStageBossBeaten(1 << 16 | dungeon);
  game.diaryBits = 0x0FF;
  game.depthBits = 0x1F << 16;
  roster.Clear();
  std::vector<data::MemberRecord> members;
  data::MemberRecord leader = scenes::NewGameScene::StartingMembers()[0];
  leader.SetSurname(platform::Utf8ToCp932("宮本"));
  leader.SetGivenName(platform::Utf8ToCp932("武蔵"));
  leader.SetLiking(platform::Utf8ToCp932("剣道"));
  leader.graphicId = 1;
  members.push_back(leader);
  for (const data::MemberRecord& fixed : scenes::NewGameScene::StartingMembers()) {
    members.push_back(fixed);
  }
  members.pop_back();
  // So many beaten that the leader awakens in a beat rush at the first roll; the others never.
  members.front().kills = scenes::Club::kAwakeningDrawRange;
  for (data::MemberRecord& member : members) {
    member.id = roster.NewCharacterId();
    member.level = 99;
    member.maxHp = member.hp = 50000000;
    member.maxCharge = member.charge = 999;
    member.attack = member.magic = 2000000;
    member.speed = 100000;
    member.guard = 100000;
    roster.AddPartyMember(member);
  }
  if (!game.SaveGame()) return {};
  std::ifstream in(platform::SaveFolder() / "game.dat", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The last dungeon from its deepest shortcut, played until done() holds or the dungeon is left;
// the player wanders the floor, where the boss comes at odds of 1 in 101 (1 in 150 below). What
// comes at random must come within limit frames: a road that takes longer is not the one to keep.
void PlayTheLastDungeon(RoadScript& road, EndingLog& log, const std::function<bool()>& done,
                        int limit, const std::function<bool()>& met, const char* what) {
  GoDownFromTheSchool(road, 9, 5);
  for (int frame = 0; !road.failure() && !done(); ++frame) {
    scenes::DungeonScene* dungeon = Dungeon(road);
    if (!dungeon) return;
    if (frame == limit && !met()) {
      road.Fail(std::string(what) + " within " + std::to_string(limit) + " frames");
      return;
    }
    const DungeonSceneState state = dungeon->State();
    if (state == DungeonSceneState::BeatRush || state == DungeonSceneState::BonusBeatRush) {
      if (log.rushes == 0) road.Picture("beat-rush");
      log.rushes = 1;
    }
    if (dungeon->battle && dungeon->battle->kind() == scenes::BattleKind::Boss)
      log.finalBoss = true;
    if (!log.endingScript && log.finalBoss && !dungeon->battle &&
        Menus().TopWindow() == &Menus().messageBox) {
      road.Picture("ending");
      log.endingScript = true;
    }
    road.HoldOnly(DungeonKeys(*dungeon, frame, false));
    road.Frames(1);
  }
  road.HoldOnly({});
}

// Idle on the floor: the command menu's escape to the school, right and down from its first
// command.
void EscapeToTheSchool(RoadScript& road) {
  road.Until(
      [&road] {
        const scenes::DungeonScene* dungeon = Dungeon(road);
        return dungeon && dungeon->State() == DungeonSceneState::ExploringFloor &&
               !Menus().AnyOpen() && dungeon->pendingPapers.empty() &&
               scenes::Club::Instance()->pendingSteps().empty();
      },
      600, "the floor to explore");
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_RIGHT);
  road.Tap(SDL_SCANCODE_DOWN);
  road.Tap(SDL_SCANCODE_Z);
  road.UntilScene("SCHOOL", -1, 120);
  road.Frames(10);
}

}  // namespace

void PlayTheEndingRoad(RoadScript& road, EndingLog* ending) {
  EndingLog log;
  // Continue, which the title offers first with a save.
  road.UntilScene("TITLE", 2);
  road.Tap(SDL_SCANCODE_Z);
  road.UntilScene("SCHOOL");
  road.Frames(10);

  // The last dungeon, the row above the first: at the first roll the leader awakens in a beat
  // rush, whose star rush keeps the boss away until the dungeon is left; so back to the school.
  PlayTheLastDungeon(
      road, log,
      [&road, &log] {
        const scenes::DungeonScene* dungeon = Dungeon(road);
        return log.rushes > 0 && dungeon && dungeon->State() == DungeonSceneState::ExploringFloor;
      },
      3000, [&log] { return log.rushes > 0; }, "a beat rush");
  road.Picture("star-rush");
  if (log.rushes > 0) EscapeToTheSchool(road);

  // Down again, to the boss and the ending on the floor after it.
  PlayTheLastDungeon(
      road, log, [] { return false; }, 20000, [&log] { return log.finalBoss; }, "the final boss");

  // The credits, and the title once a key ends them; a picture once the first has faded in.
  int creditFrames = 0;
  road.Until(
      [&road, &log, &creditFrames] {
        const std::string scene = road.run().Check().scene;
        if (scene != "CREDIT") return true;
        if (++creditFrames == 40) road.Picture("credits");
        log.credits = true;
        road.HoldOnly(road.run().frame() % 2 == 0 ? std::set<SDL_Scancode>{SDL_SCANCODE_Z}
                                                  : std::set<SDL_Scancode>{});
        return false;
      },
      6000, "the end of the credits");
  road.HoldOnly({});
  log.titleAgain = log.credits && road.run().Check().scene == "TITLE";
  if (ending) *ending = log;
  if (!log.Missing().empty()) road.Fail(log.Missing());
  road.Frames(30);
  road.Picture("title-after-the-credits");
}

std::filesystem::path ReplayDataFolder() {
  return std::filesystem::path(TOLVARINE_SOURCE_DIR) / "tests" / "replay" / "data";
}

void RoadScript::Fail(const std::string& what) {
  if (!failure_) {
    failure_ = "no " + what + " at frame " + std::to_string(recorder_.run().frame());
  }
}

bool RoadScript::RunFrame() {
  if (failure_) return false;
  if (!recorder_.RunFrame()) {
    failure_ = "the game quit at frame " + std::to_string(recorder_.run().frame() - 1);
    quit_ = true;
    return false;
  }
  return true;
}

void RoadScript::Restart(int32_t seed) {
  if (failure_ && !quit_) return;
  if (!recorder_.run().quit()) {
    Fail("quit before the restart");
    return;
  }
  failure_.reset();
  quit_ = false;
  std::string error;
  if (!recorder_.Restart(seed, error)) failure_ = "no restart: " + error;
}

bool RoadScript::SendKey(SDL_Scancode key, bool down) {
  if (failure_) return false;
  replay::InputEvent event;
  event.kind = down ? replay::InputKind::KeyDown : replay::InputKind::KeyUp;
  event.scancode = key;
  recorder_.Push(event);
  return true;
}

void RoadScript::SendText(const char* utf8) {
  if (failure_) return;
  replay::InputEvent text;
  text.kind = replay::InputKind::Text;
  text.text = utf8;
  recorder_.Push(text);
}

void RoadScript::Until(const std::function<bool()>& done, int limit, const std::string& what) {
  for (int i = 0; !failure_; ++i) {
    if (done()) return;
    if (i == limit) {
      failure_ = "waited " + std::to_string(limit) + " frames for " + what + " at frame " +
                 std::to_string(recorder_.run().frame());
      return;
    }
    RunFrame();
  }
}

void RoadScript::UntilScene(const std::string& scene, int state, int limit) {
  Until(
      [this, &scene, state] {
        const replay::Checkpoint now = recorder_.run().Check();
        return now.scene == scene && (state < 0 || now.state == state);
      },
      limit, "scene " + scene + (state < 0 ? "" : " in state " + std::to_string(state)));
}

void PlayMainRoad(RoadScript& road, VisitLog* visit) {
  // The title's menu, once it has faded in: START.
  road.UntilScene("TITLE", 2);
  road.Picture("title-menu");
  road.Tap(SDL_SCANCODE_Z);

  // A new game: the first member, then the three who always join.
  road.UntilScene("NEWGAME");
  road.Frames(10);
  road.TypeLine("宮本");
  road.Picture("new-game-name");
  road.TypeLine("武蔵");
  road.TypeLine("剣道");
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_Z);

  // The school, and one step up into the clubroom.
  road.UntilScene("SCHOOL");
  road.Frames(30);
  road.Picture("school");
  road.Hold(SDL_SCANCODE_UP, 4);

  // Two recruits, the first of the club list dismissed.
  ChooseClubroomRow(road, kRecruit);
  road.CreateMember("佐々木", "小次郎", "燕");
  ChooseClubroomRow(road, kRecruit);
  road.CreateMember("吉岡", "清十郎", "名門");
  ChooseClubroomRow(road, kDismiss);
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_Z);

  // A new party: from 6, 1, 2, 3, 4 the party becomes 2, 1, 3, 4, and 吉岡 stays in the clubroom.
  ChooseClubroomRow(road, kForm);
  road.Tap(SDL_SCANCODE_DOWN);
  road.Tap(SDL_SCANCODE_DOWN);
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_UP);
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_Z);
  road.Picture("clubroom-formation");
  road.Tap(SDL_SCANCODE_Z);

  // Back in, save, and out of the clubroom again.
  road.Until([] { return !Menus().AnyOpen(); }, 60, "the windows closed");
  road.Hold(SDL_SCANCODE_UP, 4);
  ChooseClubroomRow(road, kSave);
  road.Frames(5);
  road.Tap(SDL_SCANCODE_X);
  road.Until([] { return !Menus().AnyOpen(); }, 60, "the clubroom left");
  road.Frames(10);

  // The first dungeon's first stage, to its boss and back.
  GoDownFromTheSchool(road, 1, 0);
  VisitLog log;
  PlayTheDungeon(road, log, 30000);
  log.stageBossBeaten = data::GameData::Instance()->beatenStageBosses.contains(1 << 16 | 1);
  if (visit) *visit = log;
  road.UntilScene("SCHOOL", -1, 60);
  if (!log.Missing().empty()) road.Fail(log.Missing());

  // Back below the clubroom door: a save, and the game ended from the clubroom.
  road.Frames(30);
  road.Picture("school-after-the-boss");
  road.Hold(SDL_SCANCODE_UP, 4);
  ChooseClubroomRow(road, kSave);
  road.Frames(5);
  ChooseClubroomRow(road, kQuit);
  road.Until([] { return false; }, 200, "the game to end");

  // The next session: the title offers the saved game first, and it goes on in the school.
  road.Restart(kSecondSessionSeed);
  road.UntilScene("TITLE", 2);
  road.Picture("title-continue");
  road.Tap(SDL_SCANCODE_Z);
  road.UntilScene("SCHOOL");
  road.Frames(30);
  road.Picture("school-continued");
}

}  // namespace test
