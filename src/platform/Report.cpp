#include "platform/Report.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Guards the capture chain and each capture's lines; the music thread reports too.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

ReportCapture*& Newest() {
  static ReportCapture* newest = nullptr;
  return newest;
}

void AppendOneLine(std::string& line, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    line.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
  }
}

}  // namespace

void Report(std::string_view subject, std::string_view reason) {
  std::string line = "tolvarine: ";
  if (!subject.empty()) {
    AppendOneLine(line, subject);
    line += ": ";
  }
  AppendOneLine(line, reason);
  line += '\n';
  const std::lock_guard<std::mutex> hold(Lock());
  if (ReportCapture* capture = Newest()) {
    capture->lines_.push_back(std::move(line));
    return;
  }
  // One call, so lines from two threads never interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

ReportCapture::ReportCapture() {
  const std::lock_guard<std::mutex> hold(Lock());
  previous_ = Newest();
  Newest() = this;
}

ReportCapture::~ReportCapture() {
  const std::lock_guard<std::mutex> hold(Lock());
  // Captures end in reverse order of their start; one that outlived a newer one unlinks itself.
  for (ReportCapture** at = &Newest(); *at; at = &(*at)->previous_) {
    if (*at == this) {
      *at = previous_;
      break;
    }
  }
}

std::string ReportCapture::Take() {
  const std::lock_guard<std::mutex> hold(Lock());
  std::string all;
  for (const std::string& line : lines_) all += line;
  lines_.clear();
  return all;
}

}  // namespace platform
