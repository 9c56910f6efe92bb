/*
 * Runs what follows a won fight. TakeWonPath picks the next step: a follow-up star or boss battle,
 * star experience, a negotiation or level-ups. It then sets phase_, which Update dispatches on
 * each frame until it returns kBattleOver. Result windows are owned by unique_ptr members and
 * pushed as raw pointers onto resultWindows_. Only the top window is drawn and updated, and its
 * code drives TakeResult. An empty phase_ means the outcome has not begun and the fight keeps its
 * own state.
 */
#include "scenes/battle/BattleOutcome.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/Roster.h"
#include "data/StarRecord.h"
#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/ScreenFades.h"
#include "interface/effects/SoundEvents.h"
#include "interface/effects/SpriteEffects.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {
namespace {

// The codes the result windows' Update gives.
constexpr int kWindowClosed = -1;
constexpr int kLastReceiverCode = 5;  // "いらない" after a party of four
// The negotiation menu's four choices take consecutive codes from its first code: spoils, fact,
// finishing blow, spare.
constexpr int kSpoilsCode = interface::NegotiationMenu::kFirstCode;
constexpr int kFactCode = kSpoilsCode + 1;
constexpr int kFinishCode = kSpoilsCode + 2;
constexpr int kSpareCode = kSpoilsCode + 3;
// One finisher code per party slot; the member index is the code less the first.
constexpr int kFirstFinisherCode = MemberPicker::kFirstMemberCode;
constexpr int kLastFinisherCode =
    kFirstFinisherCode + static_cast<int>(data::Roster::kMaxPartySize) - 1;

// One value of Next(600) turns a normal win into the lucky star battle.
constexpr int32_t kLuckyStarOdds = 600;
constexpr int32_t kLuckyStarDraw = 7;
constexpr int32_t kBossDraw = 4;
constexpr int32_t kFinalDungeon = 9;
constexpr int32_t kLastSchoolDungeon = 7;
// The diary can come once winCounter is 5 or more, and only while that dungeon's diary is still
// unfound.
constexpr int32_t kWinsBeforeDiary = 4;
constexpr int32_t kSpoilsRange = 500;
constexpr int32_t kNegotiatingArmour = PartyMember::kNegotiationArmour;
constexpr int32_t kNegotiationOdds = 3;
constexpr float kFinalFadeSpeed = 0.0125f;
constexpr float kSchoolFadeSpeed = 0.05f;
constexpr int kBannerSeconds = 2;
constexpr engine::Vec2 kScreenCentre{320.0f, 240.0f};

constexpr int32_t kNoStarMode = static_cast<int32_t>(data::StarMode::None);
constexpr int32_t kStarRushMode = static_cast<int32_t>(data::StarMode::StarRush);
constexpr int32_t kStarChanceMode = static_cast<int32_t>(data::StarMode::StarChance);
// Written over the whole star record when a star rush or star chance starts.
constexpr data::StarRecord kStarRush{0, 20, kStarRushMode};
constexpr data::StarRecord kStarChance{0, 10, kStarChanceMode};

engine::RandomGenerator& Random() { return *engine::RandomGenerator::Instance(); }
data::GameData& Game() { return *data::GameData::Instance(); }
DungeonFloor& Floor() { return *DungeonFloor::Instance(); }

// The formations that always negotiate: every twelfth from 36 to 96, and 105 to 118.
bool AlwaysNegotiates(int32_t formation) {
  // 48 and 110 negotiate always; 50 and 100 do not.
  if (formation >= 105 && formation <= 118) return true;
  return formation >= 36 && formation <= 96 && formation % 12 == 0;
}

void AddWhiteFade(float speed) {
  auto fade = std::make_unique<interface::LinearFade>(speed);
  fade->layer = 0;
  fade->alpha = 0.0f;
  interface::EffectManager::Instance()->Add(std::move(fade));
}

// The finishing phases wait on this so that their fades and banners play out before the battle
// ends.
bool NoEffectActive() {
  return interface::EffectManager::Instance()->PromoteQueuedAndCountActive() == 0;
}

std::string PartyExperienceText(int32_t points) {
  return SJIS("パーティは") + std::to_string(points) + SJIS("ポイントの経験値を獲得！");
}

// The names go in as data and the rest as plain text.
engine::TextWithData MemberExperienceText(const data::MemberRecord& member, int32_t points) {
  engine::TextWithData text;
  text.AppendData(member.Surname()).Append(" ").AppendData(member.GivenName());
  text.Append(SJIS("は") + std::to_string(points) + SJIS("ポイントの経験値を獲得！"));
  return text;
}

std::unique_ptr<interface::MessageTextBox> OpenedMessageBox(const interface::WindowArgument& text) {
  auto box = std::make_unique<interface::MessageTextBox>();
  box->Open(text);
  return box;
}

}  // namespace

