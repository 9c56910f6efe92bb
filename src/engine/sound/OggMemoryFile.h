#pragma once

#include <cstddef>
#include <cstdint>

// Keeps vorbisfile from defining its unused file callbacks in every file that includes it.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

namespace engine {

// A whole Ogg file in memory, read by vorbisfile through the callbacks below.
struct OggMemoryFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

size_t OggMemoryRead(void* destination, size_t elementSize, size_t count, void* source);
// Positions stay within 0..size; an unknown mode is refused with a line on stdout.
int OggMemorySeek(void* source, ogg_int64_t offset, int mode);
int OggMemoryClose(void* source);
long OggMemoryTell(void* source);
ov_callbacks OggMemoryCallbacks();

}  // namespace engine
