// The item table: ids, names and values.

#include <climits>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/ItemTable.h"

// The item file is written before the table is asked for, so the table, made fresh in this input's
// scope, is read from these bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose(data::ItemTable::kFileName, fuzz::BytesOf(data, size));
  const data::ItemTable& items = *data::ItemTable::Instance();
  for (const auto& [id, item] : items.items()) {
    fuzz::Check(item.id == id, "an item is kept under its id");
    fuzz::Check(item.name.size() <= data::ItemRecord::kNameCapacity, "a name fits");
    // GetName is checked by address, so it must hand back the very name stored under that id and
    // not an equal copy.
    fuzz::Check(items.GetName(id) == &item.name && items.GetValue(id) == item.value,
                "an item is found by its id");
  }
  // These ids are probed whether or not the file defined them, and the results are ignored; an
  // exception escaping here is a finding.
  for (const int32_t id : {-1, 0, 1, INT_MAX, INT_MIN}) {
    (void)items.GetName(id);
    (void)items.GetValue(id);
  }
  return 0;
}
