#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace data {

// One row of "称号.csv": a title and the 23 values it adds to a member at awakening.
struct TitleRecord {
  static constexpr size_t kMaxNameBytes = 255;
  static constexpr size_t kValueCount = 23;

  std::string name;  // CP932, at most kMaxNameBytes
  std::array<int32_t, kValueCount> values{};
};

// The titles in file order, addressed by their 0-based position.
class TitleTable {
 public:
  explicit TitleTable(const std::string& name);

  size_t size() const { return rows_.size(); }
  // Throws std::out_of_range beyond the table, as the awakening relies on.
  const TitleRecord& At(size_t index) const { return rows_.at(index); }
  // The title's name to show; empty beyond the table (a damaged save's index), as a missing text
  // shows elsewhere.
  const std::string& NameAt(size_t index) const;
  const std::deque<TitleRecord>& rows() const { return rows_; }

 private:
  void Parse(const std::string& name);

  std::deque<TitleRecord> rows_;
};

}  // namespace data
