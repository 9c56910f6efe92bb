/*
 * Holds the shared helpers of the archive commands: strict UTF-8 to CP932 conversion of names, and
 * file reading and writing that turns failures into ToolError messages. A name is accepted only if
 * conversion lost no character.
 */
#include "ToolSupport.h"

#include "engine/files/ArchiveFormat.h"
#include "platform/Files.h"
#include "platform/Sjis.h"

namespace tool {
namespace {

size_t CountUtf8Characters(std::string_view utf8) {
  size_t count = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so the two bytes of "é" count as
  // one character.
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

size_t CountCp932Characters(std::string_view cp932) {
  size_t count = 0;
  for (size_t i = 0; i < cp932.size(); ++count) {
    // A Shift JIS lead byte starts a two-byte character.
    i += platform::IsSjisLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
  }
  return count;
}

}  // namespace

std::string Quote(const std::string& utf8) { return "\"" + utf8 + "\""; }

std::optional<std::string> StrictCp932(std::string_view utf8) {
  std::string cp932 = platform::Utf8ToCp932(utf8);
  // The converter drops characters it cannot map, so a UTF-8 text of three characters that comes
  // back as two CP932 characters had one with no CP932 form.
  if (CountCp932Characters(cp932) != CountUtf8Characters(utf8)) return std::nullopt;
  return cp932;
}

std::string ToCp932Name(const std::string& utf8) {
  const auto converted = StrictCp932(utf8);
  if (!converted) throw ToolError(Quote(utf8) + " has no CP932 form");
  const std::string& cp932 = *converted;
  // Accepted names are shorter than kArchiveNameSize bytes.
  if (cp932.size() >= engine::kArchiveNameSize) {
    throw ToolError(Quote(utf8) + " is longer than " +
                    std::to_string(engine::kArchiveNameSize - 1) + " bytes in CP932");
  }
  return cp932;
}

std::vector<uint8_t> ReadInput(const fs::path& path, size_t maxSize) {
  std::error_code error;
  // Checking first gives a missing path or a folder its own message, separate from read failures.
  if (!fs::is_regular_file(path, error)) throw ToolError(path.string() + ": no such file");
  auto bytes = platform::ReadWholeFile(path, maxSize);
  if (!bytes)
    throw ToolError(path.string() + ": can't be read or is larger than " + std::to_string(maxSize) +
                    " bytes");
  return std::move(*bytes);
}

void WriteOutput(const fs::path& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!platform::WriteFileAtomically(path, bytes, &error)) throw ToolError(error);
}

}  // namespace tool
