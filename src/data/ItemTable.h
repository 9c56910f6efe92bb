#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/Singleton.h"

namespace data {

// A piece of equipment. A sword's or gun's value adds to the attack; an armour's or shield's is
// the percentage of damage let through.
struct ItemRecord {
  static constexpr size_t kNameCapacity = 255;  // bytes of CP932, without the terminator

  int32_t id = 0;
  std::string name;
  int32_t value = 0;
};

// The equipment items of "item.txt" by id, loaded on first use.
class ItemTable : public engine::Singleton<ItemTable> {
 public:
  static constexpr const char* kFileName = "item.txt";

  // Reads "item.txt" (id, name, value a row) over the table; a later row of an id replaces the
  // earlier one. Rows short of a field are left out; names are cut to 255 bytes.
  void Load();

  // Null when the id has no item.
  const std::string* GetName(int32_t id) const;
  // -1 when the id has no item.
  int32_t GetValue(int32_t id) const;

  const std::map<int32_t, ItemRecord>& items() const { return items_; }

 private:
  friend class engine::Singleton<ItemTable>;
  ItemTable() { Load(); }
  ~ItemTable() = default;

  std::map<int32_t, ItemRecord> items_;
};

}  // namespace data
