#pragma once

#include <string>
#include <vector>

namespace tool {

// Tile maps (".scm"), written from a text description and listed as one.
int MapCreate(const std::vector<std::string>& args);
int MapList(const std::vector<std::string>& args);

}  // namespace tool
