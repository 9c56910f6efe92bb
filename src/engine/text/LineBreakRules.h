#pragma once

#include <cstdint>

namespace engine {

// Japanese line-breaking rules. A character is a CP932 code: lead byte * 256 + trail byte, or one
// byte; it matches a table entry only as a whole character.

// 1 when the character may not begin a line (closing punctuation and marks).
int IsLineHeadForbidden(uint16_t code);
// 1 when the character may not end a line (opening brackets).
int IsLineEndForbidden(uint16_t code);

}  // namespace engine
