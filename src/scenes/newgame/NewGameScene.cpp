/*
 * Builds a new party. Enter empties the roster and starts a fresh CharacterCreation. Update passes
 * frames to it until it reports kFinished, then adds the created record followed by the three
 * fixed members, and names the school scene as next. The fixed members live in a compact constant
 * table, and RecordOf turns each entry into a MemberRecord, converting its text to code page 932.
 * Leave drops the creation and passes an empty name to PlayBgm.
 */
#include "scenes/newgame/NewGameScene.h"

#include <cstdint>

#include "data/GameData.h"
#include "data/Roster.h"
#include "platform/Sjis.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"

namespace scenes {
namespace {

using Stats = std::array<int32_t, data::MemberRecord::kStatCount>;
using Weights = std::array<int32_t, data::MemberRecord::kActionCount>;

// The values of a fixed member that differ from zero, in the order of the record's fields.
struct StartingMember {
  // The names and liking are written in UTF-8 and converted when the record is made.
  const char* surname;
  const char* givenName;
  const char* liking;
  Stats growth;  // max HP, max charge, attack, magic, speed, guard value
  int64_t maxHp;
  int64_t maxCharge;
  int64_t attack;
  int64_t magic;
  int64_t speed;
  int64_t guard;
  std::array<int32_t, 4> items;  // sword, gun, armour, shield
  uint16_t graphicId;
  int64_t swordSkill;
  int64_t gunSkill;
  int64_t fireAffinity;
  int64_t iceAffinity;
  int64_t thunderAffinity;
  int32_t swordCriticalRate;
  int32_t gunCriticalRate;
  int32_t physicalNullifyRate;
  int32_t magicNullifyRate;
  int32_t guts;
  Weights actionWeights;  // sword, gun, fire, ice, thunder, guard, charge
  // This value is shifted into the record's flags by kTitleShift.
  uint32_t title;
};

// clang-format off
constexpr std::array<StartingMember, NewGameScene::kStartingMemberCount> kStartingMembers = {{
    {"福沢", "歩吉", "宇宙の神秘", {4, 6, 3, 6, 5, 4}, 21, 5, 15, 5, 7, 17, {1, 2, 3, 4}, 48,
     105, 111, 100, 121, 138, 7, 19, 7, 25, 109, {10, 25, 15, 15, 25, 5, 5}, 77},
    {"二階堂", "法助", "アニメなど", {6, 3, 5, 4, 6, 3}, 24, 8, 16, 9, 10, 11, {17, 26, 11, 20}, 49,
     119, 88, 97, 85, 71, 14, 8, 13, 11, 150, {35, 15, 20, 12, 13, 5, 0}, 17},
    {"宝塚", "魔子", "ジャニーズ系", {7, 2, 7, 3, 4, 3}, 18, 20, 7, 19, 17, 14, {9, 10, 19, 4}, 50,
     108, 101, 67, 105, 90, 21, 12, 8, 6, 90, {40, 10, 10, 20, 10, 5, 5}, 80},
}};
// clang-format on

data::MemberRecord RecordOf(const StartingMember& m) {
  data::MemberRecord r;
  r.SetSurname(platform::Utf8ToCp932(m.surname));
  r.SetGivenName(platform::Utf8ToCp932(m.givenName));
  r.SetLiking(platform::Utf8ToCp932(m.liking));
  r.growth = m.growth;
  // Every fixed member starts at level 1 with HP and charge full. Fields not set here keep
  // MemberRecord's defaults.
  r.level = 1;
  r.maxHp = r.hp = m.maxHp;
  r.maxCharge = r.charge = m.maxCharge;
  r.attack = m.attack;
  r.magic = m.magic;
  r.speed = m.speed;
  r.guard = m.guard;
  r.swordItem = m.items[0];
  r.gunItem = m.items[1];
  r.armourItem = m.items[2];
  r.shieldItem = m.items[3];
  r.graphicId = m.graphicId;
  r.swordSkill = m.swordSkill;
  r.gunSkill = m.gunSkill;
  r.fireAffinity = m.fireAffinity;
  r.iceAffinity = m.iceAffinity;
  r.thunderAffinity = m.thunderAffinity;
  r.swordCriticalRate = m.swordCriticalRate;
  r.gunCriticalRate = m.gunCriticalRate;
  r.physicalNullifyRate = m.physicalNullifyRate;
  r.magicNullifyRate = m.magicNullifyRate;
  r.guts = m.guts;
  r.actionWeights = m.actionWeights;
  // This assignment overwrites all the flags, so the title bits are the only ones set.
  r.flags = m.title << data::MemberRecord::kTitleShift;
  return r;
}

}  // namespace

NewGameScene::NewGameScene() = default;

NewGameScene::~NewGameScene() = default;

void NewGameScene::Enter() {
  // A second new game in one run (after a game over) starts from an empty club, so the created
  // member is id 1 again.
  data::Roster::Instance()->Clear();
  // Resetting first destroys the old creation before the new one is constructed.
  creation_.reset();
  creation_ = std::make_unique<CharacterCreation>();
  creation_->Reset(kNewGameTitleBound);
  data::GameData::Instance()->PlayBgm(SJIS("キャラクタ作成"));
}

int NewGameScene::Update() {
  // Returns 0 on every frame until the creation finishes, and also while there is no creation.
  if (!creation_ || creation_->Update() != CharacterCreation::kFinished) return 0;
  // The created member is added before the fixed ones, so it comes first in the party.
  data::Roster::Instance()->AddPartyMember(creation_->record());
  AddStartingMembers();
  nextSceneName = kSchoolScene;
  return 1;
}

void NewGameScene::Draw() {
  if (creation_) creation_->Draw();
}

void NewGameScene::Leave() {
  creation_.reset();
  data::GameData::Instance()->PlayBgm("");
}

std::array<data::MemberRecord, NewGameScene::kStartingMemberCount> NewGameScene::StartingMembers() {
  std::array<data::MemberRecord, kStartingMemberCount> records;
  // The records are rebuilt from the table on every call.
  for (size_t i = 0; i < records.size(); ++i) records[i] = RecordOf(kStartingMembers[i]);
  return records;
}

void NewGameScene::AddStartingMembers() {
  data::Roster& roster = *data::Roster::Instance();
  // The record is taken by value, so the new id is set only on the copy that joins.
  for (data::MemberRecord record : StartingMembers()) {
    record.id = roster.NewCharacterId();
    roster.AddPartyMember(record);
  }
  // This covers the whole party, so the created member is also set to full HP and charge.
  for (size_t n = 0; n < roster.PartySize(); ++n) {
    data::MemberRecord& r = roster.PartyRecordAt(n);
    r.hp = r.maxHp;
    r.charge = r.maxCharge;
  }
}

}  // namespace scenes
