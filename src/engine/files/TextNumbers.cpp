#include "engine/files/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips leading blanks and reads the sign; true for a minus.
bool ReadSign(std::string_view text, size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) return text[at++] == '-';
  return false;
}

// Past the digits that follow at; at itself when none does.
size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Where the decimal that starts at ends (digits with an optional fraction and an exponent that has
// digits); start itself when it has no digit.
size_t DecimalEnd(std::string_view text, size_t start) {
  size_t at = SkipDigits(text, start);
  size_t digits = at - start;
  if (at < text.size() && text[at] == '.') {
    const size_t fraction = at + 1;
    at = SkipDigits(text, fraction);
    digits += at - fraction;
  }
  if (digits == 0) return start;
  // An exponent counts only when it has digits: "12e" reads as 12.
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) at = SkipDigits(text, exponent);
  }
  return at;
}

// Whether the field is a number that the reader ending at end reads whole: blanks may follow.
template <class End>
bool IsWholeNumber(std::string_view field, End end) {
  size_t at = 0;
  (void)ReadSign(field, at);
  const size_t stop = end(field, at);
  if (stop == at) return false;
  for (size_t i = stop; i < field.size(); ++i) {
    if (!IsBlank(field[i])) return false;
  }
  return true;
}

template <class T>
T ParseInteger(std::string_view text) {
  size_t at = 0;
  const bool negative = ReadSign(text, at);
  // Accumulated as a negative number, so the lowest value fits without an extra branch.
  constexpr T kMin = std::numeric_limits<T>::min();
  T value = 0;
  bool overflow = false;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    const T digit = static_cast<T>(text[at] - '0');
    if (value < (kMin + digit) / 10) {
      overflow = true;
    } else {
      value = static_cast<T>(value * 10 - digit);
    }
  }
  if (overflow) return negative ? kMin : std::numeric_limits<T>::max();
  if (negative) return value;
  return value == kMin ? std::numeric_limits<T>::max() : static_cast<T>(-value);
}

// The power of ten of the first nonzero digit of a decimal number; only its sign matters, to tell
// an overflow from an underflow.
int64_t DecimalExponent(std::string_view number) {
  int64_t exponent = 0;
  bool found = false;
  int64_t integerDigits = 0;
  size_t at = 0;
  for (; at < number.size() && IsDigit(number[at]); ++at, ++integerDigits) {
    if (!found && number[at] != '0') {
      found = true;
      exponent = -integerDigits;  // completed by the count of integer digits below
    }
  }
  if (found) {
    exponent += integerDigits - 1;
  } else if (at < number.size() && number[at] == '.') {
    for (int64_t k = 1; ++at < number.size() && IsDigit(number[at]); ++k) {
      if (number[at] != '0') {
        exponent = -k;
        break;
      }
    }
  }
  const size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) exponent += ParseInteger<int32_t>(number.substr(e + 1));
  return exponent;
}

}  // namespace

int32_t Atoi(std::string_view text) { return ParseInteger<int32_t>(text); }

int64_t Atoi64(std::string_view text) { return ParseInteger<int64_t>(text); }

double Atof(std::string_view text) {
  size_t at = 0;
  const bool negative = ReadSign(text, at);
  const size_t start = at;
  at = DecimalEnd(text, start);
  if (at == start) return 0.0;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data() + start, text.data() + at, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = DecimalExponent(text.substr(start, at - start)) < 0
                ? 0.0
                : std::numeric_limits<double>::infinity();
  }
  (void)end;
  return negative ? -value : value;
}

bool IsInteger(std::string_view field) { return IsWholeNumber(field, SkipDigits); }

bool IsDecimal(std::string_view field) { return IsWholeNumber(field, DecimalEnd); }

bool StartsWithInteger(std::string_view text) {
  size_t at = 0;
  (void)ReadSign(text, at);
  return SkipDigits(text, at) > at;
}

}  // namespace engine
