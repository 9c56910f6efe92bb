#include "engine/text/LineBreakRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Sjis.h"

namespace engine {
namespace {

std::vector<uint16_t> Codes(const std::string& cp932) {
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < cp932.size(); ++i) {
    auto c = static_cast<unsigned char>(cp932[i]);
    if (platform::IsSjisLeadByte(c) && i + 1 < cp932.size()) {
      codes.push_back(static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(cp932[++i])));
    } else {
      codes.push_back(c);
    }
  }
  return codes;
}

const std::vector<uint16_t>& LineHeadForbiddenChars() {
  static const std::vector<uint16_t> table =
      Codes(SJIS("、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ"));
  return table;
}

const std::vector<uint16_t>& LineEndForbiddenChars() {
  static const std::vector<uint16_t> table = Codes(SJIS("（［｛「『([{｢"));
  return table;
}

int Contains(const std::vector<uint16_t>& table, uint16_t code) {
  return std::find(table.begin(), table.end(), code) != table.end() ? 1 : 0;
}

}  // namespace

int IsLineHeadForbidden(uint16_t code) { return Contains(LineHeadForbiddenChars(), code); }
int IsLineEndForbidden(uint16_t code) { return Contains(LineEndForbiddenChars(), code); }

}  // namespace engine
