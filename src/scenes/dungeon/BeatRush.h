#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DungeonTable.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/windows/AwakeWindow.h"
#include "interface/windows/TextBox.h"
#include "scenes/actors/Enemy.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/battle/BattlePanels.h"

namespace test {
class BeatRushPeer;
}

namespace scenes {

enum class BeatRushState : int32_t {
  AwaitingMonster = 1,  // the spawning monster runs its entrance
  Attacking = 3,
  AwaitingAttack = 4,
  ResultDelay = 5,
  ShowingResult = 6,  // waits for a key
  ShowingBanner = 7,  // the star-mode banner
  Finished = 8,
};

// The entrance every monster of a rush of that many beats takes, for r = NextBelow(100): short
// rushes come in mostly from the left, long ones mostly with fire and thunder.
EntranceStyle RushEntranceStyle(int32_t beats, int32_t r);

// The monster numbers a dungeon's rush draws from: every number of every floor block of every
// stage, counted once per block that holds it.
class RushCandidates {
 public:
  explicit RushCandidates(int32_t dungeon);

  uint64_t count() const { return count_; }
  // The monster number at position k (below count()) of the walk over the blocks.
  int64_t At(uint64_t k) const;

 private:
  const std::vector<data::DungeonStage>* stages_ = nullptr;
  uint64_t count_ = 0;
};

// One member strikes a run of monsters that cannot fight back, a beat each, then is awakened and
// the star rush begins. Owned by the dungeon scene, which calls Start once, then Update and Draw
// every frame until Update reports the end. The member is in the party for the whole rush: the
// party cannot change inside a dungeon.
class BeatRush {
 public:
  static constexpr int32_t kBeats = 30;
  static constexpr uint32_t kResultDelayMs = 2000;
  static constexpr float kMonsterX = 240.0f;
  static constexpr float kMonsterY = 300.0f;
  static constexpr int32_t kFromAboveExtraDelay = 22;
  static constexpr float kActorX = 544.0f;
  static constexpr float kActorY = 240.0f;
  static constexpr float kCentreX = 320.0f;
  static constexpr float kBeatBoxY = 40.0f;
  static constexpr float kResultBoxY = 320.0f;
  static constexpr float kAwakeWindowY = 400.0f;
  static constexpr float kCursorRise = 32.0f;
  static constexpr uint32_t kNoticeColour = 0xFFB9C42F;
  static constexpr int kNoticeFrames = 200000;
  static constexpr int kBannerSeconds = 5;
  static constexpr int32_t kStarRushLimit = 20;

  // The member is the party member whose kills made it eligible; not owned.
  explicit BeatRush(PartyMember& member);
  // The scene deletes a rush through this base, whichever kind it is.
  virtual ~BeatRush();
  BeatRush(const BeatRush&) = delete;
  BeatRush& operator=(const BeatRush&) = delete;

  virtual void ShowResult();
  virtual void Continue();

  // The windows, the actor's place, the first monster and the backdrop.
  void Start();
  // One frame; 1 once the rush is over.
  [[nodiscard]] int Update();
  void Draw();
  // Counts the beat the current monster took; 1 while beats remain.
  [[nodiscard]] int NextBeat();
  // The next monster, drawn from the dungeon's floor blocks; none when they hold no monster.
  void SpawnMonster();

  [[nodiscard]] BeatRushState state() const { return state_; }
  // The member who strikes.
  [[nodiscard]] PartyMember& actor() const { return actor_; }
  // How many beats the rush lasts.
  [[nodiscard]] int32_t beats() const { return beats_; }

 protected:
  struct Setup {
    PartyMember& actor;
    int32_t beats = kBeats;
    EntranceStyle style = EntranceStyle::FromLeft;
    uint32_t delayMs = kResultDelayMs;
  };
  explicit BeatRush(const Setup& setup);

  void SetState(BeatRushState state) { state_ = state; }
  // A banner of "effects2.qvt" in the middle of the screen for five seconds.
  static void AddStarBanner(const std::string& image);
  // A notice of "awake.qvt" that stays until the rush clears the effects.
  static void AddNotice(const std::string& image);

 private:
  friend class test::BeatRushPeer;

  void UpdateAwaitingMonster();
  void UpdateAwaitingAttack();
  void UpdateAttacking();
  void OpenBeatBox();
  void PlaceActor();
  void MakeBackground();
  void AwakenActor();

  BeatRushState state_ = BeatRushState::AwaitingMonster;
  int32_t dungeon_ = 0;
  int32_t beats_ = kBeats;
  std::unique_ptr<interface::FadeInEffect> background_;
  uint32_t lastBeatTime_ = 0;
  uint32_t resultDelay_ = kResultDelayMs;
  PartyMember& actor_;
  std::unique_ptr<Enemy> monster_;
  Enemy* currentMonster_ = nullptr;   // arrived, and struck
  Enemy* spawningMonster_ = nullptr;  // still running its entrance
  PartyMember* attacker_ = nullptr;   // the actor while its strike is awaited or runs
  EntranceStyle entranceStyle_ = EntranceStyle::FromLeft;
  int32_t beatCount_ = 0;
  std::unique_ptr<MemberStatusPanel> statusPanel_;
  std::unique_ptr<interface::TextBox> beatBox_;
  std::unique_ptr<interface::TextBox> resultBox_;
  std::unique_ptr<interface::AwakeWindow> awakeWindow_;
  // Decide was pressed for the awaited strike: it goes ahead, and no cursor shows over the actor.
  bool decided_ = false;
  // Cancel toggles it: each strike follows as soon as the monster has come, without a press.
  bool autoStrike_ = false;

  bool reportedNoMonsters_ = false;
};

// A random member strikes a random number of beats, 1 to 29; the number alone decides the
// reward: nothing up to 9, star chance for that many battles from 10, star rush from 20.
class BonusBeatRush : public BeatRush {
 public:
  static constexpr int32_t kBeatRange = 29;
  static constexpr uint32_t kResultDelayMs = 300;
  static constexpr int32_t kStarChanceFrom = 10;
  static constexpr int32_t kStarRushFrom = 20;

  // std::out_of_range with an empty party.
  BonusBeatRush();

  void ShowResult() override;
  void Continue() override;

 private:
  // The draws in their order: the beats, the member, then the entrance.
  static Setup RollSetup();
};

}  // namespace scenes
