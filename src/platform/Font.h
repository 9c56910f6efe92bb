#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// One glyph as 65-level coverage (0 empty .. 64 full), the form the game's text canvas tints.
struct GlyphImage {
  int blackBoxX = 0;  // inked box width and height in pixels; 0 for a blank glyph
  int blackBoxY = 0;
  int originX = 0;   // box's left edge relative to the pen
  int originY = 0;   // the box's top lies ascent + originY - blackBoxY below the cell's top
  int cellIncX = 0;  // advance of the pen
  int pitch = 0;     // bytes per row: blackBoxX rounded up to a multiple of 4
  std::vector<uint8_t> levels;  // blackBoxY rows of pitch bytes, top row first
};

// The game's Mincho face at one cell height (ascent + descent), looked up through fontconfig.
class Font {
 public:
  // Null, with a line on stderr, when neither Mincho face is installed.
  static std::unique_ptr<Font> Open(int cellHeight);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int height() const { return height_; }
  int ascent() const { return ascent_; }

  // code: a CP932 character as lead byte * 256 + trail byte, or a single byte.
  // False when the character has no glyph; out then describes an empty glyph of advance 0.
  bool RenderGlyph(uint16_t code, GlyphImage& out);
  // The same glyph from a bounded cache of the characters drawn lately, rasterised only when it
  // is not there. The reference holds until the next call.
  const GlyphImage& Glyph(uint16_t code);
  // Keeps at most that many glyphs (0: none, every glyph is rasterised again); empties the cache.
  void SetGlyphCacheCapacity(size_t glyphs);
  size_t cachedGlyphs() const { return cache_.size(); }

  static constexpr size_t kGlyphCacheCapacity = 2048;
  int Advance(uint16_t code);
  // Width of one line of CP932 text: the sum of its characters' advances.
  int TextExtent(std::string_view cp932);

 private:
  struct Face;
  explicit Font(std::unique_ptr<Face> face, int height, int ascent);
  bool Load(uint16_t code, bool render);

  std::unique_ptr<Face> face_;
  int height_;
  int ascent_;
  std::map<uint16_t, int> advances_;
  std::map<uint16_t, uint32_t> glyphIndices_;  // 0: no glyph

  // The glyph cache: a slot per glyph, found through a table by character code; when full, the
  // clock hand passes over glyphs used since its last round and takes the first one that was not.
  struct CachedGlyph {
    uint16_t code = 0;
    bool used = false;
    GlyphImage image;
  };
  std::vector<CachedGlyph> cache_;
  std::vector<uint16_t> slotOfCode_;  // slot + 1, 0 for none
  size_t cacheCapacity_ = kGlyphCacheCapacity;
  size_t hand_ = 0;
  GlyphImage uncached_;
};

}  // namespace platform