// A lucky star after a normal fight counts as a star formation.
bool BattleOutcome::AfterStarFormation() const {
  return IsStarFormation(fight_.formation()) || fight_.luckyStar();
}

void BattleOutcome::PushResult(interface::Window& window) { resultWindows_.push_back(&window); }

// Removes every entry equal to the window; null is ignored.
void BattleOutcome::RemoveFromResultStack(const interface::Window* window) {
  if (!window) return;
  std::erase(resultWindows_, window);
}

void BattleOutcome::Draw() const {
  if (!resultWindows_.empty()) resultWindows_.back()->Draw();
  // The monster is revived for the negotiation and shown only while its hp stays above zero.
  if (negotiationMonster_ && negotiationMonster_->GetHp() > 0) negotiationMonster_->Draw();
}

// Raises one pending member by one level, or returns null when none is pending.
PartyMember* BattleOutcome::RaiseNextLevel() {
  PartyMember* member = Club::Instance()->FindPendingLevelUp();
  if (member) member->LevelUp();
  return member;
}

bool BattleOutcome::ShowNextLevelUp(bool freshWindow) {
  PartyMember* member = RaiseNextLevel();
  if (!member) return false;
  // Passing false reuses an existing window; a new one is made only when asked or when none
  // exists.
  if (freshWindow || !levelUpWindow_) {
    ReplaceResultWindow(levelUpWindow_, std::make_unique<LevelUpWindow>());
  }
  levelUpWindow_->Open(*member);
  PushResult(*levelUpWindow_);
  return true;
}

int BattleOutcome::TakeWonPath() {
  // The formation's own fight first starts the star battle; after that star battle, every living
  // member gets the rolled star experience.
  if (AfterStarFormation()) {
    if (fight_.kind() != BattleKind::Star) {
      fight_.StartStarBattle();
      return kBattleGoesOn;
    }
    const int32_t points = Floor().RollExperience(kStarExperience);
    for (const auto& member : Club::Instance()->party()) {
      if (member->GetHp() > 0) member->AddExperience(points);
    }
    ReplaceResultWindow(experienceBox_, OpenedMessageBox(PartyExperienceText(points)));
    PushResult(*experienceBox_);
    phase_ = BattleState::StarExperience;
    return kBattleGoesOn;
  }
  if (fight_.kind() == BattleKind::Normal) {
    if (Random().Next(kLuckyStarOdds) == kLuckyStarDraw) {
      fight_.StartLuckyStarBattle();
      return kBattleGoesOn;
    }
    DungeonFloor& floor = Floor();
    // The boss draw is made only outside any star mode and while the floor's stage boss is
    // pending.
    if (Game().starRecord.mode == kNoStarMode && floor.IsStageBossPending() &&
        Random().NextBelow(floor.BossOdds()) == kBossDraw) {
      fight_.StartBossBattle(floor.StageBossId());
      if (floor.dungeon == kFinalDungeon) Game().finalBossFlag = 1;
      return kBattleGoesOn;
    }
  }
  // StartNegotiation gives 1 for the menu, 2 for the beaten final boss and 0 for no negotiation,
  // in which case only level-ups are left.
  switch (StartNegotiation()) {
    case 1:
      phase_ = BattleState::Negotiation;
      return kBattleGoesOn;
    case 2:
      AddWhiteFade(kFinalFadeSpeed);
      phase_ = BattleState::FinalBossBeaten;
      return kBattleGoesOn;
    default:
      if (!ShowNextLevelUp(true)) return kBattleOver;
      phase_ = BattleState::LevelUp;
      return kBattleGoesOn;
  }
}

