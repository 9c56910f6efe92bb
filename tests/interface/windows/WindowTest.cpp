/*
 * Tests the Window base: how DecodeText turns CP932 bytes into 16-bit codes, how the TextImagePool
 * lends content images, and how Close and destruction give those images back and release the
 * window's pack. ProbeWindow takes a 256 x 256 image when opened and records, in its close hook,
 * whether content still existed. Its result fixes the order inside Close: the hook runs first,
 * then the image and the pack are released.
 */
#include "interface/windows/Window.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"

namespace {

using interface::TextImagePool;
using interface::Window;

struct DecodeCase {
  const char* what;
  std::string text;
  std::vector<uint16_t> codes;
};

TEST(WindowDecodeText, CodesOfEachKindOfByte) {
  // A CR LF pair becomes the single code 0x0D0A, a lone LF, tab or CR is dropped, a lead byte and
  // its trail byte become lead << 8 | trail, and a lead byte at the end gets a zero trail
  // (0x8200).
  const std::vector<DecodeCase> cases = {
      {"empty", "", {}},
      {"CR LF", "\r\n", {0x0D0A}},
      {"lone LF, tab and lone CR", "\n\t\r", {}},
      {"letter and kanji", "A" + SJIS("部"), {0x0041, 0x9594}},
      {"half-width katakana", "\xB1", {0xB1}},
      {"0x80, 0xA0 and 0xFD to 0xFF", "\x80\xA0\xFD\xFE\xFF", {}},
      {"lead byte last", "A\x82", {0x0041, 0x8200}},
      {"CR LF inside", "a\r\nb", {'a', 0x0D0A, 'b'}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The leading 7 must survive, which shows that DecodeText appends and never clears.
    std::deque<uint16_t> codes = {7};  // appended to, never cleared
    Window::DecodeText(c.text, codes);
    std::vector<uint16_t> expected = {7};
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    EXPECT_EQ(std::vector<uint16_t>(codes.begin(), codes.end()), expected);
  }
}

class PoolTest : public testing::Test {
 protected:
  test::GameServices services_;
  void TearDown() override { services_.End(); }
  TextImagePool* pool = TextImagePool::Instance();
};

TEST_F(PoolTest, TakesNewImagesUntilOneIsGivenBackThenThatOneWithItsPixels) {
  auto first = pool->Take(512, 512);
  auto second = pool->Take(512, 512);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->width(), 512);
  EXPECT_EQ(first->height(), 512);
  first->pixels().at(5) = 0x123456;
  engine::TextImage* kept = first.get();
  // The pooled image comes back as the same object with its pixels untouched, so whoever takes an
  // image must clear it.
  pool->GiveBack(std::move(first));
  auto again = pool->Take(512, 512);
  EXPECT_EQ(again.get(), kept);
  EXPECT_EQ(again->Pixel(5, 0), 0x123456u) << "not cleared";
  EXPECT_EQ(pool->Count(), 0u);
}

TEST_F(PoolTest, OnlyTheExactSizeMatchesAndTheFirstPooledComesFirst) {
  auto wide = pool->Take(512, 256);
  auto a = pool->Take(256, 256);
  auto b = pool->Take(256, 256);
  engine::TextImage* first = a.get();
  pool->GiveBack(std::move(wide));
  pool->GiveBack(std::move(a));
  pool->GiveBack(std::move(b));
  // Images are pooled by their exact width and height; Count without sizes totals every size.
  EXPECT_EQ(pool->Count(256, 256), 2u);
  auto tall = pool->Take(256, 512);
  EXPECT_EQ(tall->width(), 256);
  EXPECT_EQ(tall->height(), 512);
  EXPECT_EQ(pool->Count(), 3u);
  // Among images of the same size, the first one given back is the first taken.
  EXPECT_EQ(pool->Take(256, 256).get(), first);
  // A size that agrees with a pooled one only in its low 16 bits is another size.
  auto huge = pool->Take(512 + 0x10000, 256);
  EXPECT_EQ(huge->width(), 512 + 0x10000);
  EXPECT_EQ(pool->Count(512, 256), 1u);
}

// A window that records what its Close hook saw.
class ProbeWindow : public Window {
 public:
  void OnClose() override {
    ++closes;
    contentAtClose = content != nullptr;
  }
  void Open(const interface::WindowArgument& argument) override {
    TakeContent(256, 256);
    opened = std::get<std::string>(argument);
  }
  void Draw() override {}
  int Update() override { return 0; }

  int closes = 0;
  bool contentAtClose = false;
  std::string opened;
};

// Two AddRef calls give the pack two references, and Close releases one of them.
TEST_F(PoolTest, CloseCallsTheHookThenReleasesThePackAndGivesTheImageBack) {
  engine::PackRegistry* packs = engine::PackRegistry::Instance();
  packs->AddRef("monster.qvt");  // no archive: registered empty, one reference
  packs->AddRef("monster.qvt");
  ProbeWindow window;
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  window.packName = "monster.qvt";
  window.Open(std::string("text"));
  EXPECT_EQ(window.opened, "text");
  engine::TextImage* image = window.content.get();
  ASSERT_NE(image, nullptr);

  window.Close();
  EXPECT_EQ(window.closes, 1);
  EXPECT_TRUE(window.contentAtClose);
  EXPECT_EQ(window.content, nullptr);
  EXPECT_EQ(window.packName, "monster.qvt") << "keeps its value";
  EXPECT_EQ(packs->RefCount("monster.qvt"), 1);
  EXPECT_EQ(pool->Take(256, 256).get(), image);
}

// Close without an Open still runs the hook; with no image and no pack name, nothing is pooled and
// the unrelated pack keeps its reference.
TEST_F(PoolTest, ClosingWithoutImageOrPackGivesAndReleasesNothing) {
  engine::PackRegistry* packs = engine::PackRegistry::Instance();
  packs->AddRef("wnd.qvt");
  ProbeWindow window;
  window.Close();
  EXPECT_EQ(window.closes, 1);
  EXPECT_EQ(pool->Count(), 0u);
  EXPECT_EQ(packs->RefCount("wnd.qvt"), 1);
}

TEST_F(PoolTest, AWindowDestroyedWhileOpenGivesItsImageBack) {
  engine::TextImage* image = nullptr;
  {
    ProbeWindow window;
    window.Open(std::string());
    image = window.content.get();
  }
  // The destructor gives the image back even though Close was never called.
  EXPECT_EQ(pool->Count(256, 256), 1u);
  EXPECT_EQ(pool->Take(256, 256).get(), image);
}

TEST_F(PoolTest, AWindowOpenedWithTheWrongArgumentThrowsAStandardException) {
  ProbeWindow window;
  // The argument holds an int, so std::get<std::string> in Open throws.
  EXPECT_THROW(window.Open(3), std::bad_variant_access);
}

}  // namespace
