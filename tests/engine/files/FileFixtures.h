/*
 * Helpers for the file tests: byte vectors from text, whole-file binary writes and reads,
 * little-endian 32-bit values patched or read at an offset, and a scoped switch of the current
 * folder into a fresh temporary folder.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace test {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a path that cannot be opened or written throws instead of leaving
  // a short file.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PatchU32(Bytes& bytes, size_t offset, uint32_t value) {
  // Low byte first: 0x11223344 at offset 4 becomes bytes 44 33 22 11 at 4..7, and at() throws past
  // the end.
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t U32At(const Bytes& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
  return value;
}

// A temporary folder that is the current folder while the object lives.
class TempCurrentFolder {
 public:
  TempCurrentFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  // The body runs before dir_ is destroyed, so the old folder is current again before the
  // temporary one goes.
  ~TempCurrentFolder() { std::filesystem::current_path(previous_); }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

}  // namespace test
