/*
 * Converts a MemberRecord to and from its fixed little-endian byte block and applies title
 * updates. VisitFields lists every field with its offset once, and EncodeMemberRecord and
 * DecodeMemberRecord pass it a lambda that writes or reads through FieldCodec, so a new field
 * needs only one line there. Decoding a shorter form leaves the fields past its end at their
 * defaults and moves the older title bits to their current place.
 */
#include "data/MemberRecord.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "data/SjisText.h"
#include "data/WrapArithmetic.h"

namespace data {
namespace {

// Every field with its file offset, in file order. The one list that both directions use.
template <class Record, class F>
void VisitFields(Record& r, F&& field) {
  field(0, r.id);
  field(4, r.reserved4);
  // Name arrays go through FieldCodec's array branch one char per byte, which is why 8, 72 and 136
  // are 64 apart.
  field(8, r.surname);
  field(72, r.givenName);
  field(136, r.liking);
  field(200, r.favouriteStat);
  field(204, r.growth);
  field(228, r.reserved228);
  field(232, r.level);
  field(240, r.maxHp);
  field(248, r.maxCharge);
  field(256, r.hp);
  field(264, r.charge);
  field(272, r.attack);
  field(280, r.magic);
  field(288, r.speed);
  field(296, r.guard);
  field(304, r.lastLevelsGained);
  field(308, r.lastIncrements);
  field(332, r.swordItem);
  field(336, r.gunItem);
  field(340, r.armourItem);
  field(344, r.shieldItem);
  field(348, r.reserved348);
  field(352, r.battlesFought);
  field(360, r.kills);
  field(368, r.totalExperience);
  field(376, r.experienceToNext);
  field(380, r.graphicId);
  field(382, r.colourVariant);
  field(384, r.swordSkill);
  field(392, r.gunSkill);
  field(400, r.fireAffinity);
  field(408, r.iceAffinity);
  field(416, r.thunderAffinity);
  field(424, r.swordCriticalRate);
  field(428, r.gunCriticalRate);
  field(432, r.physicalNullifyRate);
  field(436, r.magicNullifyRate);
  field(440, r.guts);
  // Seven int32_t weights take 28 bytes, so 444 + 28 gives 472.
  field(444, r.actionWeights);
  field(472, r.swordCriticalHits);
  field(480, r.gunCriticalHits);
  field(488, r.physicalNullified);
  field(496, r.magicNullified);
  field(504, r.actionCounts);
  // The 560-byte short form ends here, so flags and reserved564 keep their zero defaults, which
  // means not awakened and title 0.
  field(560, r.flags);
  field(564, r.reserved564);
}

// Only std::array takes the element-by-element branch; every other field type is coded as one
// integer.
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// Little-endian integers and arrays at an offset, bounded by the block's size.
class FieldCodec {
 public:
  explicit FieldCodec(std::span<uint8_t> bytes) : bytes_(bytes) {}
  // A codec built for reading has an empty bytes_, so Write on it does nothing, and the reverse
  // holds for Read.
  explicit FieldCodec(std::span<const uint8_t> bytes) : input_(bytes) {}

