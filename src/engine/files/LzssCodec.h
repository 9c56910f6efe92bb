#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/files/Lzss.h"

namespace engine {

// The LZSS encoder (binary search trees over the window, one tree per first byte) and the
// compressed files kept in the user's data folder. About 54 KB: make one per save or load.
class LzssCodec {
 public:
  // Saves hold far less; anything above this is a damaged header.
  static constexpr uint32_t kMaxSavePayload = 16u << 20;

  // The packed form of input, at most LzssMaxPackedSize(input.size()) bytes. The same input
  // always gives the same bytes: the window and trees are reset at every call.
  std::vector<uint8_t> Encode(std::span<const uint8_t> input);

  // Stores data as the compressed file name inside the folders taken off the front of folders
  // (which is empty afterwards), under the user's data folder. Missing folders are created. The
  // old file is replaced only once the new one is complete; false (and a line on stderr) when
  // nothing was written.
  bool WriteCompressedFile(std::deque<std::string>& folders, const std::string& name,
                           std::span<const uint8_t> data);

  // The decoded payload of a compressed file, its size the header's unpacked size (empty payloads
  // give an empty buffer); nothing when the file is missing or damaged. Why a damaged file was
  // refused goes to *error when given, else in a line on stderr.
  std::optional<std::vector<uint8_t>> ReadCompressedFile(std::deque<std::string>& folders,
                                                         const std::string& name,
                                                         std::string* error = nullptr);

 private:
  static constexpr int kNone = static_cast<int>(kLzssWindowSize);

  void ResetTrees();
  void InsertNode(int r);
  void DeleteNode(int p);
  int ReadByte();

  // The window, plus a mirror of its first bytes so an 18-byte comparison never wraps.
  std::array<uint8_t, kLzssWindowSize + kLzssMaxMatch - 1> window_{};
  std::array<int, kLzssWindowSize + 1> left_{};
  std::array<int, kLzssWindowSize + 257>
      right_{};  // the last 256 are the roots, one per first byte
  std::array<int, kLzssWindowSize + 1> parent_{};
  int matchPosition_ = 0;
  int matchLength_ = 0;
  std::span<const uint8_t> input_;
  size_t inputPosition_ = 0;
};

}  // namespace engine
