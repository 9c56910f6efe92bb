#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// A text-keyed table over its own copy of the file: the lines are cut in place, so every text
// points into the buffer and lives as long as the table.
class TextTable {
 public:
  TextTable() = default;
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;
  virtual ~TextTable() = default;

  // Empties the table and reads name; a missing file leaves it empty. A file found that gives no
  // entries is told of.
  virtual void Load(const std::string& name);

  const std::map<uint16_t, const char*>& entries() const { return entries_; }

 protected:
  virtual void Parse() = 0;

  // The name of the file read last.
  const std::string& name() const { return name_; }
  // The file's text (without the zero that ends the buffer).
  std::string_view text() const { return {buffer_.data(), size_}; }
  // The lines of the text, each now ending in a zero inside the buffer.
  std::vector<std::string_view> CutLinesInPlace();
  // Ends piece (a part of the text) with a zero in the buffer and gives its start.
  const char* Terminate(std::string_view piece);

  std::map<uint16_t, const char*> entries_;

 private:
  std::string name_;
  std::vector<char> buffer_;
  size_t size_ = 0;
};

// "id,text" lines: the text (commas and all) under the low 16 bits of the id.
class IdTextTable : public TextTable {
 public:
  explicit IdTextTable(const std::string& name) { Load(name); }

  // The text of id's low 16 bits, or null.
  virtual const char* Get(int32_t id) const;

 protected:
  void Parse() override;
};

// "メッセージ2.txt": the whole file is messages between runs of "/", numbered from 0.
class MessageList : public TextTable {
 public:
  MessageList();

  size_t size() const { return entries_.size(); }
  // The message of that number, or null.
  const char* Get(size_t number) const;

 protected:
  void Parse() override;
};

}  // namespace data
