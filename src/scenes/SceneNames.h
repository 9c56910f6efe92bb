#pragma once

namespace scenes {

// The names the game registers its scenes under (GameSetup.cpp) and asks for them by; the scene
// manager and the one scene-change request take them as they are.
inline constexpr char kTitleScene[] = "TITLE";
inline constexpr char kNewGameScene[] = "NEWGAME";
inline constexpr char kSchoolScene[] = "SCHOOL";
inline constexpr char kDungeonScene[] = "DUNGEON";
inline constexpr char kCreditScene[] = "CREDIT";
inline constexpr char kJoypadConfigScene[] = "CONFIGJOYPAD";

}  // namespace scenes
