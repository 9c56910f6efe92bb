#include "scenes/club/Club.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"

namespace scenes {

namespace {

constexpr int kPartyImageSide = 256;
constexpr int kClubImageSide = 512;
constexpr int kImageBits = 32;
constexpr char kRowBreak[] = "\r\n";

std::string FullName(const data::MemberRecord& record) {
  return record.Surname() + record.GivenName();
}

void AppendRow(std::string& text, const std::string& row) {
  if (!text.empty()) text += kRowBreak;
  text += row;
}

// One stat-hint sentence: the text before the value, the value, the text after it.
struct HintSentence {
  const char* before;  // UTF-8
  const char* after;
  int64_t (*value)(const data::MemberRecord&);
};

// The 64-bit skills print their low 32 bits as a signed number.
constexpr std::array<HintSentence, 10> kHintSentences = {{
    {"剣の扱いのうまさは", "", [](const data::MemberRecord& r) -> int64_t { return r.swordSkill; }},
    {"銃の扱いのうまさは", "", [](const data::MemberRecord& r) -> int64_t { return r.gunSkill; }},
    {"火の魔法との相性は", "",
     [](const data::MemberRecord& r) -> int64_t { return r.fireAffinity; }},
    {"氷の魔法との相性は", "",
     [](const data::MemberRecord& r) -> int64_t { return r.iceAffinity; }},
    {"雷の魔法との相性は", "",
     [](const data::MemberRecord& r) -> int64_t { return r.thunderAffinity; }},
    {"剣攻撃でのクリティカル率は", "%",
     [](const data::MemberRecord& r) -> int64_t { return r.swordCriticalRate; }},
    {"銃攻撃でのクリティカル率は", "%",
     [](const data::MemberRecord& r) -> int64_t { return r.gunCriticalRate; }},
    {"物理攻撃無効化率は", "",
     [](const data::MemberRecord& r) -> int64_t { return r.physicalNullifyRate; }},
    {"魔法攻撃無効化率は", "",
     [](const data::MemberRecord& r) -> int64_t { return r.magicNullifyRate; }},
    {"根性は", "", [](const data::MemberRecord& r) -> int64_t { return r.guts; }},
}};

constexpr int32_t kHintCount = 3;
constexpr int32_t kSentencesPerMember = static_cast<int32_t>(kHintSentences.size());

// The sentences' texts in CP932, converted once.
const std::array<std::string, kHintSentences.size()>& HintTexts() {
  static const auto texts = [] {
    std::array<std::string, kHintSentences.size()> converted;
    for (size_t i = 0; i < converted.size(); ++i) {
      converted[i] = platform::Utf8ToCp932(kHintSentences[i].before);
    }
    return converted;
  }();
  return texts;
}

}  // namespace

Club::Club() {
  partyListImage_.Create(kPartyImageSide, kPartyImageSide, kImageBits);
  clubListImage_.Create(kClubImageSide, kClubImageSide, kImageBits);
  Clear();
}

Club::~Club() = default;

std::unique_ptr<PartyMember> Club::MakePartyMember(const data::MemberRecord& record) {
  auto member = std::make_unique<PartyMember>(record);
  member->SetLivingCounter([this] { return CountLiving(); });
  return member;
}

void Club::Clear() {
  party_.clear();
  clubList_.clear();
}

void Club::AddPartyMember(data::MemberRecord record) {
  if (party_.size() >= kMaxPartySize) return;
  party_.push_back(MakePartyMember(record));
}

void Club::AddClubMember(data::MemberRecord record) {
  if (party_.size() + clubList_.size() >= kMaxMembers) return;
  clubList_.push_back(record);
}

void Club::JoinParty(int32_t n) {
  const data::MemberRecord& record = clubList_.at(static_cast<size_t>(n));
  // A fifth member is refused; the member stays in the club list.
  if (party_.size() >= kMaxPartySize) return;
  party_.push_back(MakePartyMember(record));
  clubList_.erase(clubList_.begin() + n);
}

void Club::LeaveParty(int32_t n) {
  const std::unique_ptr<PartyMember>& member = party_.at(static_cast<size_t>(n));
  clubList_.push_back(member->record);
  party_.erase(party_.begin() + n);
}

int32_t Club::JoinSelected() {
  JoinParty(cursor);
  const int32_t count = static_cast<int32_t>(clubList_.size());
  if (cursor >= count) cursor = count - 1;
  BuildPartyList();
  BuildClubList();
  return party_.size() == kMaxPartySize ? 1 : 0;
}

int32_t Club::LeaveLast() {
  if (party_.empty()) return 1;
  LeaveParty(static_cast<int32_t>(party_.size()) - 1);
  BuildPartyList();
  BuildClubList();
  return 0;
}

void Club::CollectPartyIds(std::vector<int32_t>& ids) const {
  ids.clear();
  for (const auto& member : party_) ids.push_back(member->record.id);
}

void Club::DisbandParty(std::vector<int32_t>& ids) {
  CollectPartyIds(ids);
  while (!party_.empty()) LeaveParty(0);
}

void Club::JoinByIds(std::vector<int32_t>& ids) {
  for (const int32_t id : ids) {
    const auto found = std::find_if(clubList_.begin(), clubList_.end(),
                                    [id](const data::MemberRecord& r) { return r.id == id; });
    // Erased only once in the party, so a full party loses nobody.
    if (found == clubList_.end() || party_.size() >= kMaxPartySize) continue;
    AddPartyMember(*found);
    clubList_.erase(found);
  }
  ids.clear();
}

void Club::RemoveClubMemberAtCursor() {
  (void)clubList_.at(static_cast<size_t>(cursor));  // the range error outside the list
  clubList_.erase(clubList_.begin() + cursor);
  if (cursor > 0) cursor = 0;
}

int32_t Club::NewCharacterId() const {
  std::array<bool, kMaxCharacterId + 1> taken{};
  const auto mark = [&taken](int32_t id) {
    if (id >= 1 && id <= kMaxCharacterId) taken[static_cast<size_t>(id)] = true;
  };
  for (const auto& member : party_) mark(member->record.id);
  for (const data::MemberRecord& record : clubList_) mark(record.id);
  for (int32_t id = 1; id <= kMaxCharacterId; ++id) {
    if (!taken[static_cast<size_t>(id)]) return id;
  }
  return kMaxCharacterId + 1;
}

std::string Club::PartyNames() const {
  std::string text;
  for (const auto& member : party_) AppendRow(text, FullName(member->record));
  return text;
}

void Club::BuildList(engine::TextImage& image, engine::IntRect& rect, const std::string& text,
                     bool partyList) {
  image.ClearAll();
  // Names fill up to 126 bytes a row; the pointer and the choice count one row per member.
  image.Typewrite(text, kListFontHeight, 1, engine::kNeverWrap);
  rect = engine::TextImage::MeasureTextBlock(text, kListFontHeight);
  if (partyList && rect.right - rect.left < kPartyListMinWidth) {
    rect.right = rect.left + kPartyListMinWidth;
  }
  rect.right += kPointerColumn;
}

void Club::BuildPartyList() { BuildList(partyListImage_, partyListRect_, PartyNames(), true); }

void Club::BuildPartyListWithNone() {
  std::string text = PartyNames();
  AppendRow(text, SJIS("いらない"));
  BuildList(partyListImage_, partyListRect_, text, true);
}

int32_t Club::BuildLivingMemberList(std::vector<int32_t>& indices) {
  indices.clear();
  std::string text;
  for (size_t n = 0; n < party_.size(); ++n) {
    if (party_[n]->record.hp <= 0) continue;
    AppendRow(text, FullName(party_[n]->record));
    indices.push_back(static_cast<int32_t>(n));
  }
  BuildList(partyListImage_, partyListRect_, text, true);
  return partyListRect_.right;
}

int32_t Club::BuildClubList() {
  std::string text;
  for (const data::MemberRecord& record : clubList_) AppendRow(text, FullName(record));
  BuildList(clubListImage_, clubListRect_, text, false);
  return clubListRect_.right;
}

void Club::DrawPartyList(int layer, engine::Vec2 position, float alpha) const {
  partyListImage_.Draw(layer, nullptr, &position, alpha);
}

void Club::DrawClubList(int layer, engine::Vec2 position, float alpha) const {
  interface::DrawWindowFrame(clubListRect_, layer, nullptr, &position);
  const engine::Vec2 names{position.x + static_cast<float>(kPointerColumn), position.y};
  clubListImage_.Draw(layer, nullptr, &names, alpha);
  const engine::Vec2 pointer{position.x, position.y + static_cast<float>(kListRowHeight * cursor)};
  interface::DrawPointer(nullptr, &pointer);
}

int32_t Club::IsItemEquipped(int32_t itemId) const {
  for (const auto& member : party_) {
    const data::MemberRecord& r = member->record;
    if (r.swordItem == itemId || r.gunItem == itemId || r.armourItem == itemId ||
        r.shieldItem == itemId) {
      return 1;
    }
  }
  return 0;
}

PartyMember* Club::RandomPartyMember() {
  const int32_t n =
      engine::RandomGenerator::Instance()->NextBelow(static_cast<int32_t>(party_.size()));
  return party_.at(static_cast<size_t>(n)).get();
}

PartyMember* Club::PickAwakeningMember() {
  for (const auto& member : party_) {
    if (member->record.IsAwakened()) continue;
    const int32_t r = engine::RandomGenerator::Instance()->Next(kAwakeningDrawRange);
    if (member->record.kills >= r) return member.get();
  }
  return nullptr;
}

PartyMember* Club::FindPendingLevelUp() {
  for (const auto& member : party_) {
    if (member->record.experienceToNext >= PartyMember::kExperiencePerLevel) return member.get();
  }
  return nullptr;
}

int32_t Club::CountLiving() const {
  return static_cast<int32_t>(
      std::count_if(party_.begin(), party_.end(), [](const auto& m) { return m->record.hp > 0; }));
}

void Club::IncrementBattlesFought() {
  for (const auto& member : party_) {
    member->record.battlesFought = data::WrapAdd<int64_t>(member->record.battlesFought, 1);
  }
}

void Club::BuildStatHints(std::string& text) {
  if (party_.empty()) return;
  const int32_t range = kSentencesPerMember * static_cast<int32_t>(party_.size());
  std::array<int32_t, kHintCount> draws{};
  for (int32_t& r : draws) r = engine::RandomGenerator::Instance()->NextBelow(range);
  for (int32_t i = 0; i < kHintCount; ++i) {
    const int32_t r = draws[static_cast<size_t>(i)];
    const data::MemberRecord& record =
        party_.at(static_cast<size_t>(r / kSentencesPerMember))->record;
    const HintSentence& sentence = kHintSentences.at(static_cast<size_t>(r % kSentencesPerMember));
    text += FullName(record);
    text += SJIS("の");
    text += HintTexts()[static_cast<size_t>(r % kSentencesPerMember)];
    text += std::to_string(static_cast<int32_t>(sentence.value(record)));
    text += sentence.after;
    if (i + 1 < kHintCount) text += ",";
  }
}

}  // namespace scenes
