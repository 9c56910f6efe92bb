#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace data {

// One row of the monster book. Texts are CP932, at most kTextCapacity bytes each.
struct MonsterRecord {
  static constexpr size_t kTextCapacity = 259;

  int32_t number = 0;  // from 1; the record index is number - 1
  std::string name;
  std::string image;  // base name of the picture: image + ".png" in the monster pack
  int64_t hp = 0;
  int64_t currentHp = 0;
  int64_t attack = 0;
  int64_t magic = 0;
  int64_t speed = 0;
  int64_t defenceRow = 0;  // 1-based rows of the tables of "モンスターデータ.txt"
  int64_t affinityRow = 0;
  int32_t patternRow = 0;
  float spare = 0.0f;  // read, not used
  int64_t level = 0;
  std::array<std::string, 3> texts;  // the three book texts

  bool operator==(const MonsterRecord&) const = default;
};

// Five weights of a monster's choice: physical blow, fire, ice, thunder, and one the choice never
// reads (idling takes the rest).
struct AttackPattern {
  std::array<int32_t, 5> weights{};
  bool operator==(const AttackPattern&) const = default;
};

// Percentages of physical (and gun) and of magic damage that the monster takes.
struct DefenceRates {
  int32_t physical = 0;
  int32_t magic = 0;
  bool operator==(const DefenceRates&) const = default;
};

// Percentages of fire, ice and thunder damage that the monster takes.
struct MagicAffinity {
  int32_t fire = 0;
  int32_t ice = 0;
  int32_t thunder = 0;
  bool operator==(const MagicAffinity&) const = default;
};

// Scales a copy of a record by its level: HP times the level, attack, magic and speed times the
// level / 10, current HP = HP. 64-bit, wrapping, truncating toward zero.
void ScaleMonsterRecord(MonsterRecord& record);

}  // namespace data
