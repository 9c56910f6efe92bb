#include "engine/text/TextImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/text/FontTable.h"
#include "engine/text/SjisChars.h"
#include "platform/Clock.h"

namespace engine {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFF;
// The canvas grows by this many rows at a time as text reaches lower down.
constexpr int kRowBlock = 64;

// Shared by every canvas of the process, so that two made in the same millisecond differ.
int nameCounter = 0;

// A single-tile canvas sends its rows in bands of about this many pixels, so the buffer they pass
// through stays small whatever the canvas's size.
constexpr size_t kSendBandPixels = size_t{512} * 64;

// The rows a single-tile canvas sends, made here rather than in a copy of its texture: the canvas
// itself is the one copy it keeps. Shared by every canvas, it grows to the largest band sent once.
std::vector<uint32_t>& SendRows(size_t pixels) {
  static std::vector<uint32_t> rows;
  if (rows.size() < pixels) rows.resize(pixels);
  return rows;
}

// Rows of that width in one band: at least one.
int BandRows(int width) {
  return static_cast<int>(std::max<size_t>(kSendBandPixels / static_cast<size_t>(width), 1));
}

uint32_t TintComponent(uint32_t component, int level) {
  return (3 * (component >> 2) + static_cast<uint32_t>(level)) & 0xFF;
}

}  // namespace

std::string TextImageName(uint32_t milliseconds, int counter) {
  char name[32];
  std::snprintf(name, sizeof name, "%010d%03d", static_cast<int32_t>(milliseconds), counter);
  return name;
}

TextImage::~TextImage() { Destroy(); }

int TextImage::Create(int width, int height, [[maybe_unused]] int bitsPerPixel) {
  Destroy();
  width_ = width;
  height_ = height;
  if (width <= 0 || height <= 0 || width > kMaxCanvasSide || height > kMaxCanvasSide) return 0;
  // Rows are held from the top down as far as text has reached; the rest are 0.
  live_ = true;
  inkBottom_ = 0;
  blank_ = true;
  changed_ = {};
  textureName_ = TextImageName(platform::TimeGetTime(), nameCounter++);
  textureId_ = TextureNames::Resolve(textureName_);
  if (Graphics::Exists() && Graphics::Instance()->device()) {
    // Without a texture the canvas still takes text; uploads and draws then do nothing. A canvas
    // of one texture starts with the top rows only: Upload makes it taller as text goes lower.
    TextureManager& textures = *TextureManager::Instance();
    const int rows = textures.FitsOneTile(width, height) ? std::min(height, kRowBlock) : height;
    textures.CreateBlankTexture(textureName_, width, rows);
  }
  penX = penY = 0;
  cursor = 0;
  column = 0;
  // The new texture is made blank, like the canvas: nothing to clear or send yet.
  FontTable::Instance()->CreateFontForHeight(kTextFontHeight);
  return 1;
}

void TextImage::Release() {
  pixels_ = {};
  live_ = false;
  inkBottom_ = 0;
  changed_ = {};
}

void TextImage::Destroy() {
  Release();
  if (!textureName_.empty() && TextureManager::Exists()) {
    TextureManager::Instance()->ReleaseTexture(textureName_);
  }
  textureName_.clear();
  textureId_ = kNoTexture;
}

void TextImage::Clear() {
  penX = penY = 0;
  cursor = 0;
  column = 0;
  std::fill_n(pixels_.begin(), static_cast<size_t>(std::min(inkBottom_, HeldRows())) * width_, 0u);
  inkBottom_ = 0;
  blank_ = true;
  MarkAllChanged();
}

std::vector<uint32_t>& TextImage::pixels() {
  HoldRows(height_);
  inkBottom_ = height_;
  blank_ = false;
  MarkAllChanged();
  return pixels_;
}

const std::vector<uint32_t>& TextImage::pixels() const {
  HoldRows(height_);
  return pixels_;
}

int TextImage::HeldRows() const {
  return width_ > 0 ? static_cast<int>(pixels_.size() / static_cast<size_t>(width_)) : 0;
}

void TextImage::HoldRows(int bottom) const {
  if (!live_ || bottom <= HeldRows()) return;
  // At least twice the rows held, so that text going down row by row moves the canvas to new
  // memory only a few times.
  const int block = (bottom + kRowBlock - 1) / kRowBlock * kRowBlock;
  const int rows = std::min(std::max(block, 2 * HeldRows()), height_);
  const size_t size = static_cast<size_t>(rows) * static_cast<size_t>(width_);
  // Exactly that: a resize alone may double the allocation again.
  pixels_.reserve(size);
  pixels_.resize(size, 0u);
}

void TextImage::MarkChanged(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  if (changed_.right <= changed_.left) {
    changed_ = {left, top, right, bottom};
    return;
  }
  changed_ = {std::min(changed_.left, left), std::min(changed_.top, top),
              std::max(changed_.right, right), std::max(changed_.bottom, bottom)};
}

void TextImage::ClearAll() {
  Clear();
  ClearTexture();
}

