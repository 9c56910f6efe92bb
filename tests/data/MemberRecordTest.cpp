/*
 * Checks the conversion between MemberRecord and its fixed-size little-endian file form in the
 * three forms DecodeMemberRecord takes, and also the name setters, the title and awakened bits in
 * flags, ActionKindForDraw and AddTitleValues. FileLayout lists every numeric field as an offset,
 * a width and a pair of pointer-to-member lambdas, so one table drives both the encode and the
 * decode checks. DistinctValue gives each listed field its own bytes, none of them zero.
 * LittleEndianAt reads those bytes back from a buffer, so a field at the wrong offset or with the
 * wrong width fails under its own offset.
 */
#include "data/MemberRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/Sjis.h"

namespace data {
namespace {

// Byte i is (i * 37 + 11) mod 256. Because 37 is odd, any 256 consecutive bytes all differ; for
// example, bytes 0, 1 and 7 are 11, 48 and 14.
std::vector<uint8_t> PatternBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Every byte of the file form belongs to one field: arbitrary bytes, reserved words and the
// bytes after a name's terminator included, come back unchanged.
TEST(MemberRecord, EveryByteSurvivesALoadAndSave) {
  // Decoding and then encoding must give every input byte back, so any byte the record failed to
  // keep would come back changed and fail the comparison.
  const std::vector<uint8_t> bytes = PatternBytes(kMemberRecordSize);
  const auto record = DecodeMemberRecord(bytes, MemberRecordForm::Current);
  ASSERT_TRUE(record.has_value());
  const auto saved = EncodeMemberRecord(*record);
  EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), bytes);
}

TEST(MemberRecord, FieldsLieAtTheirFileOffsets) {
  MemberRecord record;
  record.id = 0x3FF;
  record.SetSurname(SJIS("山田"));
  record.SetGivenName("Ken");
  record.SetLiking(SJIS("カレー"));
  // growth[5] sits at 204 + 5 * 4 = 224, and -2 as a 32-bit word is 0xFFFFFFFE.
  record.growth[5] = -2;
  // This is a 64-bit field: the low word 0x05060708 lands at 232 and the high word 0x01020304 at
  // 236.
  record.level = 0x0102030405060708;
  // guard is eight bytes wide, so -1 fills both words, at 296 and at 300.
  record.guard = -1;
  record.swordItem = 69;
  record.shieldItem = 76;
  record.experienceToNext = 16;
  // graphicId and colourVariant are 16 bits each, at 380 and 382, so the word at 380 reads
  // 0x0003BEEF.
  record.graphicId = 0xBEEF;
  record.colourVariant = 3;
  record.guts = 150;
  record.actionWeights[6] = 40;
  // actionCounts elements are eight bytes apart from 504, so element 6 is at 552. actionWeights
  // elements are four bytes apart from 444, which puts element 6 at 468.
  record.actionCounts[6] = 7;
  record.flags = 0x00030510;
  const auto bytes = EncodeMemberRecord(record);
  // Reads the four bytes at an offset as a little-endian unsigned word.
  auto u32 = [&bytes](size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  EXPECT_EQ(u32(0), 0x3FFu);
  // Reading a name as a C string relies on its terminator lying inside the 64-byte field that
  // starts at 8, 72 or 136.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[8])), SJIS("山田"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[72])), "Ken");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[136])), SJIS("カレー"));
  EXPECT_EQ(u32(224), 0xFFFFFFFEu);
  EXPECT_EQ(u32(232), 0x05060708u);
  EXPECT_EQ(u32(236), 0x01020304u);
  EXPECT_EQ(u32(296), 0xFFFFFFFFu);
  EXPECT_EQ(u32(300), 0xFFFFFFFFu);
  EXPECT_EQ(u32(332), 69u);
  EXPECT_EQ(u32(344), 76u);
  EXPECT_EQ(u32(376), 16u);
  EXPECT_EQ(u32(380), 0x0003BEEFu);
  EXPECT_EQ(u32(440), 150u);
  EXPECT_EQ(u32(468), 40u);
  EXPECT_EQ(u32(552), 7u);
  EXPECT_EQ(u32(560), 0x00030510u);
  // reserved564 was never set, so a default record writes zero there.
  EXPECT_EQ(u32(564), 0u);
}

// One numeric field of the file form: its offset and width as the save file has them, and how to
// reach it in the record.
struct FileField {
  size_t offset;
  size_t width;
  // set narrows a 64-bit value into the member. get widens the member back so it can be compared
  // with the width bytes read from the buffer.
  std::function<void(MemberRecord&, uint64_t)> set;
  std::function<uint64_t(const MemberRecord&)> get;
};

// The getter goes through the unsigned type of T, so a negative member is zero-extended: an
// int32_t of -2 gives 0xFFFFFFFE, matching what LittleEndianAt builds from four bytes, not
// 0xFFFFFFFFFFFFFFFE.
template <class T>
FileField Field(size_t offset, T MemberRecord::*member) {
  return {offset, sizeof(T),
          [member](MemberRecord& r, uint64_t v) { r.*member = static_cast<T>(v); },
          [member](const MemberRecord& r) {
            return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(r.*member));
          }};
}