// A stage boss is recorded as beaten and then negotiates. A normal fight negotiates if its
// formation always does, or if the armour is worn and NextBelow(3) gives 0. Star fights never
// negotiate.
int BattleOutcome::StartNegotiation() {
  negotiationMonster_ = nullptr;
  switch (fight_.kind()) {
    case BattleKind::Boss:
      if (Floor().dungeon == kFinalDungeon) return 2;
      Game().RecordStageBossBeaten(Floor().StageBossKey());
      break;
    case BattleKind::Normal:
      if (fight_.monstersLeave()) return 0;
      // The armour's draw is made only while someone wears it.
      if (!AlwaysNegotiates(fight_.formation()) &&
          !(data::Roster::Instance()->IsItemEquipped(kNegotiatingArmour) != 0 &&
            Random().NextBelow(kNegotiationOdds) == 0)) {
        return 0;
      }
      break;
    case BattleKind::Star:
      return 0;
  }
  // The draw is made even with no monsters, so it is always taken before the check.
  const int32_t pick = Random().NextBelow(static_cast<int32_t>(fight_.enemies().size()));
  if (fight_.enemies().empty()) {
    platform::Report("battle", "no monster is left to negotiate; the menu opens all the same");
  } else {
    negotiationMonster_ = fight_.enemies().at(static_cast<size_t>(pick)).get();
    negotiationMonster_->Revive();
  }
  // All four windows are made fresh for each negotiation, but only the menu is pushed; TakeResult
  // pushes the others as their choices come.
  ReplaceResultWindow(negotiationMenu_, std::make_unique<interface::NegotiationMenu>());
  negotiationMenu_->Open(std::string(interface::NegotiationMenu::kLayoutFileName));
  ReplaceResultWindow(itemReceiverPicker_, std::make_unique<ItemReceiverPicker>());
  ReplaceResultWindow(negotiationPicker_, std::make_unique<NegotiationPicker>());
  ReplaceResultWindow(levelUpWindow_, std::make_unique<LevelUpWindow>());
  PushResult(*negotiationMenu_);
  return 1;
}

// Returns 2 for the diary, without a spoils draw; 1 with rewardItemId_ set; 0 for nothing.
int BattleOutcome::RollSpoils() {
  rewardItemId_ = -1;
  const int32_t dungeon = Floor().dungeon;
  if (Game().winCounter > kWinsBeforeDiary && Game().IsDiaryFound(dungeon) == 0) return 2;
  const int32_t r = Random().NextBelow(kSpoilsRange);
  int32_t rarity = 0;
  // Of r in 0..499, 6 gives rarity 1, 100–149 rarity 2 and 400–499 rarity 3; every other value
  // gives nothing.
  if (r == 6) {
    rarity = 1;
  } else if (r >= 400) {
    rarity = 3;
  } else if (r >= 100 && r <= 149) {
    rarity = 2;
  } else {
    return 0;
  }
  rewardItemId_ = Floor().PickTreasureItem(rarity);
  return 1;
}

// Replaces only the first "%s" with the leader's given name, or with nothing for an empty party;
// text without the mark is copied as is.
void BattleOutcome::FormatWithLeaderName(engine::TextWithData& out, const std::string& text) {
  static const std::string kMark = "%s";
  const size_t at = text.find(kMark);
  if (at == std::string::npos) {
    out = engine::TextWithData(text);
    return;
  }
  const Club::PartyList& party = Club::Instance()->party();
  const std::string leader = party.empty() ? std::string() : party.front()->record.GivenName();
  out = engine::TextWithData(std::string_view(text).substr(0, at));
  out.AppendData(leader).Append(std::string_view(text).substr(at + kMark.size()));
}

int BattleOutcome::Update() {
  if (!phase_) return kBattleGoesOn;
  switch (*phase_) {
    case BattleState::Negotiation:
      UpdateResultWindows();
      return kBattleGoesOn;
    case BattleState::FinishingBlow:
      UpdateFinishingBlow();
      return kBattleGoesOn;
    case BattleState::StarExperience:
      // Waits for any new press, then drops the experience box before the level-ups.
      if (engine::InputDevice::Instance()->AnyNewPress() == 0) return kBattleGoesOn;
      resultWindows_.clear();
      phase_ = ShowNextLevelUp(true) ? BattleState::LevelUp : BattleState::End;
      return kBattleGoesOn;
    case BattleState::LevelUp:
      UpdateLevelUps();
      return kBattleGoesOn;
    case BattleState::End:
      return EndBattle();
    // The banner effect starts once; BannerWait then holds until no effect is active.
    case BattleState::StarModeBanner:
      ShowStarModeBanner();
      phase_ = BattleState::BannerWait;
      return kBattleGoesOn;
    case BattleState::FinalBossBeaten:
    case BattleState::BannerWait:
      return NoEffectActive() ? kBattleOver : kBattleGoesOn;
    case BattleState::StageBossBeaten:
      if (!NoEffectActive()) return kBattleGoesOn;
      // A beaten stage boss leaves for the school scene once its white fade has finished.
      engine::RequestSceneChange(kSchoolScene);
      return kBattleOver;
    default:
      return kBattleGoesOn;
  }
}

