/*
 * Sets up each kind of battle: normal and star-mode formation battles, the star battle a won star
 * formation leads to, its lucky form, the boss battle and the event star battle. Formation battles
 * go through StartFormationBattle, which lines the party up, may turn formation 3 into 7 on
 * dungeon 1 stage 5, rolls the ambush, chooses entrance styles and intro items, spawns three
 * random floor monsters, then starts music and backdrop. Every spawn goes through SpawnOrReport,
 * so a monster whose data is missing is dropped and the setup carries on. Backdrops are fade-in
 * effects appended to backdrops_.
 */
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <variant>

#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/StarRecord.h"
#include "engine/RandomGenerator.h"
#include "interface/effects/EffectManager.h"
#include "platform/Sjis.h"
#include "scenes/battle/Battle.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {
namespace {

// The party stands in a column at x 544 from y 112, 64 pixels apart: the third member at y 240.
constexpr float kPartyX = 544.0f;
constexpr float kPartyTop = 112.0f;
constexpr float kPartyPitch = 64.0f;
// Formation monsters stand at x 80, 240 and 400 on the ground line y 300; a star or boss stands
// alone at the middle place.
constexpr float kFirstEnemyX = 80.0f;
constexpr float kEnemyPitch = 160.0f;
constexpr float kGroundY = 300.0f;
constexpr engine::Vec2 kLonePlace{240.0f, kGroundY};
constexpr engine::Vec2 kScreenCentre{320.0f, 240.0f};
constexpr int32_t kEnemyCount = 3;
constexpr int32_t kNormalStep = 21;
constexpr int32_t kStyleCount = 5;
// Backdrop codes beside the dungeon numbers 1 to 9.
constexpr int32_t kBackdropStar = 200;
constexpr int32_t kBackdropBoss = 100;
constexpr int32_t kBackdropFinal = 300;
constexpr int32_t kFinalDungeon = 9;

int32_t Below(int32_t n) { return engine::RandomGenerator::Instance()->NextBelow(n); }

DungeonFloor& Floor() { return *DungeonFloor::Instance(); }

// Formations of the first style table; star modes keep only 0 and 12.
bool UsesFirstTable(int32_t formation, bool starMode) {
  // Star mode: formations 0 and 12 only; otherwise the nine multiples of 12 from 0 to 96.
  if (starMode) return formation == 0 || formation == 12;
  return formation >= 0 && formation <= 96 && formation % 12 == 0;
}

bool UsesSecondTable(int32_t formation) {
  return formation == 3 || formation == 4 || formation == kLightningFormation;
}

// Mostly walking in from the left, rarely with thunder.
EntranceStyle FirstTableStyle() {
  // Draws 0-4 give thunder, 5-14 fire, 15-34 from the ground, 35-59 from above and 60 up from the
  // left: bands of 5, 10, 20, 25 and 40.
  const int32_t r = Below(100);
  if (r <= 4) return EntranceStyle::WithThunder;
  if (r <= 14) return EntranceStyle::WithFire;
  if (r <= 34) return EntranceStyle::FromGround;
  if (r <= 59) return EntranceStyle::FromAbove;
  return EntranceStyle::FromLeft;
}

// The same bands the other way round: the star formations mostly come with thunder.
EntranceStyle SecondTableStyle() {
  const int32_t r = Below(100);
  if (r <= 4) return EntranceStyle::FromLeft;
  if (r <= 14) return EntranceStyle::FromAbove;
  if (r <= 34) return EntranceStyle::FromGround;
  if (r <= 59) return EntranceStyle::WithFire;
  return EntranceStyle::WithThunder;
}

// Three styles, never all the same: when the first two agree the third is one of the others.
std::deque<EntranceStyle> ThreeStyles() {
  const int32_t a = Below(kStyleCount);
  const int32_t b = Below(kStyleCount);
  int32_t c = 0;
  if (a == b) {
    // others holds the four styles other than a, in order: a = b = 2 gives {0, 1, 3, 4}, and a
    // draw of 2 makes the third style 3.
    std::array<int32_t, kStyleCount - 1> others{};
    size_t n = 0;
    for (int32_t style = 0; style < kStyleCount; ++style) {
      if (style != a) others[n++] = style;
    }
    c = others[static_cast<size_t>(Below(kStyleCount - 1))];
  } else {
    // When the first two differ the third may be any of the five, as it cannot match both.
    c = Below(kStyleCount);
  }
  return {static_cast<EntranceStyle>(a), static_cast<EntranceStyle>(b),
          static_cast<EntranceStyle>(c)};
}

const std::string& BackdropImage(int32_t code) {
  // Function statics, so the returned reference outlives the call; codes outside 1-9, 100, 200 and
  // 300 get kNone.
  static const std::string kNone;
  static const std::array<std::string, 9> kDungeons = {"1.png", "2.png", "3.png", "4.png", "5.png",
                                                       "6.png", "7.png", "8.png", "9.png"};
  static const std::string kBoss = "boss.png";
  static const std::string kStar = "star.png";
  static const std::string kFinal = "rusanchiman.png";
  if (code >= 1 && code <= 9) return kDungeons[static_cast<size_t>(code - 1)];
  if (code == kBackdropBoss) return kBoss;
  if (code == kBackdropStar) return kStar;
  if (code == kBackdropFinal) return kFinal;
  return kNone;
}

}  // namespace

