/*
 * Splits a text into pages and shows them one at a time in a content image taken from the pool,
 * turning to the next page on decide or cancel. SetPages cuts the words at commas into pages and
 * records, for each page, the byte spans of any embedded data. NextPage takes the front page, and
 * its spans when pages and pageData are in step, draws it and calls OnPageShown. Update pops the
 * menu system's top window once NextPage finds no page left. MessageTextBox pins its rectangle to
 * 512 x 128 on every page and draws a down arrow at its corner while more pages wait.
 */
#include "interface/windows/TextBox.h"

#include "engine/files/TextReader.h"
#include "engine/input/InputDevice.h"
#include "engine/text/SjisChars.h"
#include "engine/text/TextRun.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/WindowDrawing.h"

namespace interface {

namespace {

// The right and bottom each shown page forces on MessageTextBox's rectangle; left and top stay as
// they were.
constexpr int kMessageWidth = 512;
constexpr int kMessageHeight = 128;
// DrawCursorArrow's code for the downward arrow (1 up, 2 right, 3 down, 4 left).
constexpr int kArrowDown = 3;

}  // namespace

TextBox::TextBox() {
  x = 32;
  y = 32;
}

void TextBox::Open(const WindowArgument& argument) {
  // Words alone or words with data; another argument throws before the box takes an image.
  const auto* withData = std::get_if<engine::TextWithData>(&argument);
  const engine::TextWithData text =
      withData ? *withData : engine::TextWithData(std::get<std::string>(argument));
  // The image is taken before the first page is drawn, so that page has somewhere to go; an image
  // already held is kept.
  TakeContent(kTextBoxImageSize, kTextBoxImageSize);
  ShowText(text);
}

int TextBox::ShowText(std::string_view text) { return ShowText(engine::TextWithData(text)); }

int TextBox::ShowText(const engine::TextWithData& text) {
  // SetPages first drops any pages still waiting, so a new text replaces the queue rather than
  // extending it.
  SetPages(text);
  return NextPage();
}

// A copy: the text may be one of the pages themselves.
void TextBox::SetPages(std::string_view text) { SetPages(engine::TextWithData(text)); }

void TextBox::SetPages(const engine::TextWithData& text) {
  pages.clear();
  pageData.clear();
  std::string page;
  std::vector<engine::Span> data;
  const auto endPage = [&] {
    if (!page.empty()) {
      pages.push_back(std::move(page));
      pageData.push_back(std::move(data));
    }
    // Moved-from strings and vectors are valid but unspecified, so both are cleared before reuse.
    page.clear();
    data.clear();
  };
  // Only the words are cut; a comma between two of their pieces ends the page.
  const auto addWords = [&](std::string_view words) {
    words = engine::UpToZero(words);
    size_t end = 0;
    for (std::string_view piece : engine::CutFields(words, ",")) {
      // The offset assumes every piece points into words itself. For "ab,cd" the pieces start at 0
      // and 3; the gap after "ab" ends at 2, so the second piece starts a new page.
      const auto begin = static_cast<size_t>(piece.data() - words.data());
      if (begin > end) endPage();
      page += piece;
      end = begin + piece.size();
    }
    // Words that end past their last piece end with a comma, so the page closes and any data after
    // it opens a new page.
    if (words.size() > end) endPage();
  };
  engine::ForEachPart(text.bytes, text.data, [&](std::string_view part, bool isData) {
    if (!isData) return addWords(part);
    // Spans are byte offsets into the page being built: 4 bytes of data after "ab" give {2, 6}.
    // Empty data records no span.
    if (!part.empty()) data.push_back({page.size(), page.size() + part.size()});
    page += part;
  });
  endPage();
}

int TextBox::NextPage() {
  // Cleared first, so the image is blank when no page is left.
  if (content) content->ClearAll();
  if (pages.empty()) return 0;
  engine::TextRun run;
  // The sizes differ only when pages were pushed by hand; every page is then decoded as plain text
  // and no spans are taken.
  if (pageData.size() == pages.size()) {
    engine::AppendCodes(pages.front(), pageData.front(), run);
    pageData.pop_front();
  } else {
    DecodeText(pages.front(), run.codes);
  }
  pages.pop_front();
  // A box that was never opened has no image; its rectangle stays as it was.
  if (content) content->DrawRuns({run}, rect, wrapWidth);
  OnPageShown();
  return 1;
}

void TextBox::Draw() {
  const engine::Vec2 at{x, y};
  DrawWindowFrame(rect, kWindowLayer, nullptr, &at);
  if (content) content->Draw(kWindowLayer, nullptr, &at, 1.0f);
}

int TextBox::Update() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.buttons[0]) {
    PlaySoundEvent(DecideSoundEvent());
    // Decide returns 0 while a page was shown; after the last page it pops the window and returns
    // -1.
    if (NextPage()) return 0;
    MenuSystem::Instance()->PopWindow();
    return -1;
  }
  if (pressed.buttons[1]) {
    // Cancel turns pages without a sound and returns -1 even when a page was shown.
    if (!NextPage()) MenuSystem::Instance()->PopWindow();
    return -1;
  }
  return 0;
}

MessageTextBox::MessageTextBox() {
  x = 64;
  y = 320;
}

void MessageTextBox::OnPageShown() {
  rect.right = kMessageWidth;
  rect.bottom = kMessageHeight;
}

void MessageTextBox::Draw() {
  TextBox::Draw();
  // The arrow shows only while pages remain after the one on screen.
  if (pages.empty()) return;
  // With rect 0, 0, 512, 128 and the default position 64, 320, the arrow is centred at 575, 447.
  const engine::Vec2 corner{x + static_cast<float>(rect.right - rect.left) - 1.0f,
                            y + static_cast<float>(rect.bottom - rect.top) - 1.0f};
  DrawCursorArrow(kArrowDown, &corner);
}

}  // namespace interface
