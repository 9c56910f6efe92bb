/*
 * Tests platform::Report, which writes one line "tolvarine: subject: reason" (just "tolvarine:
 * reason" when the subject is empty), and platform::ReportCapture, which collects those lines
 * while it lives. Take returns what a capture has collected and empties it. Captures nest: only
 * the newest living one collects, even when an older one ends first. Lines from many threads stay
 * whole, and with no capture the line goes to file descriptor 2, which the last test points at a
 * temporary file.
 */
#include "platform/Report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

TEST(Report, SaysTheSubjectAndTheReasonInOneLine) {
  struct Case {
    std::string subject;
    std::string reason;
    std::string line;
  };
  // In the third case each control character becomes a space: "\r\x1b[2J\t\x7f" gives two spaces,
  // "[2J", then two more spaces.
  const std::vector<Case> cases = {
      {"texture pack \"a.qvt\"", "not found", "tolvarine: texture pack \"a.qvt\": not found\n"},
      {"", "spawning monster index 3", "tolvarine: spawning monster index 3\n"},
      // A name from a damaged file may hold line breaks and escapes; the report stays one line.
      {"image \"a\nb.png\"", "not loaded,\r\x1b[2J\t\x7f",
       "tolvarine: image \"a b.png\": not loaded,  [2J  \n"},
      {"学校.scm", "entry left out", "tolvarine: 学校.scm: entry left out\n"},  // UTF-8 kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh capture per case keeps one case's line out of the next case's Take.
    platform::ReportCapture reports;
    platform::Report(c.subject, c.reason);
    EXPECT_EQ(reports.Take(), c.line);
    EXPECT_EQ(reports.Take(), "") << "taken once";
  }
}

TEST(Report, TheNewestCaptureCollectsWhileItLives) {
  platform::ReportCapture outer;
  platform::Report("a", "1");
  {
    platform::ReportCapture inner;
    platform::Report("b", "2");
    EXPECT_EQ(inner.Take(), "tolvarine: b: 2\n");
  }
  platform::Report("c", "3");
  // The outer capture misses "b" because the inner one was newest while it lived, and it collects
  // again once the inner one ends.
  EXPECT_EQ(outer.Take(), "tolvarine: a: 1\ntolvarine: c: 3\n");
}

TEST(Report, ACaptureThatEndsBeforeANewerOneLeavesTheNewerCollecting) {
  auto older = std::make_unique<platform::ReportCapture>();
  platform::ReportCapture newer;
  // The older capture is destroyed while the newer one still lives.
  older.reset();
  platform::Report("a", "1");
  EXPECT_EQ(newer.Take(), "tolvarine: a: 1\n");
}

TEST(Report, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  platform::ReportCapture reports;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) platform::Report("thread " + std::to_string(t), "line");
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string all = reports.Take();
  size_t lines = 0;
  // A missing newline fails the assertion, so any split or unfinished line is caught.
  for (size_t at = 0; at < all.size(); ++lines) {
    const size_t end = all.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = all.substr(at, end - at);
    EXPECT_TRUE(line.starts_with("tolvarine: thread ") && line.ends_with(": line")) << line;
    at = end + 1;
  }
  // 4 threads of 200 lines each is 800 lines.
  EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

// Without a capture the line goes to the process's stderr.
TEST(Report, WritesToStderrWithoutACapture) {
  test::TempDir folder;
  const std::string path = (folder.path() / "stderr.txt").string();
  // Flushing first keeps earlier buffered stderr text out of the file.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(dup2(file, STDERR_FILENO), STDERR_FILENO);
  // After dup2, descriptor 2 holds its own reference to the file, so this one can close.
  close(file);
  platform::Report("game.dat", "ends early; only its beginning was loaded");
  std::fflush(stderr);
  // The real stderr is restored before reading, so later test output goes back to it.
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "tolvarine: game.dat: ends early; only its beginning was loaded\n");
}

}  // namespace