template <class Kind, class Spawn>
void Battle::SpawnOrReport(Spawn spawn) {
  // The enemy is added before its spawn runs; a spawn that throws MissingMonster is reported and
  // the last entry of allEnemies_ is popped, and it never reaches spawningEnemies_. Other
  // exceptions pass on.
  Kind& enemy = AddEnemy<Kind>(allEnemies_);
  try {
    spawn(enemy);
    spawningEnemies_.push_back(&enemy);
  } catch (const data::MissingMonster& missing) {
    missing.Tell("the battle goes on without it");
    allEnemies_.pop_back();
  }
}

struct Battle::FormationRules {
  // Star mode drops the ambush roll and spaces entrances by 0 frames instead of 21.
  bool starMode;
  // Frames between the monsters' entrances.
  int32_t step;
};

void Battle::LineUpParty() {
  // Resets the turn state every start shares; decided_ true keeps the cursor arrow hidden through
  // the intro.
  frameCounter_ = 0;
  decided_ = true;
  autoBattle_ = false;
  interface::EffectManager::Instance()->Clear();
  ResetActed();
  state_ = BattleState::Intro;
  introQueue_.clear();
  currentActor_ = nullptr;
  extraTurnQueue_.clear();
  float y = kPartyTop;
  for (const auto& member : Club::Instance()->party()) {
    member->position = {kPartyX, y};
    member->home = member->position;
    member->walkCounter = 0;
    member->facing = 0;
    y += kPartyPitch;
  }
  // The panel is made once and reopened on each start, so it is rebuilt from the current party.
  if (!statusPanel_) statusPanel_ = std::make_unique<PartyStatusPanel>();
  statusPanel_->Open(std::monostate{});
}

void Battle::StartNormalBattle(int32_t formationNumber) {
  StartFormationBattle(formationNumber, {false, kNormalStep});
}

void Battle::StartStarModeBattle(int32_t formationNumber) {
  StartFormationBattle(formationNumber, {true, 0});
}