  template <class T>
  void Write(size_t offset, const T& value) {
    if constexpr (IsArray<T>::value) {
      for (size_t i = 0; i < value.size(); ++i) Write(offset + i * sizeof(value[0]), value[i]);
    } else {
      // The bound is checked by subtraction so that offset plus size cannot overflow; for example,
      // an int32_t at 566 in 568 bytes is skipped because 4 > 2.
      if (offset > bytes_.size() || sizeof(T) > bytes_.size() - offset) return;
      // Shifting the unsigned form stores the low byte first, so -2 as int32_t becomes FE FF FF
      // FF.
      auto bits = static_cast<std::make_unsigned_t<T>>(value);
      for (size_t i = 0; i < sizeof(T); ++i)
        bytes_[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  }

  // A field that lies wholly or partly past the block keeps its value.
  template <class T>
  void Read(size_t offset, T& value) const {
    if constexpr (IsArray<T>::value) {
      for (size_t i = 0; i < value.size(); ++i) Read(offset + i * sizeof(value[0]), value[i]);
    } else {
      if (offset > input_.size() || sizeof(T) > input_.size() - offset) return;
      std::make_unsigned_t<T> bits = 0;
      // Walks from the highest byte down, so the byte at the offset ends up lowest.
      for (size_t i = sizeof(T); i-- > 0;)
        bits = static_cast<decltype(bits)>(bits << 8 | input_[offset + i]);
      value = static_cast<T>(bits);
    }
  }

 private:
  std::span<uint8_t> bytes_;
  std::span<const uint8_t> input_;
};

constexpr uint32_t kOldTitleMask = 0xF;

}  // namespace

std::string MemberRecord::TextOf(const Name& name) {
  const auto end = std::find(name.begin(), name.end(), '\0');
  return std::string(name.begin(), end);
}

void MemberRecord::SetText(Name& name, std::string_view text) {
  // Zeroing first clears leftovers of a longer earlier text and keeps a terminator.
  name.fill('\0');
  // The text stops at its first zero and is cut to 63 bytes, leaving the last byte zero.
  const std::string cut = CutSjis(text.substr(0, text.find('\0')), name.size() - 1);
  std::memcpy(name.data(), cut.data(), cut.size());
}

std::array<uint8_t, kMemberRecordSize> EncodeMemberRecord(const MemberRecord& record) {
  std::array<uint8_t, kMemberRecordSize> bytes{};
  FieldCodec codec{std::span<uint8_t>(bytes)};
  VisitFields(record, [&codec](size_t offset, const auto& value) { codec.Write(offset, value); });
  return bytes;
}

std::optional<MemberRecord> DecodeMemberRecord(std::span<const uint8_t> bytes,
                                               MemberRecordForm form) {
  const size_t size = MemberRecordSize(form);
  // Bytes beyond the form's size are ignored through first(size).
  if (bytes.size() < size) return std::nullopt;
  const FieldCodec codec{bytes.first(size)};
  MemberRecord record;
  VisitFields(record, [&codec](size_t offset, auto& value) { codec.Read(offset, value); });
  if (form == MemberRecordForm::TitleInLowBits) record.flags = UpgradeTitleFlags(record.flags);
  return record;
}

uint32_t UpgradeTitleFlags(uint32_t oldFlags) {
  // Old 0x13 (awakened, title 3) gives 0x310; old 0x03 keeps its low bits and gives 0x303.
  const uint32_t title = (oldFlags & kOldTitleMask) << MemberRecord::kTitleShift;
  if (oldFlags & MemberRecord::kAwakenedFlag) return MemberRecord::kAwakenedFlag | title;
  return oldFlags | title;
}

ActionKind ActionKindForDraw(const MemberRecord& record, int32_t draw) {
  // Kept in 64 bits so that subtracting int32_t weights cannot overflow; with weights 10 and 20, a
  // draw of 25 leaves 15 after kind 1, which kind 2 catches.
  int64_t rest = draw;
  for (int32_t kind = 1; kind <= static_cast<int32_t>(ActionKind::Guard); ++kind) {
    const int64_t weight = record.actionWeights[kind - 1];
    if (rest < weight) return static_cast<ActionKind>(kind);
    rest -= weight;
  }
  // This is reached when no weight from kind 1 through Guard catches the draw.
  return ActionKind::Charge;
}

void AddTitleValues(MemberRecord& r, std::span<const int32_t, kTitleValueCount> values) {
  // next follows the order of the add calls, which must match the title row: 6 growths, 8 single
  // fields, 7 weights and 2 rates, 23 in all.
  size_t next = 0;
  auto add = [&values, &next](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    // Each int32_t value is converted to the field's own type, int64_t for skills and affinities,
    // before WrapAdd.
    field = WrapAdd<T>(field, static_cast<T>(values[next++]));
  };
  for (int32_t& growth : r.growth) add(growth);
  add(r.swordSkill);
  add(r.gunSkill);
  add(r.fireAffinity);
  add(r.iceAffinity);
  add(r.thunderAffinity);
  add(r.guts);
  add(r.physicalNullifyRate);
  add(r.magicNullifyRate);
  for (int32_t& weight : r.actionWeights) add(weight);
  add(r.swordCriticalRate);
  add(r.gunCriticalRate);
}

}  // namespace data
