#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/MonsterRecord.h"
#include "engine/Singleton.h"

namespace data {

// A monster or a row that the monster data lacks, in the game's own words: the data file (CP932,
// as the game asks for it) and what it lacks. An out-of-range error, like the containers' own, so
// a caller that does not expect it still reaches the frame tick, whose box shows what(): the file
// and the lack, in CP932 as every text of the game.
class MissingMonster : public std::out_of_range {
 public:
  MissingMonster(const std::string& file, std::string lack);

  const std::string& file() const { return file_; }
  const std::string& lack() const { return lack_; }
  // Says "file: lack; outcome" on stderr, once per run for each lack.
  void Tell(std::string_view outcome) const;

 private:
  std::string file_;
  std::string lack_;
};

// Every monster of the game ("モンスター図鑑.txt") and the rows of attack patterns, defence rates
// and magic affinities that the records name ("モンスターデータ.txt"). Loaded when created.
class MonsterDatabase : public engine::Singleton<MonsterDatabase> {
 public:
  // Copies the record at a 0-based index; MissingMonster outside the records.
  void CopyRecord(MonsterRecord& out, int32_t index) const;

  // The rows a record names, counted from 1 in the low 32 bits of its row fields;
  // MissingMonster outside the table.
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