void BattleOutcome::UpdateLevelUps() {
  // The same window stays on top and is refilled for each member until no level-up is pending.
  if (!levelUpWindow_ || levelUpWindow_->Update() == 0) return;
  // The next member's gains in the same window, still on top.
  PartyMember* member = RaiseNextLevel();
  if (member) {
    levelUpWindow_->Open(*member);
  } else {
    phase_ = BattleState::End;
  }
}

void BattleOutcome::UpdateResultWindows() {
  // An empty stack can only follow a cleared or never-filled one; it ends the outcome.
  if (resultWindows_.empty()) {
    phase_ = BattleState::End;
    return;
  }
  TakeResult(resultWindows_.back()->Update());
}

void BattleOutcome::TakeResult(int result) {
  Club& club = *Club::Instance();
  if (result == kWindowClosed) {
    phase_ = BattleState::End;
  } else if (result >= 1 && result <= kLastReceiverCode) {
    // A code past the party is "いらない", whatever the party's size.
    const int32_t receiver =
        ItemReceiverPicker::ReceiverOf(result, data::Roster::Instance()->PartySize());
    if (receiver >= 0)
      club.PartyMemberAt(static_cast<size_t>(receiver)).SetEquipment(rewardItemId_);
    phase_ = BattleState::End;
  } else if (result == kSpoilsCode) {
    OfferSpoils();
  } else if (result == kFactCode) {
    TellFact();
  } else if (result == kFinishCode) {
    negotiationPicker_->Open(SJIS("誰が止めを刺しますか？"));
    // The picker is opened first, since its ids list is filled by Open.
    if (negotiationPicker_->ids.empty()) {
      // Nobody could ever decide in it, and the menu cannot be cancelled.
      platform::Report("battle", "nobody is alive to deal the finishing blow; the battle ends");
      phase_ = BattleState::End;
      return;
    }
    PushResult(*negotiationPicker_);
  } else if (result == kSpareCode) {
    // Sparing a boss makes it an ally; sparing anything else raises winCounter, which RollSpoils
    // checks for the diary.
    if (fight_.kind() == BattleKind::Boss) {
      Game().AddBossAlly(Floor().StageBossId());
    } else {
      Game().winCounter = data::WrapAdd<int32_t>(Game().winCounter, 1);
    }
    phase_ = BattleState::End;
  } else if (result >= kFirstFinisherCode && result <= kLastFinisherCode) {
    StartFinishingBlow(static_cast<size_t>(result - kFirstFinisherCode));
  }
}

void BattleOutcome::OfferSpoils() {
  // A boss always gives a rarity-1 treasure without a spoils draw.
  if (fight_.kind() == BattleKind::Boss) {
    rewardItemId_ = Floor().PickTreasureItem(1);
  } else {
    switch (RollSpoils()) {
      case 1:
        break;
      case 2:
        Game().MarkDiaryFound(Floor().dungeon);
        ShowMessage(engine::TextWithData(SJIS("モンスターは日記を差し出した")));
        return;
      default: {
        data::MessageList& messages = Game().randomMessages();
        // An empty list still takes its draw and shows an empty box.
        const int32_t n = Random().NextBelow(static_cast<int32_t>(messages.size()));
        const char* message = messages.Get(static_cast<size_t>(n));
        engine::TextWithData text;
        FormatWithLeaderName(text, message ? std::string(message) : std::string());
        ShowMessage(text);
        return;
      }
    }
  }
  // The picker's codes come back to TakeResult as receiver codes 1 to 5.
  itemReceiverPicker_->Open(rewardItemId_);
  PushResult(*itemReceiverPicker_);
}

