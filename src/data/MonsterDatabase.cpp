#include "data/MonsterDatabase.h"

#include <deque>
#include <optional>
#include <stdexcept>

#include "data/SjisText.h"
#include "data/WrapArithmetic.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace data {
namespace {

// Number, name, image, HP, attack, magic, speed, the three rows, spare and level; the three texts
// may follow.
constexpr std::string_view kBookShape = "ittiiiiiiifi";
constexpr size_t kBookColumns = kBookShape.size();

const std::string& BookFile() { return SJIS("モンスター図鑑.txt"); }
const std::string& TablesFile() { return SJIS("モンスターデータ.txt"); }

template <class Row>
const Row& RowAt(const std::vector<Row>& rows, const MonsterRecord& record, int64_t rowField,
                 const char* table) {
  // Rows are counted from 1 in the low 32 bits of the field.
  const int64_t row = int64_t{static_cast<int32_t>(rowField)};
  if (row < 1 || static_cast<uint64_t>(row) > rows.size()) {
    throw MissingMonster(TablesFile(), std::string("has no ") + table + " row " +
                                           std::to_string(row) + ", which monster " +
                                           std::to_string(record.number) + " names");
  }
  return rows[static_cast<size_t>(row - 1)];
}

// The comma fields of a book line, empty fields kept.
std::vector<std::string_view> BookColumns(std::string_view line) {
  std::vector<std::string_view> columns;
  std::optional<std::string_view> cursor = line;
  while (auto field = engine::SplitToken(cursor, ",")) columns.push_back(*field);
  return columns;
}

MonsterRecord ReadBookLine(const std::vector<std::string_view>& columns) {
  auto column = [&columns](size_t i) {
    return i < columns.size() ? columns[i] : std::string_view();
  };
  MonsterRecord record;
  record.number = engine::Atoi(column(0));
  record.name = CutSjis(column(1), MonsterRecord::kTextCapacity);
  record.image = CutSjis(column(2), MonsterRecord::kTextCapacity);
  record.hp = engine::Atoi64(column(3));
  record.currentHp = record.hp;
  record.attack = engine::Atoi64(column(4));
  record.magic = engine::Atoi64(column(5));
  record.speed = engine::Atoi64(column(6));
  record.defenceRow = engine::Atoi64(column(7));
  record.affinityRow = engine::Atoi64(column(8));
  record.patternRow = engine::Atoi(column(9));
  record.spare = static_cast<float>(engine::Atof(column(10)));
  record.level = engine::Atoi64(column(11));
  for (size_t i = 0; i < record.texts.size(); ++i) {
    record.texts[i] = CutSjis(column(kBookColumns + i), MonsterRecord::kTextCapacity);
  }
  return record;
}

// The lines of a table file, taken one after another.
class LineCursor {
 public:
  explicit LineCursor(std::deque<std::string> lines) : lines_(std::move(lines)) {}
  bool AtEnd() const { return next_ >= lines_.size(); }
  const std::string& Take() { return lines_[next_++]; }
  size_t row() const { return next_; }  // of the line last taken, from 1

 private:
  std::deque<std::string> lines_;
  size_t next_ = 0;
};

// Reads a section when the next line is its header (the word, then its row count as the
// second comma field); a header of another word is used up all the same. Rows short of
// numbers read 0 for them, so the rows after keep their numbers.
template <size_t Count, class Row, class Fill>
void ReadSection(LineCursor& lines, const std::string& header, std::vector<Row>& rows, Fill fill) {
  if (lines.AtEnd()) return;
  const std::string& line = lines.Take();
  if (!line.starts_with(header)) {
    engine::ReportTableRow(TablesFile(), lines.row(), line,
                           "is not the header " + platform::Cp932ToUtf8(header) +
                               " of the next section, which stays empty");
    return;
  }
  const std::vector<std::string_view> fields = engine::CutFields(line, ",");
  engine::CheckTableRow(TablesFile(), lines.row(), line, fields, "ti");  // the word, the count
  const int32_t count = fields.size() > 1 ? engine::Atoi(fields[1]) : 0;
  static const std::string shape(Count, 'i');
  for (int32_t i = 0; i < count && !lines.AtEnd(); ++i) {
    const std::string& numberLine = lines.Take();
    const std::vector<std::string_view> numbers = engine::CutFields(numberLine, ",");
    engine::CheckTableRow(TablesFile(), lines.row(), numberLine, numbers, shape);
    std::array<int32_t, Count> values{};
    for (size_t k = 0; k < Count && k < numbers.size(); ++k) values[k] = engine::Atoi(numbers[k]);
    rows.push_back(fill(values));
  }
}

}  // namespace

MissingMonster::MissingMonster(const std::string& file, std::string lack)
    : std::out_of_range(file + ": " + lack), file_(file), lack_(std::move(lack)) {}

void MissingMonster::Tell(std::string_view outcome) const {
  engine::ArchiveIndex::Instance()->TellOnce(file_, platform::Cp932ToUtf8(file_),
                                             lack_ + "; " + std::string(outcome));
}

void ScaleMonsterRecord(MonsterRecord& record) {
  record.hp = WrapMul(record.hp, record.level);
  record.attack = WrapMul(record.attack, record.level) / 10;
  record.magic = WrapMul(record.magic, record.level) / 10;
  record.speed = WrapMul(record.speed, record.level) / 10;
  record.currentHp = record.hp;
}

MonsterDatabase::MonsterDatabase() {
  LoadBook();
  LoadTables();
}

void MonsterDatabase::LoadBook() {
  std::deque<std::string> lines;
  engine::LoadLines(BookFile(), lines);
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string_view> columns = BookColumns(lines[row]);
    // Kept all the same, so that the records after keep their numbers.
    engine::CheckTableRow(BookFile(), row + 1, lines[row], columns, kBookShape);
    records_.push_back(ReadBookLine(columns));
  }
}

void MonsterDatabase::LoadTables() {
  std::deque<std::string> lines;
  engine::LoadLines(TablesFile(), lines);
  attackPatterns_.clear();
  defenceRates_.clear();
  magicAffinities_.clear();
  LineCursor cursor(std::move(lines));
  ReadSection<5>(cursor, SJIS("攻撃パターン"), attackPatterns_,
                 [](const std::array<int32_t, 5>& v) { return AttackPattern{v}; });
  ReadSection<2>(cursor, SJIS("防御力"), defenceRates_, [](const std::array<int32_t, 2>& v) {
    return DefenceRates{v[0], v[1]};
  });
  ReadSection<3>(cursor, SJIS("魔法耐性"), magicAffinities_, [](const std::array<int32_t, 3>& v) {
    return MagicAffinity{v[0], v[1], v[2]};
  });
}

void MonsterDatabase::CopyRecord(MonsterRecord& out, int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= records_.size()) {
    // Told by the monster's number, as the book and the dungeon table count them.
    throw MissingMonster(BookFile(), "has no monster " + std::to_string(int64_t{index} + 1));
  }
  out = records_[static_cast<size_t>(index)];
}

const AttackPattern& MonsterDatabase::PatternOf(const MonsterRecord& record) const {
  return RowAt(attackPatterns_, record, record.patternRow, "attack pattern");
}

const DefenceRates& MonsterDatabase::DefenceOf(const MonsterRecord& record) const {
  return RowAt(defenceRates_, record, record.defenceRow, "defence");
}

const MagicAffinity& MonsterDatabase::AffinityOf(const MonsterRecord& record) const {
  return RowAt(magicAffinities_, record, record.affinityRow, "magic affinity");
}

}  // namespace data
