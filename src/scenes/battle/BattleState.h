#pragma once

#include <cstdint>

namespace scenes {

enum class BattleKind : int32_t { Boss = 0, Star = 1, Normal = 2 };

enum class BattleState : int32_t {
  Intro = 0,
  Turns = 1,
  Negotiation = 2,
  GameOver = 3,
  FinalBossBeaten = 4,
  StarExperience = 5,
  End = 6,
  StageBossBeaten = 7,
  LevelUp = 8,
  StarModeBanner = 9,
  BannerWait = 10,
  AwaitingInput = 11,
  Ambush = 12,
  StoryScript = 13,
  FinishingBlow = 256,
};

// The star monster of a star battle: small or big, one of the two at most.
enum class StarSize : int32_t { None = 0, Small = 1, Big = 2 };

// The formations whose won fight leads on to the star battle.
inline constexpr int32_t kStarFormation = 3;
inline constexpr int32_t kLightningFormation = 7;
constexpr bool IsStarFormation(int32_t formation) {
  return formation == kStarFormation || formation == kLightningFormation;
}

// What Update tells the dungeon scene.
inline constexpr int kBattleGoesOn = 0;
inline constexpr int kBattleLost = 1;
inline constexpr int kBattleOver = 2;

}  // namespace scenes
