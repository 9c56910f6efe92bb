#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace test {

// Points XDG_DATA_HOME at a fresh temporary folder for the whole test process.
class TempDataHome : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static const std::filesystem::path& Path();
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points XDG_DATA_HOME at a fresh temporary folder while it lives, so saves go there; the old
// value comes back after.
class ScopedDataHome {
 public:
  ScopedDataHome();
  ~ScopedDataHome();
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  std::optional<std::string> previous_;
  TempDir folder_;
};

}  // namespace test
