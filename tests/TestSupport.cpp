#include "TestSupport.h"

#include <cstdlib>
#include <system_error>

namespace test {
namespace {

std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvarine-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

std::filesystem::path& DataHome() {
  static std::filesystem::path path;
  return path;
}

}  // namespace

void TempDataHome::SetUp() {
  DataHome() = MakeTempDir();
  setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
}

void TempDataHome::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(DataHome(), ignored);
}

const std::filesystem::path& TempDataHome::Path() { return DataHome(); }

TempDir::TempDir() : path_(MakeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedDataHome::ScopedDataHome() {
  if (const char* previous = std::getenv("XDG_DATA_HOME")) previous_ = previous;
  setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
}

ScopedDataHome::~ScopedDataHome() {
  if (previous_) {
    setenv("XDG_DATA_HOME", previous_->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace test
