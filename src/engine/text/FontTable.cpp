/*
 * Creates the font of each height once and keeps it in a map by height, so every later lookup
 * returns the same entry.
 */
#include "engine/text/FontTable.h"

namespace engine {

void FontTable::CreateFontForHeight(int height) {
  if (fonts_.contains(height)) return;
  FontEntry entry;
  if (height > 0 && height <= kMaxHeight) {
    entry.font = platform::Font::Open(height);
    entry.metrics.height = height;
    entry.metrics.ascent = entry.font ? entry.font->ascent() : height;
  }
  fonts_.emplace(height, std::move(entry));
}

FontEntry& FontTable::Get(int height) {
  CreateFontForHeight(height);
  return fonts_.at(height);
}

}  // namespace engine
