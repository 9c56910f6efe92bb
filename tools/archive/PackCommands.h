#pragma once

#include <string>
#include <vector>

namespace tool {

// Texture packs (".qvt"), made from a folder of images and an optional sprite list.
int QvtCreate(const std::vector<std::string>& args);
int QvtList(const std::vector<std::string>& args);
// Fails when two packs embed different bytes under one file name.
int QvtCheck(const std::vector<std::string>& args);

}  // namespace tool
