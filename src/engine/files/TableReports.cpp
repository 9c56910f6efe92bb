/*
 * Reports faults in data tables through the archive index's once-only messages. RowFault checks a
 * row's fields against a shape string, CheckTableRow and KeepTableRow turn a fault into a report
 * and decide whether the row stays, and ReportTableRow limits how many distinct messages one table
 * gets.
 */
#include "engine/files/TableReports.h"

#include "engine/files/ArchiveIndex.h"
#include "engine/files/TextNumbers.h"
#include "engine/text/SjisChars.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

// Bytes of a row or a field shown in a report.
constexpr size_t kShownBytes = 48;

// The start of a CP932 text as UTF-8 in quotes, never cut inside a character; the report helper
// turns control bytes into spaces.
std::string Shown(std::string_view text) {
  size_t end = 0;
  while (end < text.size()) {
    // A lead byte at the very end counts as a single byte.
    const bool pair =
        platform::IsSjisLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
    const size_t next = end + (pair ? 2 : 1);
    // Stops before a character that would pass 48 bytes: a pair starting at byte 47 is left out,
    // so 47 bytes are shown.
    if (next > kShownBytes) break;
    end = next;
  }
  // The second argument tells whether the text was cut.
  return platform::QuotedUtf8(text.substr(0, end), end < text.size());
}

std::string Utf8Name(const std::string& name) { return platform::Cp932ToUtf8(name); }

// Printable single bytes and two-byte characters that CP932 has.
bool IsName(std::string_view field) {
  for (size_t at = 0; at < field.size();) {
    const auto c = static_cast<unsigned char>(field[at]);
    if (platform::IsSjisLeadByte(c)) {
      // A lead byte with no trail byte is not text.
      if (at + 1 >= field.size()) return false;
      at += 2;
    } else if (IsPrintableSjisByte(c)) {
      ++at;
    } else {
      return false;
    }
  }
  // A pair CP932 lacks comes back as '?'.
  return platform::Utf8ToCp932(platform::Cp932ToUtf8(field)) == field;
}

}  // namespace

void ReportEmptyTable(const std::string& name) {
  // The subject and reason are the same every time, so an empty table is told once.
  ArchiveIndex::Instance()->TellOnce(name, Utf8Name(name), "has no rows");
}

std::string TableRowSubject(const std::string& name, size_t row, std::string_view line) {
  return Utf8Name(name) + ", row " + std::to_string(row) + " " + Shown(line);
}

void ReportTableRow(const std::string& name, size_t row, std::string_view line,
                    std::string_view why) {
  ArchiveIndex& index = *ArchiveIndex::Instance();
  const std::string subject = TableRowSubject(name, row, line);
  const std::string reason(why);
  // A row read again is no further row.
  if (index.HasTold(name, subject, reason)) return;
  // ToldAbout counts every distinct message for the table, the empty-table line included; past
  // kMaxRowsTold the one closing line is said only once, since TellOnce drops repeats.
  if (index.ToldAbout(name) < kMaxRowsTold) {
    index.TellOnce(name, subject, reason);
  } else {
    index.TellOnce(name, Utf8Name(name), "more rows cannot be read; they are not told");
  }
}

std::string RowFault(const std::vector<std::string_view>& fields, std::string_view shape) {
  // Having no fields is a fault only when the shape asks for some.
  if (fields.empty() && !shape.empty()) return "has no fields";
  if (fields.size() < shape.size()) {
    return "has " + std::to_string(fields.size()) + " of its " + std::to_string(shape.size()) +
           " fields";
  }
  // Fields past the shape are not checked, and a shape letter other than i, f and n accepts any
  // field.
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool fits = shape[i] == 'i'   ? IsInteger(fields[i])
                      : shape[i] == 'f' ? IsDecimal(fields[i])
                      : shape[i] == 'n' ? IsName(fields[i])
                                        : true;
    if (!fits) {
      return "field " + std::to_string(i + 1) + " " + Shown(fields[i]) +
             (shape[i] == 'n' ? " holds bytes that are no text" : " is no number");
    }
  }
  // An empty result means the row fits.
  return {};
}

void CheckTableRow(const std::string& name, size_t row, std::string_view line,
                   const std::vector<std::string_view>& fields, std::string_view shape) {
  const std::string fault = RowFault(fields, shape);
  if (!fault.empty()) ReportTableRow(name, row, line, fault + "; kept as read");
}

bool KeepTableRow(const std::string& name, size_t row, std::string_view line,
                  const std::vector<std::string_view>& fields, std::string_view shape) {
  const bool whole = fields.size() >= shape.size();
  const std::string fault = RowFault(fields, shape);
  if (!fault.empty())
    ReportTableRow(name, row, line, fault + (whole ? "; kept as read" : "; left out"));
  // Only a row that is short of fields is dropped; a row with a badly formed field is kept.
  return whole;
}

}  // namespace engine
