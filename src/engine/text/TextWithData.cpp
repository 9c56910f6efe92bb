/*
 * Builds text whose data parts are marked as byte spans, then turns it into run codes. Each data
 * span is remade in code indices, because a double-byte character becomes a single code.
 */
#include "engine/text/TextWithData.h"

#include "engine/files/TextReader.h"

namespace engine {

TextWithData& TextWithData::Append(std::string_view words) {
  bytes += words;
  return *this;
}

TextWithData& TextWithData::AppendData(std::string_view text) {
  if (text.empty()) return *this;
  data.push_back({bytes.size(), bytes.size() + text.size()});
  bytes += text;
  return *this;
}

void AppendCodes(std::string_view bytes, const std::vector<Span>& data, TextRun& run) {
  ForEachPart(bytes, data, [&run](std::string_view part, bool isData) {
    const size_t first = run.codes.size();
    ToCharCodes(part, run.codes);
    if (isData && run.codes.size() > first) run.data.push_back({first, run.codes.size()});
  });
}

}  // namespace engine
