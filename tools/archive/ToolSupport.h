#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

namespace fs = std::filesystem;

// One line on stderr and exit code 1, from anywhere below main.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command used the wrong way: one line on stderr and exit code 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Quote(const std::string& utf8);

// The CP932 form of a UTF-8 text, or nothing when a character has none (the converter drops those).
std::optional<std::string> StrictCp932(std::string_view utf8);

// The CP932 form of a name for an archive entry; a ToolError when it has none or is too long.
std::string ToCp932Name(const std::string& utf8);

// The whole of a regular file of at most maxSize bytes, or a ToolError.
std::vector<uint8_t> ReadInput(const fs::path& path, size_t maxSize);

// Writes the file whole or not at all, or a ToolError.
void WriteOutput(const fs::path& path, std::span<const uint8_t> bytes);

}  // namespace tool
