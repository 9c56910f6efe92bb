#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// What is wrong with an Ogg file whose pages stop before the one that ends its stream, as a file
// cut short does; empty when they reach it. The decoders play what there is of such a file.
[[nodiscard]] std::string OggShortfall(const uint8_t* data, size_t size);

}  // namespace engine
