#include "platform/Sjis.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Length of the UTF-8 sequence that starts with c (1 for a stray byte, so scanning always
// advances).
size_t Utf8SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC2 && c < 0xE0) return 2;
  return 1;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one unit; false when it has no form in the target encoding.
  bool Convert(std::string_view in, std::string& out) {
    char buffer[16];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) {
      return false;
    }
    out.append(buffer, dst - buffer);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Converter conv("CP932", "UTF-8");
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t len = Utf8SequenceLength(c);
    if (len > utf8.size() - i) len = utf8.size() - i;
    if (conv.ok()) conv.Convert(utf8.substr(i, len), out);
    i += len;
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  Converter conv("UTF-8", "CP932");
  for (size_t i = 0; i < cp932.size();) {
    unsigned char c = static_cast<unsigned char>(cp932[i]);
    size_t len = (IsSjisLeadByte(c) && i + 1 < cp932.size()) ? 2 : 1;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (!conv.ok() || !conv.Convert(cp932.substr(i, len), out)) {
      out.push_back('?');
    }
    i += len;
  }
  return out;
}

// Appended piece by piece: GCC 12 takes "\"" + std::string for an overlapping copy (-Wrestrict)
// in optimised builds.
std::string QuotedUtf8(std::string_view cp932, bool cut) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  std::string quoted;
  quoted.reserve(utf8.size() + 5);
  quoted += '"';
  quoted += utf8;
  if (cut) quoted += "...";
  quoted += '"';
  return quoted;
}

}  // namespace platform