void Battle::StartFormationBattle(int32_t formationNumber, const FormationRules& rules) {
  kind_ = BattleKind::Normal;
  LineUpParty();
  // Order matters: the stage-five conversion reads formation_, and the ambush roll and the styles
  // use the converted number.
  formation_ = formationNumber;
  monstersLeave_ = false;
  ConvertStageFiveFormation();
  if (rules.starMode) {
    // Star-mode battles never ambush.
    ambush_ = false;
  } else {
    RollAmbush();
  }
  std::deque<EntranceStyle> styles = ChooseStyles(rules);
  // A banner in front of a star flash.
  if (styles.size() == 1) {
    // Pushed to the front so it plays before any StarFlash ChooseStyles queued at the back;
    // first-table formations get the banner with no flash.
    introQueue_.push_front(BattleIntroItem::ReachBanner);
  } else {
    // Three styles mean an ordinary group: a fight banner, or in star mode only a wait.
    introQueue_.push_front(rules.starMode ? BattleIntroItem::Wait : BattleIntroItem::FightBanner);
  }
  SpawnEnemies(std::move(styles), rules.step);
  PlayBattleBgm();
  AddBackground(Floor().dungeon);
}

void Battle::ConvertStageFiveFormation() {
  const DungeonFloor& floor = Floor();
  // Only formation 3 on dungeon 1 stage 5 qualifies; 40 draws in 100 turn it into formation 7.
  if (floor.dungeon != 1 || floor.stage != 5 || formation_ != kStarFormation) return;
  if (Below(100) < 40) formation_ = kLightningFormation;
}

void Battle::RollAmbush() {
  ambush_ = false;
  // These ten formations ambush on 10 draws in 100, the two star formations on 30; any other
  // formation never does.
  constexpr std::array<int32_t, 10> kSurpriseFormations = {0, 4, 12, 24, 36, 48, 60, 72, 84, 96};
  if (std::find(kSurpriseFormations.begin(), kSurpriseFormations.end(), formation_) !=
      kSurpriseFormations.end()) {
    ambush_ = Below(100) < 10;
  } else if (IsStarFormation(formation_)) {
    ambush_ = Below(100) < 30;
  }
}

std::deque<EntranceStyle> Battle::ChooseStyles(const FormationRules& rules) {
  // A first-table formation gives one style, used by all three monsters.
  if (UsesFirstTable(formation_, rules.starMode)) return {FirstTableStyle()};
  if (!UsesSecondTable(formation_)) {
    // In star mode a formation outside both tables marks the monsters to leave unbeaten;
    // UpdateIntro then clears them.
    if (rules.starMode) monstersLeave_ = true;
    return ThreeStyles();
  }
  // Formation 7 first gets a 15-in-100 chance of blue lightning, which always comes with a star
  // flash.
  if (formation_ == kLightningFormation && RollLightningEntrance()) {
    introQueue_.push_back(BattleIntroItem::StarFlash);
    return {EntranceStyle::WithBlueLightning};
  }
  const EntranceStyle style = SecondTableStyle();
  // In star mode formation 3 never flashes; every other case flashes when the coin draw gives 1.
  const bool flashRolled = !rules.starMode || formation_ != kStarFormation;
  if (flashRolled && Below(2) == 1) introQueue_.push_back(BattleIntroItem::StarFlash);
  return {style};
}

bool Battle::RollLightningEntrance() { return Below(100) < 15; }

void Battle::SpawnEnemies(std::deque<EntranceStyle> styles, int32_t step) {
  spawningEnemies_.clear();
  float x = kFirstEnemyX;
  for (int32_t i = 0; i < kEnemyCount; ++i) {
    // One style serves all three; with three, each monster takes its own, the last never being
    // popped. An empty deque falls back to FromLeft.
    const EntranceStyle style = styles.empty() ? EntranceStyle::FromLeft : styles.front();
    if (styles.size() > 1) styles.pop_front();
    const int32_t id = Floor().RandomMonsterId();
    SpawnOrReport<Enemy>(
        [&](Enemy& enemy) { enemy.Spawn(id, x, kGroundY, style, step * i, 1, 0); });
    x += kEnemyPitch;
  }
}

