#include "engine/RecycledBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <thread>

namespace {

using engine::FreeBlockCount;
using engine::GiveBackBlock;
using engine::TakeBlock;

class RecycledBlocksTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!engine::kBlocksRecycled) GTEST_SKIP() << "every block goes back to the heap here";
  }
};

TEST_F(RecycledBlocksTest, AGivenBackBlockServesTheNextRequestOfItsSize) {
  struct Case {
    std::size_t given;
    std::size_t asked;
    bool reused;
  };
  // Sizes go in steps of 16 bytes: 100 and 112 share a list, 100 and 120 do not.
  for (const Case& c :
       {Case{100, 100, true}, Case{100, 112, true}, Case{100, 97, true}, Case{100, 120, false},
        Case{100, 80, false}, Case{0, 1, true}, Case{512, 512, true}, Case{513, 513, false}}) {
    SCOPED_TRACE(testing::Message() << c.given << " then " << c.asked);
    void* given = TakeBlock(c.given);
    const std::size_t before = FreeBlockCount();
    GiveBackBlock(given, c.given);
    const bool kept = c.given <= engine::kLargestRecycledBlock;
    EXPECT_EQ(FreeBlockCount(), before + (kept ? 1 : 0));
    void* taken = TakeBlock(c.asked);
    if (c.reused) {
      EXPECT_EQ(taken, given);
    } else if (kept) {
      EXPECT_NE(taken, given);
    }
    GiveBackBlock(taken, c.asked);
  }
}

TEST_F(RecycledBlocksTest, AnObjectGoesBackToTheListOfItsOwnSize) {
  struct Base : engine::RecycledAllocation {
    virtual ~Base() = default;
  };
  struct Large : Base {
    std::array<char, 200> bytes{};
  };
  std::unique_ptr<Base> first = std::make_unique<Large>();
  const void* block = first.get();
  first.reset();  // through the base: the block goes to the list of Large's size
  auto small = std::make_unique<Base>();
  EXPECT_NE(static_cast<const void*>(small.get()), block);
  auto second = std::make_unique<Large>();
  EXPECT_EQ(static_cast<const void*>(second.get()), block);
}

TEST_F(RecycledBlocksTest, AQueueLikeAnEarlierOneTakesNothingFromTheHeap) {
  // The first queue's nodes come from the heap and end on the lists; the second takes them from
  // there and gives them back, so the lists end as the first left them.
  const auto walk = [] {
    engine::RecycledDeque<int> queue;
    for (int i = 0; i < 300; ++i) queue.push_back(i);
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(queue.front(), i);
      queue.pop_front();
    }
  };
  const std::size_t before = FreeBlockCount();
  walk();
  const std::size_t kept = FreeBlockCount();
  EXPECT_GE(kept, before + 2);  // at least the map and a node
  walk();
  EXPECT_EQ(FreeBlockCount(), kept);
}

TEST_F(RecycledBlocksTest, EachThreadKeepsItsOwnBlocks) {
  const std::size_t here = FreeBlockCount();
  std::size_t there = 0;
  std::thread other([&there] {
    void* block = TakeBlock(64);
    GiveBackBlock(block, 64);
    there = FreeBlockCount();
  });
  other.join();
  EXPECT_EQ(there, 1u);
  EXPECT_EQ(FreeBlockCount(), here);
}

}  // namespace
