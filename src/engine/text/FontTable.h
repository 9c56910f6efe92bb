#pragma once

#include <map>
#include <memory>

#include "engine/Singleton.h"
#include "platform/Font.h"

namespace engine {

// The metrics the layout reads: the line height (ascent + descent) and the ascent, in pixels.
struct FontMetrics {
  int height = 0;
  int ascent = 0;
};

struct FontEntry {
  std::unique_ptr<platform::Font> font;  // null when no face could be had: text stays blank
  FontMetrics metrics;
};

// Every font the text renderer has made, by line height. Fonts live until the process ends.
class FontTable : public Singleton<FontTable> {
 public:
  // Larger heights are refused: a glyph's coverage buffer grows with the square of the height.
  static constexpr int kMaxHeight = 256;

  // Makes the font of that height once. A height out of range gets a blank font of line height 0;
  // a missing face a blank font of the asked line height.
  void CreateFontForHeight(int height);
  // The font of that height, made on first use.
  FontEntry& Get(int height);
  bool Contains(int height) const { return fonts_.contains(height); }

 private:
  friend class Singleton<FontTable>;
  FontTable() = default;
  ~FontTable() = default;

  std::map<int, FontEntry> fonts_;
};

}  // namespace engine