uint32_t TextImage::Pixel(int x, int y) const {
  if (!HasPixels() || x < 0 || y < 0 || x >= width_ || y >= HeldRows()) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

TextureEntry* TextImage::Entry() const {
  if (textureId_ == kNoTexture || !TextureManager::Exists()) return nullptr;
  return TextureManager::Instance()->Find(textureId_);
}

void TextImage::ClearTexture() {
  TextureEntry* entry = Entry();
  if (!entry) return;
  const bool single = entry->tiles.size() == 1;
  for (TextureTile& tile : entry->tiles) {
    if (!tile.texture) continue;
    platform::DeviceTexture& texture = *tile.texture;
    const int rows = single ? std::min(height_, texture.height()) : texture.height();
    if (single) {
      const int band = BandRows(texture.width());
      const size_t count = static_cast<size_t>(band) * texture.width();
      std::vector<uint32_t>& zeros = SendRows(count);
      std::fill_n(zeros.begin(), count, 0u);
      for (int top = 0; top < rows; top += band) {
        texture.Write(0, top, texture.width(), std::min(band, rows - top), zeros.data(),
                      texture.width());
      }
      continue;
    }
    int pitch = 0;
    uint32_t* texels = texture.Lock(pitch);
    std::fill_n(texels, static_cast<size_t>(std::max(rows, 0)) * pitch, 0u);
    texture.Unlock();
  }
  // A blank canvas matches the cleared texture; any other must be copied whole again.
  if (blank_) {
    changed_ = {};
  } else {
    MarkAllChanged();
  }
}

void TextImage::Upload() {
  TextureEntry* entry = Entry();
  if (!entry || !HasPixels() || entry->tiles.empty()) return;
  // Rows below the held ones have been 0 in the texture as on the canvas since it was made.
  IntRect area{std::max(changed_.left, 0), std::max(changed_.top, 0),
               std::min(changed_.right, width_), std::min(changed_.bottom, HeldRows())};
  changed_ = {};
  if (entry->tiles.size() == 1 && GrowTexture(*entry)) area = {0, 0, width_, HeldRows()};
  if (area.right <= area.left || area.bottom <= area.top) return;
  if (entry->tiles.size() == 1) {
    UploadSingleTile(*entry, area);
  } else {
    UploadTiles(*entry, area);
  }
}

bool TextImage::GrowTexture(const TextureEntry& entry) {
  const platform::DeviceTexture* texture = entry.tiles.front().texture.get();
  if (!texture || texture->height() >= inkBottom_) return false;
  // At least twice as tall, so that a canvas filling up row by row is made again only a few times.
  const int ink = (inkBottom_ + kRowBlock - 1) / kRowBlock * kRowBlock;
  const int rows = std::min(height_, std::max(ink, 2 * texture->height()));
  return TextureManager::Instance()->RemakeBlank(textureName_, width_, rows);
}

void TextImage::UploadSingleTile(TextureEntry& entry, const IntRect& area) {
  TextureTile& tile = entry.tiles.front();
  if (!tile.texture) return;
  platform::DeviceTexture& texture = *tile.texture;
  const int bottom = std::min(area.bottom, texture.height());
  const int right = std::min(area.right, texture.width());
  const int width = right - area.left;
  if (width <= 0 || bottom <= area.top) return;
  const int band = BandRows(width);
  std::vector<uint32_t>& rows = SendRows(static_cast<size_t>(width) * band);
  for (int top = area.top; top < bottom; top += band) {
    const int end = std::min(top + band, bottom);
    for (int y = top; y < end; ++y) {
      const uint32_t* in = pixels_.data() + static_cast<size_t>(y) * width_ + area.left;
      uint32_t* out = rows.data() + static_cast<size_t>(y - top) * width;
      for (int x = 0; x < width; ++x) out[x] = in[x] != 0 ? in[x] | kOpaque : 0;
    }
    texture.Write(area.left, top, width, end - top, rows.data(), width);
  }
}

// Split textures take their alpha from the red component and keep what they had under blank
// pixels.
void TextImage::UploadTiles(TextureEntry& entry, const IntRect& area) {
  const int tileWidth = entry.level0Width;
  const int tileHeight = entry.level0Height;
  if (tileWidth <= 0 || tileHeight <= 0) return;
  for (int ty = 0; ty < entry.tilesY; ++ty) {
    for (int tx = 0; tx < entry.tilesX; ++tx) {
      TextureTile& tile = entry.tiles.at(static_cast<size_t>(ty) * entry.tilesX + tx);
      const int left = tx * tileWidth;
      const int top = ty * tileHeight;
      if (!tile.texture || left >= width_ || top >= height_) continue;
      platform::DeviceTexture& texture = *tile.texture;
      // The changed area in the tile's own pixels.
      const int x0 = std::max(area.left - left, 0);
      const int y0 = std::max(area.top - top, 0);
      const int x1 = std::min({tileWidth, width_ - left, texture.width(), area.right - left});
      const int y1 = std::min({tileHeight, height_ - top, texture.height(), area.bottom - top});
      if (x1 <= x0 || y1 <= y0) continue;
      int pitch = 0;
      uint32_t* texels = texture.Lock(pitch);
      for (int y = y0; y < y1; ++y) {
        const uint32_t* in = pixels_.data() + static_cast<size_t>(top + y) * width_ + left;
        uint32_t* out = texels + static_cast<size_t>(y) * pitch;
        for (int x = x0; x < x1; ++x) {
          if (in[x] != 0) out[x] = in[x] | (in[x] >> 16 & 0xFF) << 24;
        }
      }
      texture.UnlockRect(x0, y0, x1 - x0, y1 - y0);
    }
  }
}

void TextImage::Draw(int layer, const Vec2* centre, const Vec2* topLeft, float alpha) const {
  const TextureEntry* entry = Entry();
  if (!entry || (!centre && !topLeft)) return;
  const auto w = static_cast<float>(entry->level0Width);
  const auto h = static_cast<float>(entry->level0Height);
  // A single texture may hold only the canvas's top rows (those below are 0 and would draw
  // nothing); it is placed where the whole canvas would be.
  const float placed = entry->tiles.size() == 1 ? std::max(h, static_cast<float>(height_)) : h;
  const float left = centre ? centre->x - w / 2 : topLeft->x;
  const float top = centre ? centre->y - placed / 2 : topLeft->y;
  const float z = SpriteDepth(layer, 0);
  IdQuad item;
  item.texture = textureId_;
  item.corners = {Vec3{left, top, z}, Vec3{left + w, top, z}, Vec3{left, top + h, z},
                  Vec3{left + w, top + h, z}};
  item.uLeft = 0.0f;
  item.uRight = 1.0f;
  item.vTop = 0.0f;
  item.vBottom = 1.0f;
  item.color = SpriteColour(alpha, kWhite);
  Graphics::Instance()->AddQuad(layer, item);
}

void TextImage::SetGlyphPalette(uint32_t colour) {
  if (paletteColour_ == colour) return;  // most glyphs share their run's tint
  paletteColour_ = colour;
  const uint32_t red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
  for (int i = 0; i < 256; ++i) {
    palette_[i] =
        TintComponent(red, i) << 16 | TintComponent(green, i) << 8 | TintComponent(blue, i);
  }
  palette_[0] = 0;
}

TextSize TextImage::DrawGlyphAt(uint16_t code, int x, int y, int height, uint32_t colour) {
  return DrawGlyph(code, x, y, height, colour, false);
}

TextSize TextImage::DrawGlyphBefore(uint16_t code, int x, int y, int height, uint32_t colour) {
  return DrawGlyph(code, x, y, height, colour, true);
}

TextSize TextImage::DrawGlyph(uint16_t code, int x, int y, int height, uint32_t colour,
                              bool before) {
  SetGlyphPalette(colour);
  FontEntry& font = FontTable::Instance()->Get(height);
  if (!font.font) return {0, font.metrics.height};
  const platform::GlyphImage& glyph = font.font->Glyph(code);
  const int left = x + glyph.originX - (before ? glyph.cellIncX : 0);
  const int top = y + font.metrics.ascent + glyph.originY - glyph.blackBoxY;
  Blit(glyph, left, top);
  return {glyph.cellIncX, font.metrics.height};
}

// Copies the whole padded box, clipped to the canvas.
void TextImage::Blit(const platform::GlyphImage& glyph, int left, int top) {
  if (!HasPixels() || glyph.pitch <= 0 || glyph.blackBoxY <= 0) return;
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{left} + glyph.pitch, width_);
  const int64_t y1 = std::min<int64_t>(int64_t{top} + glyph.blackBoxY, height_);
  if (x1 <= x0 || y1 <= y0) return;
  blank_ = false;
  HoldRows(static_cast<int>(y1));
  inkBottom_ = std::max(inkBottom_, static_cast<int>(y1));
  MarkChanged(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
              static_cast<int>(y1));
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* levels = glyph.levels.data() + (y - top) * glyph.pitch;
    uint32_t* out = pixels_.data() + y * width_;
    for (int64_t x = x0; x < x1; ++x) out[x] = palette_[levels[x - left]];
  }
}

TextSize TextImage::MeasureText(std::string_view text, int height) {
  FontEntry& font = FontTable::Instance()->Get(height);
  const int width = font.font ? font.font->TextExtent(UpToZero(text)) : 0;
  return {width, font.metrics.height};
}

int TextImage::WidestLine(std::string_view text, int height) {
  FontEntry& font = FontTable::Instance()->Get(height);
  if (!font.font) return 0;
  text = UpToZero(text);
  int widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    widest = std::max(widest, font.font->TextExtent(text.substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

IntRect TextImage::MeasureTextBlock(std::string_view text, int height) {
  text = UpToZero(text);
  int lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      ++lines;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (i + 1 == text.size()) {
      ++lines;  // the last line, when the text does not end with a break
    }
  }
  const int lineHeight = FontTable::Instance()->Get(height).metrics.height;
  return {0, 0, WidestLine(text, height), lines * lineHeight};
}

TextSize TextImage::MeasureGlyph(uint16_t code, int height) {
  FontEntry& font = FontTable::Instance()->Get(height);
  return {font.font ? font.font->Advance(code) : 0, font.metrics.height};
}

}  // namespace engine
