#pragma once

#include <map>
#include <string>

#include "engine/graphics/Geometry.h"

namespace data {

// "position.txt": where named things stand on the screen, "name,x,y" a line.
class PositionTable {
 public:
  explicit PositionTable(const std::string& name);
  virtual ~PositionTable() = default;

  // Null when the name is not in the table.
  const engine::Vec2* Find(const std::string& name) const;
  const std::map<std::string, engine::Vec2>& entries() const { return entries_; }

 private:
  void Parse(const std::string& name);

  std::map<std::string, engine::Vec2> entries_;
};

}  // namespace data
