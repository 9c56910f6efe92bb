#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Tells the player, in one line on stderr, what the game could not do:
// "tolvarine: <subject>: <reason>" (just "tolvarine: <reason>" without a subject). Both are
// UTF-8; control characters (names from damaged files may hold any byte) become spaces, so a
// report is always one line. Callers report once per cause, never per frame. Safe from any thread.
void Report(std::string_view subject, std::string_view reason);

// While one lives, reports are collected here instead of written (tests). Captures nest: the
// newest one collects.
class ReportCapture {
 public:
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // Every line so far, each as written ("tolvarine: ...\n"), and forgets them.
  [[nodiscard]] std::string Take();

 private:
  friend void Report(std::string_view subject, std::string_view reason);

  ReportCapture* previous_;
  std::vector<std::string> lines_;
};

}  // namespace platform