void Battle::StartStarBattle() {
  // The won fight's monsters are replaced, but the party keeps its place: no LineUpParty here.
  DeleteEnemies();
  state_ = BattleState::Intro;
  ResetActed();
  introQueue_.clear();
  currentActor_ = nullptr;
  kind_ = BattleKind::Star;
  star_ = StarSize::None;
  data::GameData::Instance()->PlayBgm(SJIS("戦闘・スター"));
  AppendBackdrop(BackdropImage(kBackdropStar));
  const int32_t starId = Floor().StarMonsterId();
  // A lucky star forces formation 7 and the big star; formation 7 otherwise is big on draws 0-79,
  // 80 in 100. Any other formation keeps the size None and spawns the small id.
  if (luckyStar_) {
    formation_ = kLightningFormation;
    star_ = StarSize::Big;
  } else if (formation_ == kLightningFormation) {
    star_ = Below(100) <= 79 ? StarSize::Big : StarSize::Small;
  }
  const int32_t id = star_ == StarSize::Big ? starId + Enemy::kBigStarOffset : starId;
  SpawnOrReport<StarEnemy>([id](StarEnemy& star) {
    star.SpawnStar(id, kLonePlace.x, kLonePlace.y, EntranceStyle::Descending, 0);
  });
}

void Battle::StartLuckyStarBattle() {
  // The flags are set first because StartStarBattle reads luckyStar_.
  luckyStar_ = true;
  monstersLeave_ = false;
  StartStarBattle();
}

void Battle::StartBossBattle(int32_t monsterId) {
  // LineUpParty comes after the spawn and does not clear spawningEnemies_, so the boss stays
  // queued to make its entrance.
  DeleteEnemies();
  kind_ = BattleKind::Boss;
  monstersLeave_ = false;
  spawningEnemies_.clear();
  SpawnOrReport<BossEnemy>([monsterId](BossEnemy& boss) {
    boss.Spawn(monsterId, kLonePlace.x, kLonePlace.y, EntranceStyle::Descending, 0, 1, 0);
  });
  LineUpParty();
  introQueue_.push_front(BattleIntroItem::FightBanner);
  data::GameData::Instance()->PlayBgm(SJIS("戦闘・ボス"));
  // The final dungeon, 9, has its own boss backdrop.
  AppendBackdrop(BackdropImage(Floor().dungeon == kFinalDungeon ? kBackdropFinal : kBackdropBoss));
}

void Battle::StartEventStarBattle() {
  ambush_ = false;
  // A coin picks formation 7 or 3; a lucky star always makes it 7.
  formation_ = Below(2) == 1 ? kLightningFormation : kStarFormation;
  monstersLeave_ = false;
  if (luckyStar_) formation_ = kLightningFormation;
  // Unlike the star battle that follows a won fight, this one lines the party up before the star
  // appears.
  LineUpParty();
  StartStarBattle();
}

void Battle::AddBackground(int32_t code) { AppendBackdrop(BackdropImage(code)); }

void Battle::AppendBackdrop(const std::string& image) {
  static const std::string kPack = "bg.qvt";
  auto backdrop = std::make_unique<interface::FadeInEffect>();
  // Centred on the screen with a full white colour mask.
  backdrop->Setup(kPack, image, &kScreenCentre, 0, 0xFFFFFFFFu);
  backdrops_.push_back(std::move(backdrop));
}

void Battle::PlayBattleBgm() {
  data::GameData& game = *data::GameData::Instance();
  // Star rush always plays the star music; otherwise formation 7 gets it on one draw in 7.
  if (game.starRecord.mode == static_cast<int32_t>(data::StarMode::StarRush)) {
    game.PlayBgm(SJIS("戦闘・スター"));
  } else if (formation_ == kLightningFormation && Below(7) == 0) {
    game.PlayBgm(SJIS("戦闘・スター"));
  } else {
    game.PlayBgm(SJIS("戦闘"));
  }
}

}  // namespace scenes