// Element i gets its own entry at offset + i * sizeof(T), so each element is checked as a separate
// field.
template <class T, size_t N>
void AddArray(std::vector<FileField>& fields, size_t offset,
              std::array<T, N> MemberRecord::*member) {
  for (size_t i = 0; i < N; ++i) {
    fields.push_back(
        {offset + i * sizeof(T), sizeof(T),
         [member, i](MemberRecord& r, uint64_t v) { (r.*member)[i] = static_cast<T>(v); },
         [member, i](const MemberRecord& r) {
           return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>((r.*member)[i]));
         }});
  }
}

// Every numeric field of the 568 bytes, written out from the file layout itself.
std::vector<FileField> FileLayout() {
  using R = MemberRecord;
  // The numeric fields are listed in file order. The three 64-byte names between 8 and 199 are not
  // listed; they are checked separately as strings.
  std::vector<FileField> f = {Field(0, &R::id), Field(4, &R::reserved4),
                              Field(200, &R::favouriteStat)};
  AddArray(f, 204, &R::growth);
  // Widths come from the member types, while offsets are written out by hand. Changing a member's
  // type without moving the fields after it therefore makes the layout tests fail.
  for (FileField field : {Field(228, &R::reserved228), Field(232, &R::level), Field(240, &R::maxHp),
                          Field(248, &R::maxCharge), Field(256, &R::hp), Field(264, &R::charge),
                          Field(272, &R::attack), Field(280, &R::magic), Field(288, &R::speed),
                          Field(296, &R::guard), Field(304, &R::lastLevelsGained)}) {
    f.push_back(field);
  }
  AddArray(f, 308, &R::lastIncrements);
  for (FileField field : {Field(332, &R::swordItem),
                          Field(336, &R::gunItem),
                          Field(340, &R::armourItem),
                          Field(344, &R::shieldItem),
                          Field(348, &R::reserved348),
                          Field(352, &R::battlesFought),
                          Field(360, &R::kills),
                          Field(368, &R::totalExperience),
                          Field(376, &R::experienceToNext),
                          Field(380, &R::graphicId),
                          Field(382, &R::colourVariant),
                          Field(384, &R::swordSkill),
                          Field(392, &R::gunSkill),
                          Field(400, &R::fireAffinity),
                          Field(408, &R::iceAffinity),
                          Field(416, &R::thunderAffinity),
                          Field(424, &R::swordCriticalRate),
                          Field(428, &R::gunCriticalRate),
                          Field(432, &R::physicalNullifyRate),
                          Field(436, &R::magicNullifyRate),
                          Field(440, &R::guts)}) {
    f.push_back(field);
  }
  AddArray(f, 444, &R::actionWeights);
  for (FileField field : {Field(472, &R::swordCriticalHits), Field(480, &R::gunCriticalHits),
                          Field(488, &R::physicalNullified), Field(496, &R::magicNullified)}) {
    f.push_back(field);
  }
  AddArray(f, 504, &R::actionCounts);
  // flags and reserved564 close the form at 568 bytes, and the Short form ends before them.
  f.push_back(Field(560, &R::flags));
  f.push_back(Field(564, &R::reserved564));
  return f;
}

