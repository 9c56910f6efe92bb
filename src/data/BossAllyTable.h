#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace data {

// One row of "ボス味方システム.txt": a boss that can come to the party's rescue.
struct BossAllyRecord {
  static constexpr size_t kMaxTextBytes = 259;

  std::string name;  // CP932, each text at most kMaxTextBytes
  std::array<int64_t, 3> numbers{};
  std::string text1;  // the caption shown when the boss comes to help
  std::string text2;
};

// The boss allies by id (monster record index + 1).
class BossAllyTable {
 public:
  BossAllyTable();

  // The row of the monster with that record index, or null.
  const BossAllyRecord* Find(int32_t recordIndex) const;
  const std::map<int32_t, BossAllyRecord>& entries() const { return entries_; }

 private:
  void Parse();

  std::map<int32_t, BossAllyRecord> entries_;
};

}  // namespace data
