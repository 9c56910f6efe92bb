/*
 * Makes the text runs that information pages draw and provides LayoutPage, their base. The Set
 * functions reset every field of a run and then decode its text. The literal and data versions
 * only mark how the codes are drawn. A page subclass loads its layout table once with LoadLayout.
 * Each Open then takes the image and calls Build. Build is expected to use ClearContent,
 * AppendLabelRuns, PlacedValues and EntryFor to turn value k into a run at entry k, and then
 * Render.
 */
#include "interface/windows/LayoutPage.h"

#include "engine/files/ArchiveIndex.h"
#include "engine/text/TextImage.h"
#include "platform/Sjis.h"

namespace interface {

engine::TextRun MakeTextRun(std::string_view text, float x, float y, uint32_t flags,
                            uint32_t colour) {
  engine::TextRun run;
  SetTextRun(run, text, x, y, flags, colour);
  return run;
}

void SetTextRun(engine::TextRun& run, std::string_view text, float x, float y, uint32_t flags,
                uint32_t colour) {
  run.fontHeight = engine::kTextFontHeight;
  run.flags = flags;
  run.x = x;
  run.y = y;
  run.color = colour;
  run.literal = false;
  // Both are cleared so that a reused run keeps none of its earlier codes or data spans.
  run.codes.clear();
  run.data.clear();
  Window::DecodeText(text, run.codes);
}

engine::TextRun MakeLiteralRun(std::string_view text, float x, float y, uint32_t colour) {
  engine::TextRun run;
  SetLiteralRun(run, text, x, y, colour);
  return run;
}

void SetLiteralRun(engine::TextRun& run, std::string_view text, float x, float y, uint32_t colour) {
  // Flags are 0 because a literal run is drawn as it is, not placed by flags.
  SetTextRun(run, text, x, y, 0, colour);
  run.literal = true;
}

void FollowOnOneLine(engine::TextRun& name, engine::TextRun& next, int right) {
  // The next run is made literal before it is measured, so its width is measured as it will be
  // drawn.
  next.literal = true;
  const int nextWidth = engine::TextImage::RunWidth(next);
  engine::TextImage::CutRun(name, right - nextWidth);
  next.x = name.x + static_cast<float>(engine::TextImage::RunWidth(name));
  // Next is also cut, for the case where it alone is wider than the room up to right.
  engine::TextImage::CutRun(next, right);
}

engine::TextRun OneLineHeading(std::string_view name, std::string_view ending, float x, float y,
                               int right) {
  engine::TextRun heading = MakeLiteralRun(name, x, y);
  engine::TextRun after = MakeLiteralRun(ending, x, y);
  FollowOnOneLine(heading, after, right);
  // The codes of after are appended to heading and its own position is dropped. After was placed
  // right where the cut name ends, so one run draws the same line.
  heading.codes.insert(heading.codes.end(), after.codes.begin(), after.codes.end());
  return heading;
}

engine::TextRun MakeDataRun(std::string_view text, float x, float y, uint32_t flags,
                            uint32_t colour) {
  engine::TextRun run = MakeTextRun(text, x, y, flags, colour);
  // A single data span from 0 to the end covers every code. Empty text gets no span.
  if (!run.codes.empty()) run.data.push_back({0, run.codes.size()});
  return run;
}

void LayoutPage::Open(const WindowArgument& /*argument*/) {
  TakeContent(kPageImageSize, kPageImageSize);
  Build();
}

void LayoutPage::LoadLayout(const std::string& fileName) {
  layoutFile_ = fileName;
  // The result is kept so that PlacedValues can tell a missing file apart from a short one.
  layoutFound_ = engine::LoadLayoutTable(fileName, layout);
}

size_t LayoutPage::PlacedValues(size_t count) const {
  const size_t rows = layout.size();
  // The result is min(count, rows). For example, 8 values and a layout of 6 rows give the message
  // "has 6 rows for the page's 8 values; the values past row 6 are not shown" and return 6.
  if (rows >= count) return count;
  const std::string values = "the page's " + std::to_string(count) + " values";
  std::string reason;
  if (!layoutFound_) {
    reason = "not found; " + values + " are not shown";
  } else if (rows == 0) {
    reason = "has no rows for " + values + "; they are not shown";
  } else {
    const std::string shown = std::to_string(rows);
    reason = "has " + shown + (rows == 1 ? " row" : " rows") + " for " + values +
             "; the values past row " + shown + " are not shown";
  }
  // TellOnce is keyed by the layout file name, so each page rebuild does not repeat the message.
  engine::ArchiveIndex::Instance()->TellOnce(layoutFile_, platform::Cp932ToUtf8(layoutFile_),
                                             reason);
  return rows;
}

void LayoutPage::AppendLabelRuns(std::vector<engine::TextRun>& runs) const {
  for (const engine::LayoutEntry& entry : layout) {
    runs.push_back(MakeTextRun(entry.text, entry.x, entry.y));
  }
}

bool LayoutPage::ClearContent() {
  // Build implementations stop here when there is no image to draw into.
  if (!content) return false;
  content->ClearAll();
  return true;
}

void LayoutPage::Render(const std::vector<engine::TextRun>& runs) {
  if (content) content->DrawRuns(runs, rect, kPageWrapWidth);
}

}  // namespace interface
