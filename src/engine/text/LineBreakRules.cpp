/*
 * Tells whether a character code may not begin a line, or may not end one, using two tables of
 * CP932 punctuation converted to character codes on first use.
 */
#include "engine/text/LineBreakRules.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

std::vector<uint16_t> Codes(const std::string& cp932) {
  std::deque<uint16_t> codes;
  ToCharCodes(cp932, codes);
  return {codes.begin(), codes.end()};
}

const std::vector<uint16_t>& LineHeadForbiddenChars() {
  // A function-local static: the table is built on the first call and reused afterwards.
  static const std::vector<uint16_t> table =
      Codes(SJIS("、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ"));
  return table;
}

const std::vector<uint16_t>& LineEndForbiddenChars() {
  static const std::vector<uint16_t> table = Codes(SJIS("（［｛「『([{｢"));
  return table;
}

// A linear search over a short table; it gives 1 or 0 as an int rather than a bool.
int Contains(const std::vector<uint16_t>& table, uint16_t code) {
  return std::find(table.begin(), table.end(), code) != table.end() ? 1 : 0;
}

}  // namespace

int IsLineHeadForbidden(uint16_t code) { return Contains(LineHeadForbiddenChars(), code); }
int IsLineEndForbidden(uint16_t code) { return Contains(LineEndForbiddenChars(), code); }

}  // namespace engine
