#include "engine/RecycledBlocks.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using engine::FreeBlockCount;
using engine::GiveBackBlock;
using engine::TakeBlock;

#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
// The first poisoned byte of the size bytes at block; null when none is.
void* FirstPoisoned(void* block, std::size_t size) {
  return __asan_region_is_poisoned(block, size);
}
// Whether the leak checker finds a block that nothing points to, now.
bool LeaksNow() { return __lsan_do_recoverable_leak_check() != 0; }
#else
constexpr bool kSanitized = false;
void* FirstPoisoned(void* /*block*/, std::size_t /*size*/) { return nullptr; }
bool LeaksNow() { return false; }
#endif

// Runs what on a thread of its own, whose lists start empty: what it counts is its own doing,
// whatever earlier tests left on this thread's lists.
template <class What>
void OnFreshLists(What what) {
  std::thread fresh(what);
  fresh.join();
}

class RecycledBlocksTest : public testing::Test {};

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
  std::size_t first = 0;
  std::size_t second = 0;
  OnFreshLists([&] {
    walk();
    first = engine::FreeBlockCount();
    walk();
    second = engine::FreeBlockCount();
  });
  EXPECT_GE(first, 2u);  // at least the map and a node
  EXPECT_EQ(second, first);
}

TEST_F(RecycledBlocksTest, EachThreadKeepsItsOwnBlocks) {
  const std::size_t here = FreeBlockCount();
  std::size_t there = 0;
  OnFreshLists([&there] {
    void* block = TakeBlock(64);
    GiveBackBlock(block, 64);
    there = FreeBlockCount();
  });
  EXPECT_EQ(there, 1u);
  EXPECT_EQ(FreeBlockCount(), here);
}

// The sanitizer build runs the same lists; a block that waits on one is out of bounds there.
class RecycledBlocksCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!kSanitized) GTEST_SKIP() << "only AddressSanitizer sees a waiting block";
    // The child starts afresh: earlier tests may have left threads in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(RecycledBlocksCheckTest, AWaitingBlockIsPoisonedUntilTakenAgain) {
  for (const std::size_t size :
       {std::size_t{16}, std::size_t{100}, engine::kLargestRecycledBlock}) {
    SCOPED_TRACE(size);
    void* block = TakeBlock(size);
    EXPECT_EQ(FirstPoisoned(block, size), nullptr);
    GiveBackBlock(block, size);
    // From its first byte: no link of the list stays readable in it.
    EXPECT_EQ(FirstPoisoned(block, size), block);
    void* last = static_cast<char*>(block) + size - 1;
    EXPECT_EQ(FirstPoisoned(last, 1), last);
    void* again = TakeBlock(size);
    EXPECT_EQ(again, block);
    EXPECT_EQ(FirstPoisoned(again, size), nullptr);
    GiveBackBlock(again, size);
  }
}

// Reads or writes a byte of a block that went back, as a stale pointer would.
[[gnu::noinline]] void TouchAfterGiveBack(std::size_t at, bool write) {
  auto* block = static_cast<volatile char*>(TakeBlock(64));
  GiveBackBlock(const_cast<char*>(block), 64);
  if (write) {
    block[at] = 1;
  } else {
    static_cast<void>(block[at]);
  }
}

TEST_F(RecycledBlocksCheckTest, ATouchOfAWaitingBlockIsReported) {
  // The first word too, where an object keeps its vtable pointer.
  for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{63}}) {
    for (const bool write : {false, true}) {
      SCOPED_TRACE(testing::Message() << (write ? "a write at " : "a read at ") << at);
      EXPECT_DEATH(TouchAfterGiveBack(at, write), "use-after-poison");
    }
  }
}

struct Shape : engine::RecycledAllocation {
  virtual ~Shape() = default;
  [[nodiscard]] virtual int Sides() const { return 0; }
};
struct Square : Shape {
  [[nodiscard]] int Sides() const override { return 4; }
};

// A call through a pointer kept after its object was deleted: it reads the vtable pointer.
[[gnu::noinline]] int SidesOfADeletedShape() {
  Shape* shape = new Square;
  Shape* volatile stale = shape;
  delete shape;
  return stale->Sides();
}

TEST_F(RecycledBlocksCheckTest, ACallOnAnObjectThatWentBackIsReported) {
  EXPECT_DEATH(static_cast<void>(SidesOfADeletedShape()), "use-after-poison");
}

// Three blocks onto one list, in a frame of its own that is gone when the leak checker looks, so
// that only the list still points to them.
[[gnu::noinline]] void PutBlocksOnAList() {
  std::array<void*, 3> blocks{};
  for (void*& block : blocks) block = TakeBlock(48);
  for (void* block : blocks) GiveBackBlock(block, 48);
  for (void*& block : blocks) *static_cast<void* volatile*>(&block) = nullptr;
}

TEST_F(RecycledBlocksCheckTest, WaitingBlocksAreNoLeak) {
  // In a child of its own, so that only these blocks are on the heap beside the test program's.
  const auto waitAndCheck = [] {
    PutBlocksOnAList();
    std::_Exit(LeaksNow() ? 1 : 0);
  };
  EXPECT_EXIT(waitAndCheck(), testing::ExitedWithCode(0), "");
}

TEST_F(RecycledBlocksCheckTest, ABlockGivenBackUnderAnotherSizeIsReported) {
  struct Case {
    std::size_t taken, given;
    const char* report;
  };
  // Between two lists, from beyond them onto one, and from a list to the heap.
  for (const Case& c : {Case{100, 200, "given back as 200"}, Case{600, 100, "given back as 100"},
                        Case{100, 600, "new-delete-type-mismatch"}}) {
    SCOPED_TRACE(testing::Message() << c.taken << " given back as " << c.given);
    EXPECT_DEATH(GiveBackBlock(TakeBlock(c.taken), c.given), c.report);
  }
}

}  // namespace
