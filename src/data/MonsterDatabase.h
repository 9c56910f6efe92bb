#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MonsterRecord.h"
#include "engine/Singleton.h"

namespace data {

// Every monster of the game ("モンスター図鑑.txt") and the rows of attack patterns, defence rates
// and magic affinities that the records name ("モンスターデータ.txt"). Loaded when created.
class MonsterDatabase : public engine::Singleton<MonsterDatabase> {
 public:
  // Copies the record at a 0-based index; std::out_of_range outside the records.
  void CopyRecord(MonsterRecord& out, int32_t index) const;

  // The rows a record names, counted from 1 in the low 32 bits of its row fields;
  // std::out_of_range outside the table.
  const AttackPattern& PatternOf(const MonsterRecord& record) const;
  const DefenceRates& DefenceOf(const MonsterRecord& record) const;
  const MagicAffinity& AffinityOf(const MonsterRecord& record) const;

  const std::vector<MonsterRecord>& records() const { return records_; }
  // The same-name links complete the book texts in the records themselves.
  std::vector<MonsterRecord>& records() { return records_; }
  const std::vector<AttackPattern>& attackPatterns() const { return attackPatterns_; }
  const std::vector<MagicAffinity>& magicAffinities() const { return magicAffinities_; }
  const std::vector<DefenceRates>& defenceRates() const { return defenceRates_; }

 private:
  friend class engine::Singleton<MonsterDatabase>;
  MonsterDatabase();
  ~MonsterDatabase() = default;

  void LoadBook();
  void LoadTables();

  std::vector<MonsterRecord> records_;
  std::vector<AttackPattern> attackPatterns_;
  std::vector<MagicAffinity> magicAffinities_;
  std::vector<DefenceRates> defenceRates_;
};

}  // namespace data
