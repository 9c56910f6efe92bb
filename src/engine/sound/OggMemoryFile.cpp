#include "engine/sound/OggMemoryFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr int kSeekSet = 0;
constexpr int kSeekCurrent = 1;
constexpr int kSeekEnd = 2;
// The pages are looked over in pieces, so no second copy of the whole file is made.
constexpr size_t kScanPiece = size_t{64} * 1024;

size_t ClampPosition(ogg_int64_t position, size_t size) {
  if (position < 0) return 0;
  return static_cast<uint64_t>(position) > size ? size : static_cast<size_t>(position);
}

}  // namespace

size_t OggMemoryRead(void* destination, size_t elementSize, size_t count, void* source) {
  auto* file = static_cast<OggMemoryFile*>(source);
  if (elementSize == 0 || file->position >= file->size) return 0;
  // Whole elements only; the decoder asks with element size 1.
  size_t wanted = std::min(count, (file->size - file->position) / elementSize);
  size_t bytes = wanted * elementSize;
  std::memcpy(destination, file->data + file->position, bytes);
  file->position += bytes;
  return wanted;
}

int OggMemorySeek(void* source, ogg_int64_t offset, int mode) {
  auto* file = static_cast<OggMemoryFile*>(source);
  const auto size = static_cast<ogg_int64_t>(file->size);
  const auto current = static_cast<ogg_int64_t>(file->position);
  switch (mode) {
    case kSeekSet:
      file->position = ClampPosition(offset, file->size);
      return 0;
    case kSeekCurrent:
      // Guarded so a huge offset cannot overflow the sum.
      file->position =
          offset > size - current ? file->size : ClampPosition(current + offset, file->size);
      return 0;
    case kSeekEnd:
      file->position =
          offset > 0 ? file->size : ClampPosition(size + std::max(offset, -size), file->size);
      return 0;
    default:
      std::fputs("*** ERROR *** Unknown seek command in VorbisSeek\n", stdout);
      return -1;
  }
}

int OggMemoryClose(void* /*source*/) { return 0; }

long OggMemoryTell(void* source) {
  return static_cast<long>(static_cast<OggMemoryFile*>(source)->position);
}

ov_callbacks OggMemoryCallbacks() {
  return ov_callbacks{OggMemoryRead, OggMemorySeek, OggMemoryClose, OggMemoryTell};
}

std::string OggShortfall(const uint8_t* data, size_t size) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_page page;
  bool ended = false;
  bool seen = true;
  for (size_t at = 0; at < size && seen;) {
    const size_t piece = std::min(kScanPiece, size - at);
    char* room = ogg_sync_buffer(&sync, static_cast<long>(piece));
    // Without room the file is not looked at further, and not called short on a guess.
    seen = room != nullptr;
    if (!seen) break;
    std::memcpy(room, data + at, piece);
    ogg_sync_wrote(&sync, static_cast<long>(piece));
    at += piece;
    // Damaged bytes between pages are skipped, as the decoders skip them.
    for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;) {
      if (got > 0) ended = ogg_page_eos(&page) != 0;
    }
  }
  ogg_sync_clear(&sync);
  if (ended || !seen) return {};
  return "cut short, its stream stops before its last page; what is there is played";
}

}  // namespace engine
