#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/ActionKind.h"

namespace data {

// One club member, as the save file stores it: 568 bytes, little-endian, every offset fixed.
// Kept in memory field by field; EncodeMemberRecord and DecodeMemberRecord give the file forms.
// Texts are CP932, zero-terminated inside their arrays.
struct MemberRecord {
  static constexpr size_t kNameSize = 64;
  static constexpr size_t kStatCount = 6;    // max HP, max charge, attack, magic, speed, guard
  static constexpr size_t kActionCount = 7;  // ActionKind 1 (sword) to 7 (charge)
  static constexpr uint32_t kAwakenedFlag = 0x10;
  static constexpr int kTitleShift = 8;

  using Name = std::array<char, kNameSize>;

  int32_t id = 0;  // 1 to 1023
  int32_t reserved4 = 0;
  Name surname{};
  Name givenName{};
  Name liking{};
  int32_t favouriteStat = 0;  // 0 to 5, only while the member is made
  std::array<int32_t, kStatCount> growth{};
  int32_t reserved228 = 0;
  int64_t level = 0;
  int64_t maxHp = 0;
  int64_t maxCharge = 0;
  int64_t hp = 0;
  int64_t charge = 0;
  int64_t attack = 0;
  int64_t magic = 0;
  int64_t speed = 0;
  int64_t guard = 0;
  int32_t lastLevelsGained = 0;
  std::array<int32_t, kStatCount> lastIncrements{};
  int32_t swordItem = 0;
  int32_t gunItem = 0;
  int32_t armourItem = 0;
  int32_t shieldItem = 0;
  int32_t reserved348 = 0;
  int64_t battlesFought = 0;
  int64_t kills = 0;
  int64_t totalExperience = 0;
  int32_t experienceToNext = 0;  // 17 points make a level
  uint16_t graphicId = 0;
  uint16_t colourVariant = 0;
  int64_t swordSkill = 0;  // percentages from here to guts
  int64_t gunSkill = 0;
  int64_t fireAffinity = 0;
  int64_t iceAffinity = 0;
  int64_t thunderAffinity = 0;
  int32_t swordCriticalRate = 0;
  int32_t gunCriticalRate = 0;
  int32_t physicalNullifyRate = 0;
  int32_t magicNullifyRate = 0;
  int32_t guts = 0;
  std::array<int32_t, kActionCount> actionWeights{};
  int64_t swordCriticalHits = 0;
  int64_t gunCriticalHits = 0;
  int64_t physicalNullified = 0;
  int64_t magicNullified = 0;
  std::array<int64_t, kActionCount> actionCounts{};
  uint32_t flags = 0;  // bit 4 awakened, bits 8 to 31 the title index
  int32_t reserved564 = 0;

  bool IsAwakened() const { return (flags & kAwakenedFlag) != 0; }
  uint32_t TitleIndex() const { return flags >> kTitleShift; }

  std::string Surname() const { return TextOf(surname); }
  std::string GivenName() const { return TextOf(givenName); }
  // Surname then given name, as lists and messages show a member.
  std::string FullName() const { return Surname() + GivenName(); }
  std::string Liking() const { return TextOf(liking); }
  // Texts longer than 63 bytes are cut at a character boundary.
  void SetSurname(std::string_view text) { SetText(surname, text); }
  void SetGivenName(std::string_view text) { SetText(givenName, text); }
  void SetLiking(std::string_view text) { SetText(liking, text); }

  static std::string TextOf(const Name& name);
  static void SetText(Name& name, std::string_view text);

  bool operator==(const MemberRecord&) const = default;
};

inline constexpr size_t kMemberRecordSize = 568;
inline constexpr size_t kShortMemberRecordSize = 560;  // older saves: no flags, no last word

// How a save version stores its member records.
enum class MemberRecordForm {
  Current,         // 568 bytes, title index in flags bits 8 to 31
  TitleInLowBits,  // 568 bytes of the version before, title index in flags bits 0 to 3
  Short,           // 560 bytes: not awakened, title 0
};

constexpr size_t MemberRecordSize(MemberRecordForm form) {
  return form == MemberRecordForm::Short ? kShortMemberRecordSize : kMemberRecordSize;
}

std::array<uint8_t, kMemberRecordSize> EncodeMemberRecord(const MemberRecord& record);

// Reads the first MemberRecordSize(form) bytes and converts the older forms to the current one.
// Nothing when fewer bytes are given.
[[nodiscard]] std::optional<MemberRecord> DecodeMemberRecord(std::span<const uint8_t> bytes,
                                                             MemberRecordForm form);

// The flags word of the version before, with its title index moved to bits 8 to 31.
uint32_t UpgradeTitleFlags(uint32_t oldFlags);

// The action a draw picks: the weights of kinds 1 to 6 are walked in order; every draw they do
// not catch is a charge, whatever the charge weight holds.
ActionKind ActionKindForDraw(const MemberRecord& record, int32_t draw);

// Adds the 23 values of a title row at awakening, in the title table's order.
inline constexpr size_t kTitleValueCount = 23;
void AddTitleValues(MemberRecord& record, std::span<const int32_t, kTitleValueCount> values);

}  // namespace data
