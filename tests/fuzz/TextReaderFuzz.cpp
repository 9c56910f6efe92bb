// The readers every Shift-JIS table, layout and script is cut with: lines, fields, tokens,
// character codes, numbers, file names, the CP932 conversion, and the loaders that give the text
// of a data file.

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileNames.h"
#include "engine/files/TextNumbers.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace {

// Fields are pieces of the text, between delimiters.
void CheckFields(std::string_view text, const std::vector<std::string_view>& fields) {
  // A field passes only if it is non-empty and its bytes lie wholly inside the text, so the cut
  // pieces must be views into that text.
  for (std::string_view field : fields) {
    fuzz::Check(!field.empty() && field.data() >= text.data() &&
                    field.data() + field.size() <= text.data() + text.size(),
                "a field is a non-empty piece of its text");
  }
}

// Whether a single-byte character of the text is one of these; a lead byte takes the byte after
// it along, whatever that byte is.
bool HoldsCharacter(std::string_view text, std::string_view characters) {
  // Walks byte by byte. A Shift-JIS lead byte with a byte after it skips that byte, so a trail
  // byte equal to a comma or line end is not taken for one. A lead byte at the very end is tested
  // as a single character.
  for (size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (platform::IsSjisLeadByte(c) && at + 1 < text.size()) {
      ++at;
    } else if (characters.find(text[at]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

void ReadNumbers(std::string_view field) {
  (void)engine::Atoi(field);
  (void)engine::Atoi64(field);
  (void)engine::Atof(field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  const std::string_view text = fuzz::TextOf(data, size);

  // Every check runs for both end markers. The rule about // further down applies only to
  // Containing.
  for (const engine::EndMarker marker : {engine::EndMarker::Containing, engine::EndMarker::Exact}) {
    const std::vector<std::string_view> lines = engine::CutLines(text, marker);
    CheckFields(text, lines);
    for (std::string_view line : lines) {
      fuzz::Check(!HoldsCharacter(line, "\r\n"), "a line holds no line end");
      fuzz::Check(marker == engine::EndMarker::Exact || line.find("//") == std::string_view::npos,
                  "a table ends before its first line holding //");
      const std::vector<std::string_view> fields = engine::CutFields(line, ",");
      CheckFields(line, fields);
      for (std::string_view field : fields)
        fuzz::Check(!HoldsCharacter(field, ","), "a field holds no comma");
      for (std::string_view field : fields) ReadNumbers(field);
      std::deque<std::string> csv;
      engine::SplitCsv(line, csv);
      // SplitCsv must give as many fields as CutFields for the same line and delimiter.
      fuzz::Check(csv.size() == fields.size(), "both field cutters agree");
      // The loop ends when SplitToken returns an empty result.
      std::optional<std::string_view> cursor = line;
      size_t tokens = 0;
      while (const auto token = engine::SplitToken(cursor, ",")) {
        // A line of n bytes holds at most n commas and so at most n + 1 tokens. Any more means
        // SplitToken has stopped moving forward.
        fuzz::Check(++tokens <= line.size() + 1, "the tokens of a line come to an end");
        ReadNumbers(*token);
      }
    }
  }

  std::deque<uint16_t> codes;
  engine::ToCharCodes(text, codes);
  // A double-byte character yields one code from two bytes, so the codes can never outnumber the
  // bytes.
  fuzz::Check(codes.size() <= text.size(), "no more character codes than bytes");
  (void)engine::IsPlainFileName(text);
  // The text goes to UTF-8 and back. The raw bytes are also handed to Utf8ToCp932 as if they were
  // UTF-8, so malformed input reaches both directions.
  const std::string utf8 = platform::Cp932ToUtf8(text);
  (void)platform::Utf8ToCp932(utf8);
  (void)platform::Utf8ToCp932(text);

  // The input becomes a loose file so that the file loaders read it from disk.
  fuzz::WriteLoose("fuzz.txt", fuzz::BytesOf(data, size));
  std::deque<std::string> lines;
  engine::LoadLines("fuzz.txt", lines);
  std::deque<char*> inPlace;
  // The returned buffer owns the bytes that every pointer in inPlace refers to, so it must outlive
  // them.
  const std::unique_ptr<char[]> buffer = engine::LoadLinesInPlace("fuzz.txt", inPlace);
  fuzz::Check(buffer != nullptr, "a loose file is found");
  // Each line must start and end within the first size bytes of the buffer, so its terminator lies
  // inside the file's own bytes.
  for (const char* line : inPlace) {
    fuzz::Check(line >= buffer.get() && line + std::strlen(line) <= buffer.get() + size,
                "a line ends inside its buffer");
  }
  const auto withEnd = engine::ArchiveIndex::Instance()->LoadTextFile("fuzz.txt");
  // The loaded text must be present and exactly four bytes longer than the file written.
  fuzz::Check(withEnd && withEnd->size() == size + 4,
              "a text file is the file and four bytes more");
  return 0;
}
