#include "platform/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <memory>

namespace platform {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr size_t kPngSignatureSize = 8;
constexpr size_t kPngChunkFrame = 12;  // length, type and CRC around a chunk's data

// SDL_image hands libpng whatever a read gives without telling it that the bytes ran out, and
// libpng then decodes the bytes it already had over and over: a chunk claiming more bytes than
// are left can take minutes. So a PNG is decoded only when every chunk up to IEND lies inside it.
bool PngChunksInside(const uint8_t* data, size_t size) {
  size_t at = kPngSignatureSize;
  while (at <= size && size - at >= kPngChunkFrame) {
    const uint8_t* chunk = data + at;
    const uint32_t length = uint32_t{chunk[0]} << 24 | uint32_t{chunk[1]} << 16 |
                            uint32_t{chunk[2]} << 8 | uint32_t{chunk[3]};
    if (length > size - at - kPngChunkFrame) return false;
    if (SDL_memcmp(chunk + 4, "IEND", 4) == 0) return true;
    at += kPngChunkFrame + length;
  }
  return false;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(ImageFormat format, const uint8_t* data, size_t size,
                                        int maxSide) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return std::nullopt;
  if (format == ImageFormat::Png && !PngChunksInside(data, size)) return std::nullopt;
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!stream) return std::nullopt;
  // The format is named, so no other decoder ever sees the bytes.
  SurfacePtr decoded(format == ImageFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadBMP_RW(stream));
  SDL_RWclose(stream);
  if (!decoded || decoded->w <= 0 || decoded->h <= 0 || decoded->w > maxSide ||
      decoded->h > maxSide) {
    return std::nullopt;
  }
  SurfacePtr argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return std::nullopt;
  DecodedImage image;
  image.width = argb->w;
  image.height = argb->h;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (SDL_LockSurface(argb.get()) != 0) return std::nullopt;
  const auto* rows = static_cast<const uint8_t*>(argb->pixels);
  for (int y = 0; y < image.height; ++y) {
    SDL_memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width,
               rows + static_cast<size_t>(y) * argb->pitch, static_cast<size_t>(image.width) * 4);
  }
  SDL_UnlockSurface(argb.get());
  return image;
}

bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return false;
  return IMG_SavePNG(surface.get(), path.string().c_str()) == 0;
}

}  // namespace platform
