#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/TextReader.h"
#include "engine/text/TextRun.h"
#include "interface/windows/Window.h"

namespace interface {

constexpr int kPageImageSize = 512;
constexpr int kPageWrapWidth = 512;
constexpr uint32_t kWhiteText = 0xFFFFFF;

// One run of text at font height 18.
engine::TextRun MakeTextRun(std::string_view text, float x, float y, uint32_t flags = 0,
                            uint32_t colour = kWhiteText);
// The same made in a run that exists already: its code storage is kept, so a window rebuilt with
// runs of the lengths it had allocates nothing.
void SetTextRun(engine::TextRun& run, std::string_view text, float x, float y, uint32_t flags = 0,
                uint32_t colour = kWhiteText);
// A run of data, such as a name, drawn as it is on one line.
engine::TextRun MakeLiteralRun(std::string_view text, float x, float y,
                               uint32_t colour = kWhiteText);
void SetLiteralRun(engine::TextRun& run, std::string_view text, float x, float y,
                   uint32_t colour = kWhiteText);
// A name and the run that follows it on one line that ends by right, each drawn as it is: the
// name keeps the characters that leave room for the run behind it, which goes right after the
// name.
void FollowOnOneLine(engine::TextRun& name, engine::TextRun& next, int right);
// The same joined in one run of white: a heading that never wraps, whatever the name holds.
engine::TextRun OneLineHeading(std::string_view name, std::string_view ending, float x, float y,
                               int right);
// A run of data, such as a member's liking, laid out as any text is (placed by its flags, wrapped)
// but shown as it is.
engine::TextRun MakeDataRun(std::string_view text, float x, float y, uint32_t flags = 0,
                            uint32_t colour = kWhiteText);

// An information window whose labels come from a window layout file and whose value texts are
// placed by those entries: value k by entry k. The status pages, the awakening window and the
// monster detail windows are such pages.
class LayoutPage : public InfoWindow {
 public:
  // Takes a 512 x 512 image when none is held, then Build.
  void Open(const WindowArgument& argument) override;
  // Clears the image and renders what the page shows.
  virtual void Build() = 0;

  std::deque<engine::LayoutEntry> layout;

 protected:
  void LoadLayout(const std::string& fileName);
  // One label run per entry, in file order.
  void AppendLabelRuns(std::vector<engine::TextRun>& runs) const;
  // How many of the page's count values have an entry to place them: a layout short of entries
  // is told of once, and the values past its entries are not shown.
  [[nodiscard]] size_t PlacedValues(size_t count) const;
  // The entry that places value k, for k below PlacedValues.
  const engine::LayoutEntry& EntryFor(size_t k) const { return layout.at(k); }
  // Clears the image; false when the page holds none.
  bool ClearContent();
  // Renders the runs at once and sets the content rectangle to what they cover.
  void Render(const std::vector<engine::TextRun>& runs);

 private:
  std::string layoutFile_;
  bool layoutFound_ = true;
};

}  // namespace interface