// A value for field n of a width: its low byte is n + 1, so no two fields hold the same, and no
// byte is zero, so a field cut short or moved shows.
uint64_t DistinctValue(size_t n, size_t width) {
  // Example: field 2 of width 4 gives the bytes 0x03, 0x13, 0x23 and 0x33, that is 0x33231303. The
  // low byte n + 1 stays unique and nonzero while there are fewer than 255 fields.
  uint64_t value = n + 1;
  for (size_t b = 1; b < width; ++b) value |= uint64_t{0x10 * b + (n % 16) + 1} << (8 * b);
  return value;
}

uint64_t LittleEndianAt(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  // Works from the last byte down, shifting the value left at each step, so the byte at offset
  // ends up lowest: bytes 08 07 06 05 read as 0x05060708.
  for (size_t b = width; b-- > 0;) value = value << 8 | bytes[offset + b];
  return value;
}

TEST(MemberRecord, EveryFieldLiesAtItsOffsetWithItsWidth) {
  const std::vector<FileField> layout = FileLayout();
  MemberRecord record;
  // Each field gets a value unlike every other, so a field written at a neighbour's offset is
  // caught.
  for (size_t n = 0; n < layout.size(); ++n)
    layout[n].set(record, DistinctValue(n, layout[n].width));
  record.SetSurname("surname");
  record.SetGivenName("given");
  record.SetLiking("liking");
  const auto saved = EncodeMemberRecord(record);
  for (size_t n = 0; n < layout.size(); ++n) {
    // The message names the offset, because the index n alone does not say which field failed.
    EXPECT_EQ(LittleEndianAt(saved, layout[n].offset, layout[n].width),
              DistinctValue(n, layout[n].width))
        << "offset " << layout[n].offset;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[8])), "surname");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[72])), "given");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[136])), "liking");

  // And back: each field reads its own bytes.
  std::vector<uint8_t> bytes(kMemberRecordSize, 0);
  for (size_t n = 0; n < layout.size(); ++n) {
    const uint64_t value = DistinctValue(n, layout[n].width);
    for (size_t b = 0; b < layout[n].width; ++b)
      bytes[layout[n].offset + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  // Only the given name gets bytes. Its terminator is one of the zeros already in the buffer.
  std::memcpy(&bytes[72], "given", 5);
  const auto loaded = DecodeMemberRecord(bytes, MemberRecordForm::Current);
  ASSERT_TRUE(loaded.has_value());
  for (size_t n = 0; n < layout.size(); ++n) {
    EXPECT_EQ(layout[n].get(*loaded), DistinctValue(n, layout[n].width))
        << "offset " << layout[n].offset;
  }
  EXPECT_EQ(loaded->GivenName(), "given");
  // The surname field holds only zeros here, so it reads as empty.
  EXPECT_EQ(loaded->Surname(), "");
}

TEST(MemberRecord, ShortFormLoadsNotAwakenedWithTitleZero) {
  const std::vector<uint8_t> full = PatternBytes(kMemberRecordSize);
  // The short form is the first kShortMemberRecordSize bytes of the full one.
  const std::vector<uint8_t> shortForm(full.begin(), full.begin() + kShortMemberRecordSize);
  const auto record = DecodeMemberRecord(shortForm, MemberRecordForm::Short);
  ASSERT_TRUE(record.has_value());
  // The short form has no flags bytes, so flags is zero: not awakened, and title 0.
  EXPECT_EQ(record->flags, 0u);
  EXPECT_FALSE(record->IsAwakened());
  EXPECT_EQ(record->TitleIndex(), 0u);
  const auto saved = EncodeMemberRecord(*record);
  // Encoding writes the full form. The short bytes come first, unchanged, followed by the eight
  // zero bytes of flags and reserved564.
  EXPECT_TRUE(std::equal(shortForm.begin(), shortForm.end(), saved.begin()));
  EXPECT_EQ(std::vector<uint8_t>(saved.begin() + kShortMemberRecordSize, saved.end()),
            std::vector<uint8_t>(8, 0));
}

TEST(MemberRecord, TooFewBytesLoadNothing) {
  EXPECT_FALSE(DecodeMemberRecord(PatternBytes(kMemberRecordSize - 1), MemberRecordForm::Current));
  EXPECT_FALSE(
      DecodeMemberRecord(PatternBytes(kMemberRecordSize - 1), MemberRecordForm::TitleInLowBits));
  EXPECT_FALSE(
      DecodeMemberRecord(PatternBytes(kShortMemberRecordSize - 1), MemberRecordForm::Short));
  // Extra bytes after the form are accepted.
  EXPECT_TRUE(DecodeMemberRecord(PatternBytes(kMemberRecordSize + 3), MemberRecordForm::Current));
}

TEST(MemberRecord, PreviousVersionFlagsMoveTheTitleUp) {
  // In every case, the old low four bits become the title in bits 8 and up. With bit 4 set, only
  // bit 4 stays below them (0x13 becomes 0x310, 0xF0 becomes 0x010). Without bit 4, the old low
  // byte stays as it was (0xE3 becomes 0x3E3).
  const struct {
    uint32_t old, now;
    bool awakened;
    uint32_t title;
  } cases[] = {
      {0x13, 0x310, true, 3},   // awakened: only the flag and the title stay
      {0x05, 0x505, false, 5},  // not awakened: the old bits stay where they were
      {0x00, 0x000, false, 0}, {0x1F, 0xF10, true, 15},
      {0xE3, 0x3E3, false, 3},  // bits 5 to 7 kept, bit 4 clear
      {0xF0, 0x010, true, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(kMemberRecordSize, 0);
    // The old flags go in little-endian at 560, with every other byte zero.
    for (int i = 0; i < 4; ++i) bytes[560 + i] = static_cast<uint8_t>(c.old >> (8 * i));
    const auto record = DecodeMemberRecord(bytes, MemberRecordForm::TitleInLowBits);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->flags, c.now) << std::hex << c.old;
    EXPECT_EQ(record->IsAwakened(), c.awakened) << std::hex << c.old;
    EXPECT_EQ(record->TitleIndex(), c.title) << std::hex << c.old;
    // UpgradeTitleFlags applies the same mapping to the bare value, without a record.
    EXPECT_EQ(UpgradeTitleFlags(c.old), c.now);
  }
}

TEST(MemberRecord, TitleIndexIsTheWholeUpperWord) {
  MemberRecord record;
  for (uint32_t low = 0; low < 0x100; ++low) {
    // The title is flags >> 8 and awakened is bit 4, so every low byte leaves the title at
    // 0x123456.
    record.flags = 0x12345600 | low;
    EXPECT_EQ(record.TitleIndex(), 0x123456u);
    EXPECT_EQ(record.IsAwakened(), (low & 0x10) != 0);
  }
  // Bit 4 of 0x0F is clear, and the top byte still counts: TitleIndex keeps all 24 bits above the
  // low byte.
  record.flags = 0xFFFFFF0F;
  EXPECT_EQ(record.TitleIndex(), 0xFFFFFFu);
}

TEST(MemberRecord, NamesAreCutOnACharacterBoundaryAndReadBounded) {
  MemberRecord record;
  std::string wide;
  // Each あ is two bytes in Shift JIS, 80 bytes in all. That is more than the 63 bytes the 64-byte
  // array leaves for text before its terminator.
  for (int i = 0; i < 40; ++i) wide += SJIS("あ");
  record.SetSurname(wide);
  EXPECT_EQ(record.Surname().size(), 62u);  // 31 characters; 63 bytes would split one
  EXPECT_EQ(record.surname[62], '\0');
  // Single-byte characters are cut at 63, the most that fits alongside the terminator.
  record.SetGivenName(std::string(100, 'x'));
  EXPECT_EQ(record.GivenName(), std::string(63, 'x'));
  record.SetGivenName("ab");
  EXPECT_EQ(record.GivenName(), "ab");
  EXPECT_EQ(record.givenName[2], '\0');
  EXPECT_EQ(record.givenName[3], '\0');  // the rest of the array cleared

  std::vector<uint8_t> bytes(kMemberRecordSize, 0);
  // Bytes 8 to 71 make up the whole surname array.
  std::fill(bytes.begin() + 8, bytes.begin() + 72, 'z');  // a surname without its terminator
  const auto loaded = DecodeMemberRecord(bytes, MemberRecordForm::Current);
  ASSERT_TRUE(loaded.has_value());
  // Surname reads at most the 64 bytes of its array. It stops there and does not run into the
  // given name that follows at 72.
  EXPECT_EQ(loaded->Surname(), std::string(64, 'z'));
  EXPECT_EQ(loaded->GivenName(), "");
}

TEST(MemberRecord, ChargeTakesEveryDrawTheFirstSixWeightsLeave) {
  MemberRecord record;
  // The first six weights make cumulative bounds of 10, 20, up to 60. A draw below a bound takes
  // that kind; for example, 29 is under 30 and takes Fire. Any draw from 60 up is Charge, even
  // 149, which is past the total of 100.
  record.actionWeights = {10, 10, 10, 10, 10, 10, 40};
  const struct {
    int32_t draw;
    ActionKind kind;
  } cases[] = {
      {0, ActionKind::Sword},    {9, ActionKind::Sword},   {10, ActionKind::Gun},
      {29, ActionKind::Fire},    {30, ActionKind::Ice},    {45, ActionKind::Thunder},
      {59, ActionKind::Guard},   {60, ActionKind::Charge}, {99, ActionKind::Charge},
      {149, ActionKind::Charge},
  };
  for (const auto& c : cases) EXPECT_EQ(ActionKindForDraw(record, c.draw), c.kind) << c.draw;

  record.actionWeights = {0, 50, 0, 0, 0, 0, 0};  // the charge weight is never read
  // With a zero weight the sword takes no draws, so draws 0 to 49 fall under the gun's bound of
  // 50.
  EXPECT_EQ(ActionKindForDraw(record, 0), ActionKind::Gun);
  EXPECT_EQ(ActionKindForDraw(record, 49), ActionKind::Gun);
  EXPECT_EQ(ActionKindForDraw(record, 50), ActionKind::Charge);
  record.actionWeights = {0, 0, 0, 0, 0, 0, 100};
  // All six bounds are 0, so even draw 0 passes them all.
  EXPECT_EQ(ActionKindForDraw(record, 0), ActionKind::Charge);
}

TEST(MemberRecord, TitleValuesAddInTheirOrder) {
  MemberRecord record;
  std::array<int32_t, kTitleValueCount> values{};
  // Each slot holds its index plus one, so the field each value lands in shows which slot it came
  // from.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i + 1);
  values[6] = -5;  // sword skill: sign-extended into 64 bits
  AddTitleValues(record, values);
  // Slots 0 to 5 feed growth. Slots 6 to 13 feed the skills, affinities, guts and nullify rates.
  // Slots 14 to 20 feed actionWeights, and slots 21 and 22 feed the critical rates.
  EXPECT_EQ(record.growth, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(record.swordSkill, -5);
  EXPECT_EQ(record.gunSkill, 8);
  EXPECT_EQ(record.fireAffinity, 9);
  EXPECT_EQ(record.iceAffinity, 10);
  EXPECT_EQ(record.thunderAffinity, 11);
  EXPECT_EQ(record.guts, 12);
  EXPECT_EQ(record.physicalNullifyRate, 13);
  EXPECT_EQ(record.magicNullifyRate, 14);
  EXPECT_EQ(record.actionWeights, (std::array<int32_t, 7>{15, 16, 17, 18, 19, 20, 21}));
  EXPECT_EQ(record.swordCriticalRate, 22);
  EXPECT_EQ(record.gunCriticalRate, 23);

  MemberRecord full;
  // guts is 32 bits, so adding 1 to its maximum wraps around to the minimum.
  full.guts = std::numeric_limits<int32_t>::max();
  values.fill(0);
  values[11] = 1;
  AddTitleValues(full, values);  // wraps instead of overflowing
  EXPECT_EQ(full.guts, std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace data
