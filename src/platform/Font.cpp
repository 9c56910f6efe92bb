/*
 * Finds a Mincho face through fontconfig and opens it with FreeType, scaled so the face fills a
 * pixel cell. It turns CP932 character codes into pen advances and 65-level coverage bitmaps. Load
 * maps each code to a glyph index only once, by way of a UTF-8 conversion, and loads that glyph.
 * Advance and TextExtent memoise widths, and RenderGlyph converts FreeType's grey bitmap and
 * refreshes the same width. Glyph puts a clock-replacement cache on top of RenderGlyph, indexed by
 * a table with an entry for every 16-bit code.
 */
#include "platform/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Report.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

constexpr const char* kFaceNames[] = {"IPAPMincho", "IPAMincho"};

// One FreeType library serves the whole process and is created on the first call. It is null when
// initialisation fails, and Open then refuses every size.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// The file of the installed face with exactly this family name, or "".
std::string FindFaceFile(const char* family) {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) {
    FcConfigDestroy(config);
    return path;
  }
  // Fills in the configured and default properties, so the request matches as any other fontconfig
  // request would.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    bool sameFamily = false;
    FcChar8* name = nullptr;
    // FcFontMatch returns a best match even when no face of that family is installed. The file is
    // taken only when one of the match's family names equals the request exactly, so the next name
    // in kFaceNames gets its turn.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (std::string(reinterpret_cast<char*>(name)) == family) sameFamily = true;
    }
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      path = reinterpret_cast<char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

// CP932 character code to a Unicode scalar; 0 when it has none.
uint32_t ToUnicode(uint16_t code) {
  std::string bytes;
  // Two-byte codes are sent lead byte first: 0x82A0 becomes the bytes 0x82, 0xA0, and 0x41 stays a
  // single byte.
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  std::string utf8 = Cp932ToUtf8(bytes);
  // A lone '?' coming back counts as no mapping, unless '?' itself was asked for.
  if (utf8.empty() || utf8 == "?") return code == '?' ? '?' : 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  // Decodes one UTF-8 sequence of up to three bytes; longer ones fall through to 0. For example,
  // E3 81 82 gives 0x3000 | 0x40 | 0x2 = 0x3042.
  if (s[0] < 0x80) return s[0];
  if ((s[0] & 0xE0) == 0xC0 && utf8.size() >= 2) return (s[0] & 0x1F) << 6 | (s[1] & 0x3F);
  if ((s[0] & 0xF0) == 0xE0 && utf8.size() >= 3) {
    return (s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
  }
  return 0;
}

}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

std::unique_ptr<Font> Font::Open(int cellHeight) {
  // Zero or negative heights are refused before any font lookup is made.
  if (!Library() || cellHeight <= 0) return nullptr;
  auto face = std::make_unique<Face>();
  // The handle is cleared after each failed family, so face->face is non-null only when the break
  // was taken.
  for (const char* family : kFaceNames) {
    std::string file = FindFaceFile(family);
    if (!file.empty() && FT_New_Face(Library(), file.c_str(), 0, &face->face) == 0) break;
    face->face = nullptr;
  }
  if (!face->face) {
    Report("no Mincho font", "install fonts-ipafont-mincho; text stays blank");
    return nullptr;
  }
  // Size the face so that ascent + descent, as the Windows metrics count them, is the cell height.
  FT_Face f = face->face;
  // FreeType's own ascender and descender are used only when the face has no OS/2 table, or when
  // that table's Windows metrics sum to 0.
  double ascentUnits = f->ascender, descentUnits = -f->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      ascentUnits = os2->usWinAscent;
      descentUnits = os2->usWinDescent;
    }
  }
  const double cellUnits = ascentUnits + descentUnits;
  if (cellUnits <= 0) return nullptr;
  // Worked example: with 1000 units per em, cellHeight 16 and 1100 cell units, ppem is 14.545. It
  // is set as round(14.545*64) = 931 in 26.6 fixed point at 72 dpi, so points equal pixels.
  const double ppem = cellHeight * f->units_per_EM / cellUnits;
  if (FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72) != 0) {
    return nullptr;
  }
  // The baseline's distance from the cell top, on the same scale: 880 of 1000 cell units at height
  // 16 gives 14.08, which rounds to 14.
  int ascent = static_cast<int>(std::lround(ascentUnits * cellHeight / cellUnits));
  return std::unique_ptr<Font>(new Font(std::move(face), cellHeight, ascent));
}

Font::Font(std::unique_ptr<Face> face, int height, int ascent)
    : face_(std::move(face)), height_(height), ascent_(ascent) {}

Font::~Font() = default;

bool Font::Load(uint16_t code, bool render) {
  // try_emplace inserts 0 only for a code not seen before, so added says whether a lookup is still
  // due. A code without a glyph stays cached as 0 and is never converted again.
  auto [it, added] = glyphIndices_.try_emplace(code, 0u);
  if (added) {
    // The conversion is costly; each character is looked up once.
    const uint32_t unicode = ToUnicode(code);
    it->second = unicode != 0 ? FT_Get_Char_Index(face_->face, unicode) : 0;
  }
  const FT_UInt index = it->second;
  if (index == 0) return false;
  // FT_LOAD_NO_BITMAP ignores embedded bitmap strikes, so every size comes from the outlines.
  // Without render, the glyph is loaded but not rasterised, which is enough for its advance.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (render ? FT_LOAD_RENDER : 0);
  return FT_Load_Glyph(face_->face, index, flags) == 0;
}

