#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "SampleMember.h"
#include "data/MemberRecord.h"
#include "data/RosterFixture.h"
#include "engine/files/TextReader.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextRun.h"
#include "scenes/club/Club.h"

namespace test {

// The club scene over an empty roster, the generator from a fixed seed in every test.
class ClubTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    club = scenes::Club::Instance();
  }

  scenes::Club* club = nullptr;
};

// A sample member under a surname and a given name of CP932 bytes, taken as they are.
inline data::MemberRecord MemberNamed(int32_t id, const std::string& surname,
                                      const std::string& givenName) {
  data::MemberRecord r = SampleClubMember(id, "", "", 0, 0);
  r.SetSurname(surname);
  r.SetGivenName(givenName);
  return r;
}

// Each name on its own 18-pixel row from the top, every character drawn as it is, in white, up to
// the last one that ends by right (the image's width when not given): what a name list shows.
inline void DrawNameRows(engine::TextImage& image, const std::vector<std::string>& names,
                         int right = -1) {
  if (right < 0) right = image.width();
  for (size_t row = 0; row < names.size(); ++row) {
    std::deque<uint16_t> codes;
    engine::ToCharCodes(names[row], codes);
    int pen = 0;
    for (uint16_t code : codes) {
      if (code == engine::kCodeCrLf) continue;
      if (pen + engine::TextImage::MeasureGlyph(code, 18).width > right) break;
      pen += image.DrawGlyphAt(code, pen, static_cast<int>(18 * row), 18, 0xFFFFFF).width;
    }
  }
}

// A character (CP932) count times over.
inline std::string Repeated(const std::string& character, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += character;
  return text;
}

// How many pixels of the rows from top to bottom differ between two images of the same width.
inline int DifferingPixels(const engine::TextImage& a, const engine::TextImage& b, int top,
                           int bottom) {
  int differ = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < a.width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
  }
  return differ;
}
inline int DifferingPixels(const engine::TextImage& a, const engine::TextImage& b) {
  return DifferingPixels(a, b, 0, a.height());
}
// The same in the 18-pixel list row.
inline int RowDifference(const engine::TextImage& a, const engine::TextImage& b, int row) {
  return DifferingPixels(a, b, 18 * row, 18 * (row + 1));
}

}  // namespace test
