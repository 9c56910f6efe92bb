/*
 * Encodes with LZSS, keeping a binary search tree of window positions for each first byte, and
 * stores or reads compressed files under the user's data folder. Encode fills the look-ahead at
 * ring position 4078, then at each step takes the longest match that InsertNode found, writes a
 * literal or a two-byte match, and slides the window by deleting the oldest node and inserting the
 * new position. WriteCompressedFile and ReadCompressedFile check the names, build the path with
 * BuildPath, and go through MakeCompressedFile and DecodeCompressedFile.
 */
#include "engine/files/LzssCodec.h"

#include <system_error>
#include <utility>

#include "engine/files/CompressedFile.h"
#include "engine/files/FileNames.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

constexpr int kWindow = static_cast<int>(kLzssWindowSize);
constexpr int kMaxMatch = static_cast<int>(kLzssMaxMatch);
constexpr int kThreshold = static_cast<int>(kLzssThreshold);

// Takes the folder names off the queue, creating each level under the user's data folder; a
// failure shows up when the file is opened.
std::filesystem::path BuildPath(std::deque<std::string>& folders, const std::string& name) {
  std::filesystem::path path = platform::UserDataFolder();
  // A fresh account may not have its data folder yet; a failure shows when the file is written.
  std::error_code unmade;
  std::filesystem::create_directories(path, unmade);
  while (!folders.empty()) {
    path /= platform::Cp932ToUtf8(folders.front());
    folders.pop_front();
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
  }
  return path / platform::Cp932ToUtf8(name);
}

bool PlainFolders(const std::deque<std::string>& folders) {
  for (const std::string& folder : folders) {
    // A single folder name that is not plain refuses the whole path.
    if (!IsPlainFileName(folder)) return false;
  }
  return true;
}

}  // namespace

void LzssCodec::ResetTrees() {
  window_.fill(0);
  left_.fill(kNone);
  right_.fill(kNone);
  parent_.fill(kNone);
  matchPosition_ = 0;
  matchLength_ = 0;
}

int LzssCodec::ReadByte() {
  if (inputPosition_ >= input_.size()) return -1;
  return input_[inputPosition_++];
}

// Hangs the string at r into the tree of its first byte and finds the longest match on the way:
// the first node with the longest prefix wins; a full match replaces the old node.
void LzssCodec::InsertNode(int r) {
  // cmp starts positive, so the first step leaves the root by its right link, the only link a root
  // uses.
  int cmp = 1;
  const uint8_t* key = &window_[r];
  // The root for first byte key[0] sits at kWindow + 1 + key[0] in right_.
  int p = kWindow + 1 + key[0];
  right_[r] = left_[r] = kNone;
  matchLength_ = 0;
  for (;;) {
    if (cmp >= 0) {
      if (right_[p] == kNone) {
        right_[p] = r;
        parent_[r] = p;
        return;
      }
      p = right_[p];
    } else {
      if (left_[p] == kNone) {
        left_[p] = r;
        parent_[r] = p;
        return;
      }
      p = left_[p];
    }
    int i = 1;
    // Bytes 1 to 17 are compared; the mirror past index 4095 lets p + i reach 4112 without
    // wrapping.
    for (; i < kMaxMatch; ++i) {
      cmp = key[i] - window_[p + i];
      if (cmp != 0) break;
    }
    if (i > matchLength_) {
      matchPosition_ = p;
      matchLength_ = i;
      // An 18-byte match can't be beaten, so the descent stops and r takes p's place in the tree.
      if (matchLength_ >= kMaxMatch) break;
    }
  }
  // r inherits p's parent and children; where a child is kNone, the parent_ writes land in the
  // spare slot at index kNone.
  parent_[r] = parent_[p];
  left_[r] = left_[p];
  right_[r] = right_[p];
  parent_[left_[p]] = r;
  parent_[right_[p]] = r;
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = r;
  } else {
    left_[parent_[p]] = r;
  }
  // p is now out of every tree, so a later DeleteNode on it returns at once.
  parent_[p] = kNone;
}

void LzssCodec::DeleteNode(int p) {
  // Positions never inserted, or already replaced by a full match, have no parent and are skipped.
  if (parent_[p] == kNone) return;
  int q;
  if (right_[p] == kNone) {
    q = left_[p];
  } else if (left_[p] == kNone) {
    q = right_[p];
  } else {
    // With two children, the rightmost node of the left subtree takes p's place.
    q = left_[p];
    if (right_[q] != kNone) {
      do {
        q = right_[q];
      } while (right_[q] != kNone);
      right_[parent_[q]] = left_[q];
      parent_[left_[q]] = parent_[q];
      left_[q] = left_[p];
      parent_[left_[p]] = q;
    }
    right_[q] = right_[p];
    parent_[right_[p]] = q;
  }
  parent_[q] = parent_[p];
  // A root has only a right child, so the left side is never asked of a root.
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = q;
  } else {
    left_[parent_[p]] = q;
  }
  parent_[p] = kNone;
}

