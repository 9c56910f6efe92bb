#pragma once

#include <cstdint>
#include <string>

namespace interface {

// The number in decimal with full-width CP932 characters: digits 0x82 0x4F to 0x82 0x58, the minus
// sign 0x81 0x7C.
std::string FullWidthNumber(int32_t number);

}  // namespace interface
