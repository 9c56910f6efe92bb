#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Geometry.h"
#include "engine/graphics/TextureNames.h"
#include "engine/text/IntRect.h"
#include "engine/text/TextRun.h"
#include "platform/Font.h"

namespace engine {

struct TextureEntry;

// A width and height in pixels; for one character its advance and line height.
struct TextSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const TextSize&, const TextSize&) = default;
};

constexpr int kTextFontHeight = 18;
constexpr int kNoColumnLimit = 0;
constexpr int kTypewriteColumns = 44;
constexpr int kMeasureColumns = 80;
// Larger canvases are refused before anything is allocated.
constexpr int kMaxCanvasSide = 4096;

// A texture name from the clock's milliseconds and a counter: "%010d%03d".
std::string TextImageName(uint32_t milliseconds, int counter);

// A CPU canvas of 0x00RRGGBB words that text is rendered into, with a texture under a unique name,
// into which the canvas is uploaded and which is drawn as one quad. Pixel 0 is transparent in the
// texture. The texture is the canvas's size, or, when one texture holds it, as tall as the rows its
// text has reached so far.
class TextImage {
 public:
  TextImage() = default;
  // Gives the texture back too.
  ~TextImage();
  TextImage(const TextImage&) = delete;
  TextImage& operator=(const TextImage&) = delete;

  // Makes the canvas and a blank texture of that size; 0 when the canvas cannot be made. The
  // canvas is always 32-bit; bitsPerPixel is what every caller passes, 32. A second Create gives
  // up the first canvas and texture.
  int Create(int width, int height, int bitsPerPixel);
  // Frees the canvas; drawing into it does nothing from then on.
  void Release();
  // Frees the canvas and gives the texture back to the texture manager.
  void Destroy();
  // Pen, cursor and column to 0, every pixel to 0.
  void Clear();
  void ClearTexture();
  void ClearAll();
  // Copies the canvas into the texture. Only what changed since the texture last matched the
  // canvas goes to the device: the texture ends up as a copy of the whole canvas would leave it.
  void Upload();
  // One quad of the whole texture around centre, or from topLeft when centre is null; nothing
  // when both are null.
  void Draw(int layer, const Vec2* centre, const Vec2* topLeft, float alpha) const;

  // The tint of the next glyphs: coverage level i becomes 3 * (component >> 2) + i per component.
  void SetGlyphPalette(uint32_t colour);
  // Draws a character with its cell starting at the pen, or ending at it; both give the advance
  // and the line height. The glyph's whole box, background included, covers what lay under it.
  TextSize DrawGlyphAt(uint16_t code, int x, int y, int height, uint32_t colour);
  TextSize DrawGlyphBefore(uint16_t code, int x, int y, int height, uint32_t colour);

  // Width and line height of one line of CP932 text.
  static TextSize MeasureText(std::string_view text, int height);
  // The rectangle from (0, 0) that the lines of text fill (cut at CR LF, CR or LF).
  static IntRect MeasureTextBlock(std::string_view text, int height);
  // The widest of the lines of text.
  static int WidestLine(std::string_view text, int height);
  // Advance and line height of one character.
  static TextSize MeasureGlyph(uint16_t code, int height);

  // Lays the runs out, wrapping at wrapWidth pixels, sets bounds to what they cover and uploads.
  void DrawRuns(const std::vector<TextRun>& runs, IntRect& bounds, int wrapWidth);
  // How wide a literal run is drawn.
  static int RunWidth(const TextRun& run);
  // Keeps the characters of a literal run, from its x on, whose cells end by right: the run then
  // stops where the text after it begins.
  static void CutRun(TextRun& run, int right);
  // Writes text from the cursor on, in white, wrapping by columns (44 when no limit is given),
  // and uploads. all = 0 writes one character per call. 1 once the cursor is at the end.
  int Typewrite(std::string_view text, int height, int all = 1, int columns = kNoColumnLimit);
  // The size text would take from the cursor on with column wrapping (80 when no limit is
  // given); the cursor goes back to 0.
  TextSize MeasureWrapped(std::string_view text, int height, int columns = kNoColumnLimit);

  const std::string& textureName() const { return textureName_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool HasPixels() const { return live_; }
  // The whole canvas, width() words per row; empty before Create and after Release. Writing
  // through it makes the next Upload copy the whole canvas.
  std::vector<uint32_t>& pixels();
  const std::vector<uint32_t>& pixels() const;
  // 0 outside the canvas.
  uint32_t Pixel(int x, int y) const;
  const std::array<uint32_t, 256>& glyphPalette() const { return palette_; }

  // The layout state: pen from the canvas's top-left, the byte where Typewrite goes on, and
  // Typewrite's column count (two per double-byte character).
  int penX = 0;
  int penY = 0;
  size_t cursor = 0;
  int column = 0;

 private:
  TextSize DrawGlyph(uint16_t code, int x, int y, int height, uint32_t colour, bool before);
  void Blit(const platform::GlyphImage& glyph, int left, int top);
  TextureEntry* Entry() const;
  // Makes a single texture that is shorter than the canvas's ink taller; true when it was made
  // again (blank).
  bool GrowTexture(const TextureEntry& entry);
  void UploadSingleTile(TextureEntry& entry, const IntRect& area);
  void UploadTiles(TextureEntry& entry, const IntRect& area);
  // The canvas's part that the texture may not match yet.
  void MarkChanged(int left, int top, int right, int bottom);
  void MarkAllChanged() { MarkChanged(0, 0, width_, height_); }
  // The rows from the top that the canvas holds; all below are 0.
  int HeldRows() const;
  // Holds at least the rows above bottom.
  void HoldRows(int bottom) const;

  // Layout steps (TextLayout.cpp).
  int LayOutRun(const TextRun& run, IntRect& bounds, int wrapWidth);
  void LayOutRightAligned(const TextRun& run);
  int LayOutLiteral(const TextRun& run);
  void TypewriterBreak(uint16_t code, int columns, int lineHeight);
  void TypewriterLine(int lineHeight);

  int width_ = 0;
  int height_ = 0;
  // The top HeldRows() rows of the canvas: a window's text seldom fills its image, so the rows
  // below the lowest text take no memory. The const readers hold the rest too.
  mutable std::vector<uint32_t> pixels_;
  bool live_ = false;  // made and not released
  int inkBottom_ = 0;  // every row from here down is 0: Clear stops here
  std::string textureName_;
  TextureId textureId_ = kNoTexture;
  std::array<uint32_t, 256> palette_{};
  std::optional<uint32_t> paletteColour_;
  IntRect changed_;    // empty (right <= left) when the texture matches the canvas
  bool blank_ = true;  // every pixel 0
};

}  // namespace engine