void BattleOutcome::TellFact() {
  if (fight_.kind() == BattleKind::Boss) {
    engine::TextWithData hints;
    data::Roster::Instance()->BuildStatHints(hints);
    ShowMessage(hints);
    return;
  }
  const int32_t dungeon = Floor().dungeon;
  std::string text;
  int32_t previous = 0;
  int32_t monster = -1;
  // With the armour worn, the fact of kind 1 is tried first; kind 0 is the fallback when that
  // gives a negative monster.
  if (data::Roster::Instance()->IsItemEquipped(kNegotiatingArmour) != 0) {
    monster = Game().RevealMonsterFact(text, dungeon, 1, previous);
  }
  if (monster < 0) monster = Game().RevealMonsterFact(text, dungeon, 0, previous);
  if (!interface::DrumWindow::ShowsMonster(monster)) {
    // Nothing left to tell: a box that closes on the first press stands in for the drum.
    ShowMessage(engine::TextWithData());
    return;
  }
  ReplaceResultWindow(drumWindow_, std::make_unique<interface::DrumWindow>());
  drumWindow_->Setup(text, monster, previous);
  PushResult(*drumWindow_);
}

void BattleOutcome::ShowMessage(const engine::TextWithData& text) {
  ReplaceResultWindow(messageBox_, OpenedMessageBox(text));
  PushResult(*messageBox_);
}

// Experience is rolled from the battle kind and granted at once, but its box is pushed only after
// the strike's actions finish. SetActor makes the member the actor that UpdateFinishingBlow
// drives.
void BattleOutcome::StartFinishingBlow(size_t memberIndex) {
  PartyMember& member = Club::Instance()->PartyMemberAt(memberIndex);
  phase_ = BattleState::FinishingBlow;
  const int32_t points = Floor().RollExperience(static_cast<int32_t>(fight_.kind()));
  ReplaceResultWindow(experienceBox_,
                      OpenedMessageBox(MemberExperienceText(member.record, points)));
  member.AddExperience(points);
  fight_.SetActor(&member);
  member.FinishingStrike(negotiationMonster_);
}

// Goes through three stages, one each frame call. First the member's actions run until
// UpdateActions is nonzero, then the experience box stays until it closes, then the level-ups
// follow in a reused window.
void BattleOutcome::UpdateFinishingBlow() {
  if (fight_.actor()) {
    if (fight_.actor()->UpdateActions() != 0) {
      fight_.SetActor(nullptr);
      if (experienceBox_) PushResult(*experienceBox_);
    }
    return;
  }
  if (!resultWindows_.empty()) {
    if (!experienceBox_ || experienceBox_->Update() != 0) resultWindows_.clear();
    return;
  }
  phase_ = ShowNextLevelUp(false) ? BattleState::LevelUp : BattleState::End;
}

int BattleOutcome::EndBattle() {
  const int32_t dungeon = Floor().dungeon;
  // A boss beaten in dungeons 1 to 7 fades to white and then changes to the school scene.
  if (fight_.kind() == BattleKind::Boss && dungeon >= 1 && dungeon <= kLastSchoolDungeon) {
    AddWhiteFade(kSchoolFadeSpeed);
    phase_ = BattleState::StageBossBeaten;
    return kBattleGoesOn;
  }
  // Only a star battle after a star formation or a lucky star goes on to a star mode.
  if (fight_.kind() != BattleKind::Star || !AfterStarFormation()) return kBattleOver;
  data::StarRecord& star = Game().starRecord;
  // A sized star or a lucky star starts star rush, and no banner shows when star rush is already
  // on; a plain star fight starts star chance.
  if (fight_.star() != StarSize::None || fight_.luckyStar()) {
    if (star.mode == kStarRushMode) return kBattleOver;
    star = kStarRush;
  } else {
    const bool chanceOn = star.mode == kStarChanceMode;
    // A running star chance is armed again, without a banner.
    star = kStarChance;
    if (chanceOn) return kBattleOver;
  }
  phase_ = BattleState::StarModeBanner;
  return kBattleGoesOn;
}

void BattleOutcome::ShowStarModeBanner() const {
  const bool rush = fight_.star() != StarSize::None;
  // The same name serves as the banner image's stem and as the sound event.
  const std::string& name = rush ? SJIS("スターラッシュ突入") : SJIS("スターチャンス突入");
  auto banner = std::make_unique<interface::ScaledTimedSpriteEffect>();
  banner->Setup("effects2.qvt", name + ".png", 0xFFFFFFu, 1.0f, kBannerSeconds, &kScreenCentre);
  interface::EffectManager::Instance()->Add(std::move(banner));
  interface::PlaySoundEvent(name);
}

}  // namespace scenes
