#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Writes bytes to a temporary file in path's folder, flushes it to disk and renames it over path,
// so path holds either its old bytes or all the new ones. On failure returns false, leaves path
// as it was, removes the temporary file and describes the failure in *error when given.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path,
                                       std::span<const uint8_t> bytes,
                                       std::string* error = nullptr);

// The whole content of a regular file, or nothing when it can't be read or holds more than
// maxSize bytes (checked before anything is allocated).
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                                size_t maxSize);

}  // namespace platform