int Font::Advance(uint16_t code) {
  auto it = advances_.find(code);
  if (it != advances_.end()) return it->second;
  // advance.x is in 26.6 fixed point, so adding 32 and shifting by 6 rounds to whole pixels: 1000
  // gives 1032>>6 = 16. Codes without a glyph are cached with advance 0.
  int advance = Load(code, false) ? static_cast<int>((face_->face->glyph->advance.x + 32) >> 6) : 0;
  advances_.emplace(code, advance);
  return advance;
}

bool Font::RenderGlyph(uint16_t code, GlyphImage& out) {
  std::vector<uint8_t> buffer = std::move(out.levels);  // keeps its capacity for the next glyph
  buffer.clear();
  // Every field is reset before the load, so a false return leaves an empty glyph of advance 0.
  out = GlyphImage{};
  out.levels = std::move(buffer);
  if (!Load(code, true)) return false;
  FT_GlyphSlot slot = face_->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.cellIncX = static_cast<int>((slot->advance.x + 32) >> 6);
  // Keeps Advance in step with what was drawn and spares it a second load.
  advances_[code] = out.cellIncX;
  // Any pixel mode other than 8-bit grey, or an empty bitmap, is kept as a blank glyph that still
  // has its advance.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
    return true;  // a blank glyph: advance only
  }
  out.blackBoxX = static_cast<int>(bitmap.width);
  out.blackBoxY = static_cast<int>(bitmap.rows);
  out.originX = slot->bitmap_left;
  // Counts the box rows that lie below the baseline: bitmap_top 12 on a 15-row box gives 3.
  out.originY = out.blackBoxY - slot->bitmap_top;
  // Rows are padded to 4 bytes, and the padding stays 0: width 13 gives pitch 16.
  out.pitch = (out.blackBoxX + 3) & ~3;
  out.levels.assign(static_cast<size_t>(out.pitch) * out.blackBoxY, 0);
  // Maps grey levels 0..num_grays-1 onto 0..64 with rounding. With 256 greys, 255 becomes
  // (16320+127)/255 = 64 and 128 becomes (8192+127)/255 = 32.
  const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  for (int y = 0; y < out.blackBoxY; ++y) {
    // A negative pitch stores the bottom row first.
    const int stored = bitmap.pitch >= 0 ? y : out.blackBoxY - 1 - y;
    const unsigned char* row =
        bitmap.buffer + static_cast<ptrdiff_t>(stored) * std::abs(bitmap.pitch);
    for (int x = 0; x < out.blackBoxX; ++x) {
      out.levels[static_cast<size_t>(y) * out.pitch + x] =
          static_cast<uint8_t>((row[x] * 64 + grays / 2) / grays);
    }
  }
  return true;
}

const GlyphImage& Font::Glyph(uint16_t code) {
  if (cacheCapacity_ == 0) {
    RenderGlyph(code, uncached_);
    return uncached_;
  }
  // The table holds one entry per 16-bit code, 128 KiB in all. It is allocated on the first cached
  // lookup and again after each capacity change.
  if (slotOfCode_.empty()) slotOfCode_.assign(size_t{UINT16_MAX} + 1, 0);
  // A hit marks the slot as used, so the hand spares it on its next pass.
  if (const uint16_t slot = slotOfCode_[code]) {
    cache_[slot - 1].used = true;
    return cache_[slot - 1].image;
  }
  size_t slot = 0;
  // Until the cache is full, new glyphs take fresh slots in order and nothing is evicted.
  if (cache_.size() < cacheCapacity_) {
    slot = cache_.size();
    cache_.emplace_back();
  } else {
    // Clock sweep: each used slot the hand passes loses its mark, so the loop ends after at most
    // one full round. For example, marks 1,1,0 with the hand at 0 clear slots 0 and 1, then take
    // slot 2 and leave the hand at 0.
    while (cache_[hand_].used) {
      cache_[hand_].used = false;
      hand_ = (hand_ + 1) % cache_.size();
    }
    slot = hand_;
    hand_ = (hand_ + 1) % cache_.size();
    // The evicted code's table entry is cleared before the slot is reused, so that code misses
    // next time.
    slotOfCode_[cache_[slot].code] = 0;
  }
  CachedGlyph& glyph = cache_[slot];
  glyph.code = code;
  glyph.used = true;
  // The slot's buffer is reused, so a full cache rasterises without allocating as a rule.
  RenderGlyph(code, glyph.image);
  // Stored as slot + 1 so that 0 can mean absent.
  slotOfCode_[code] = static_cast<uint16_t>(slot + 1);
  return glyph.image;
}

void Font::SetGlyphCacheCapacity(size_t glyphs) {
  // Capped at UINT16_MAX so that slot + 1 always fits the 16-bit table entries.
  cacheCapacity_ = std::min<size_t>(glyphs, UINT16_MAX);
  cache_.clear();
  slotOfCode_.clear();
  hand_ = 0;
}

int Font::TextExtent(std::string_view cp932) {
  int width = 0;
  for (size_t i = 0; i < cp932.size(); ++i) {
    auto c = static_cast<unsigned char>(cp932[i]);
    uint16_t code = c;
    // A lead byte takes the next byte as its trail. A lead byte at the very end of the text is
    // measured alone, as a single-byte code.
    if (IsSjisLeadByte(c) && i + 1 < cp932.size()) {
      code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(cp932[++i]));
    }
    width += Advance(code);
  }
  return width;
}

}  // namespace platform
