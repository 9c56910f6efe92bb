#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the table readers could not read, said on stderr once per file and row for the whole run,
// however often a table is read again (a window reads its layout at every opening). A row counts
// from 1 among the table's lines, empty lines not counted, and is shown by its number and the
// start of its text. What a reader does with such a row is the reader's own.

// The most rows told of one file; a file of noise would otherwise fill the terminal.
constexpr size_t kMaxRowsTold = 20;

// A table file that was found but holds no rows.
void ReportEmptyTable(const std::string& name);

// How a report names a row of the table name: the file, the row's number and the start of its
// text.
[[nodiscard]] std::string TableRowSubject(const std::string& name, size_t row,
                                          std::string_view line);

// A row of the table name that cannot be read as its fields, with why and what became of it.
void ReportTableRow(const std::string& name, size_t row, std::string_view line,
                    std::string_view why);

// What the fields of a row must be, a letter each: 'i' an integer, 'f' a decimal (each as the
// number readers take it whole), 't' any text, 'n' a name: characters only, no control bytes or
// bytes that make no CP932 character. Fields past the shape are not looked at.
// The first fault of the fields against the shape ("has 2 of its 3 fields", "field 2 ... is no
// number"); empty when they fit.
[[nodiscard]] std::string RowFault(const std::vector<std::string_view>& fields,
                                   std::string_view shape);

// Reports the row with its fault when its fields do not fit the shape; the reader keeps it as
// read.
void CheckTableRow(const std::string& name, size_t row, std::string_view line,
                   const std::vector<std::string_view>& fields, std::string_view shape);

// The same for a reader that leaves out a row short of fields (false) and keeps one whose numbers
// are off as read (true).
[[nodiscard]] bool KeepTableRow(const std::string& name, size_t row, std::string_view line,
                                const std::vector<std::string_view>& fields,
                                std::string_view shape);

}  // namespace engine
