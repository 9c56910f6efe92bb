/*
 * Turns PNG or BMP bytes held in memory into 0xAARRGGBB pixel rows through SDL_image, and writes
 * such rows back out as a PNG file. A PNG is first walked chunk by chunk, recomputing each chunk's
 * checksum from a table built at compile time, so damaged data is refused with a reason before the
 * decoder sees it. Every refusal goes through Refuse, which fills the optional error text and
 * yields an empty result.
 */
#include "platform/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace platform {
namespace {

// Frees the SDL surface when its owning pointer goes out of scope, so each early return in
// DecodeImage releases what it made.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kPngChunkOverhead = 12;  // length, type, checksum

// One entry per byte value, each the result of eight shift-and-xor steps; Crc32 then folds in a
// whole byte per lookup instead of eight single-bit steps.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(const uint8_t* bytes, size_t count) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

std::nullopt_t Refuse(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

// Null when every chunk up to the end chunk lies inside the bytes and matches its checksum, else
// why not. Damaged data is refused here, before the decoder prints its own anonymous complaint.
const char* PngDamage(const uint8_t* data, size_t size) {
  if (size < kPngSignature.size() ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), data)) {
    return "it has no PNG signature";
  }
  // Each pass needs room for a whole chunk frame: a chunk of 13 data bytes at offset 8 takes 12 +
  // 13 = 25 bytes, so the next starts at 33. The bounds are checked by subtracting from size,
  // which cannot overflow because at never passes size.
  size_t at = kPngSignature.size();
  while (size - at >= kPngChunkOverhead) {
    const uint32_t length = BigEndian32(data + at);
    if (length > size - at - kPngChunkOverhead) return "a PNG chunk runs past its end";
    const uint8_t* type = data + at + 4;
    // The checksum covers the four type bytes and the data, and is stored right after them.
    if (Crc32(type, length + 4) != BigEndian32(type + 4 + length)) {
      return "a PNG chunk fails its checksum";
    }
    if (std::equal(type, type + 4, "IEND")) return nullptr;
    at += kPngChunkOverhead + length;
  }
  return "its PNG data ends before the end chunk";
}

}  // namespace

std::optional<DecodedImage> DecodeImage(ImageFormat format, const uint8_t* data, size_t size,
                                        int maxSide, std::string* error) {
  // The size must fit in an int because SDL's memory stream takes its length as one.
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
    return Refuse(error, "it is empty or too large");
  }
  if (format == ImageFormat::Png) {
    if (const char* damage = PngDamage(data, size)) return Refuse(error, damage);
  }
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!stream) return Refuse(error, "it cannot be opened");
  // The format is named, so no other decoder ever sees the bytes.
  SurfacePtr decoded(format == ImageFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadBMP_RW(stream));
  SDL_RWclose(stream);
  if (!decoded) return Refuse(error, "it cannot be decoded");
  // The side limit is checked on the decoded surface, before the converted copy is made.
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > maxSide || decoded->h > maxSide) {
    return Refuse(error, "its size is out of range");
  }
  SurfacePtr argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return Refuse(error, "it cannot be converted");
  DecodedImage image;
  image.width = argb->w;
  image.height = argb->h;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (SDL_LockSurface(argb.get()) != 0) return Refuse(error, "it cannot be read");
  const auto* rows = static_cast<const uint8_t*>(argb->pixels);
  // Rows are copied one at a time because the surface's pitch may be wider than width * 4 bytes.
  for (int y = 0; y < image.height; ++y) {
    SDL_memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width,
               rows + static_cast<size_t>(y) * argb->pitch, static_cast<size_t>(image.width) * 4);
  }
  SDL_UnlockSurface(argb.get());
  return image;
}

bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height) {
  // The surface borrows the caller's pixels with rows packed at width * 4 bytes; only the surface
  // itself is freed on return.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return false;
  return IMG_SavePNG(surface.get(), path.string().c_str()) == 0;
}

}  // namespace platform