std::vector<uint8_t> LzssCodec::Encode(std::span<const uint8_t> input) {
  ResetTrees();
  input_ = input;
  inputPosition_ = 0;
  std::vector<uint8_t> out;
  out.reserve(LzssMaxPackedSize(input.size()));

  // A flag byte plus eight items of at most two bytes each.
  std::array<uint8_t, 17> group{};
  size_t groupSize = 1;
  uint8_t mask = 1;
  int s = 0;
  // The look-ahead starts at 4078, the position the decoder's ring starts at, so match positions
  // mean the same to both.
  int r = kWindow - kMaxMatch;
  int len = 0;
  for (int c; len < kMaxMatch && (c = ReadByte()) >= 0; ++len)
    window_[r + len] = static_cast<uint8_t>(c);
  if (len == 0) return out;
  // The 18 positions before r, all still zero, go into the trees first, so early matches can reach
  // into the zeroed window.
  for (int i = 1; i <= kMaxMatch; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    // Near the end a match is cut to the bytes still in the look-ahead.
    if (matchLength_ > len) matchLength_ = len;
    if (matchLength_ <= kThreshold) {
      matchLength_ = 1;
      group[0] |= mask;
      group[groupSize++] = window_[r];
    } else {
      group[groupSize++] = static_cast<uint8_t>(matchPosition_);
      // The low byte of the position, then its high four bits above the length minus 3: position
      // 0x9AB with length 5 gives 0xAB, 0x92.
      group[groupSize++] =
          static_cast<uint8_t>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - (kThreshold + 1)));
    }
    mask = static_cast<uint8_t>(mask << 1);
    if (mask == 0) {
      out.insert(out.end(), group.begin(), group.begin() + groupSize);
      group[0] = 0;
      groupSize = 1;
      mask = 1;
    }
    const int lastMatchLength = matchLength_;
    int i = 0;
    for (int c; i < lastMatchLength && (c = ReadByte()) >= 0; ++i) {
      DeleteNode(s);
      window_[s] = static_cast<uint8_t>(c);
      // The first 17 bytes are mirrored past the end, so comparisons that start near 4095 read the
      // wrapped bytes.
      if (s < kMaxMatch - 1) window_[s + kWindow] = static_cast<uint8_t>(c);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      InsertNode(r);
    }
    // The input is used up: the window still slides for the rest of the match, and the look-ahead
    // shrinks until it is empty, which ends the loop.
    while (i++ < lastMatchLength) {
      DeleteNode(s);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);
  if (groupSize > 1) out.insert(out.end(), group.begin(), group.begin() + groupSize);
  input_ = {};
  return out;
}

bool LzssCodec::WriteCompressedFile(std::deque<std::string>& folders, const std::string& name,
                                    std::span<const uint8_t> data) {
  if (!IsPlainFileName(name) || !PlainFolders(folders)) {
    // Cleared here too, so the queue is empty after a refused call just as after a written one.
    folders.clear();
    platform::Report(platform::QuotedUtf8(name), "refused to write a compressed file of that name");
    return false;
  }
  const std::filesystem::path path = BuildPath(folders, name);
  std::string error;
  // MakeCompressedFile runs Encode on this codec, which resets its window and trees first.
  if (!platform::WriteFileAtomically(path, MakeCompressedFile(*this, name, data), &error)) {
    platform::Report(platform::QuotedUtf8(name), "not written, " + error);
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> LzssCodec::ReadCompressedFile(std::deque<std::string>& folders,
                                                                  const std::string& name,
                                                                  std::string* error) {
  if (!IsPlainFileName(name) || !PlainFolders(folders)) {
    folders.clear();
    return std::nullopt;
  }
  // Reading also creates any missing folders on the way.
  const std::filesystem::path path = BuildPath(folders, name);
  // Room for the header and twice the largest payload, more than the encoder can write for it (at
  // most 18 MiB for 16 MiB).
  auto file = platform::ReadWholeFile(path, kCompressedHeaderSize + 2 * size_t{kMaxSavePayload});
  // A file that can't be read gives nothing without setting *error.
  if (!file) return std::nullopt;
  std::string reason;
  auto payload = DecodeCompressedFile(*file, kMaxSavePayload, &reason);
  if (payload) return payload;
  if (error) {
    *error = std::move(reason);
  } else {
    platform::Report(path.string(), reason);
  }
  return payload;
}

}  // namespace engine
