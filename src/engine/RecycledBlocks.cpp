#include "engine/RecycledBlocks.h"

#include <array>

namespace engine {
namespace {

// Sizes in steps of the heap's own alignment.
constexpr std::size_t kStep = alignof(std::max_align_t);
constexpr std::size_t kClasses = kLargestRecycledBlock / kStep;

struct FreeBlock {
  FreeBlock* next;
};

// Set once this thread's lists are freed: a static object destroyed after them (they go first at
// exit) gives its blocks straight back to the heap.
thread_local bool listsGone = false;

class FreeLists {
 public:
  FreeLists() = default;
  FreeLists(const FreeLists&) = delete;
  FreeLists& operator=(const FreeLists&) = delete;
  ~FreeLists() {
    listsGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* block = heads_[c]) {
        heads_[c] = block->next;
        ::operator delete(block);
      }
    }
  }

  void* Take(std::size_t c) {
    FreeBlock* block = heads_[c];
    if (!block) return ::operator new(ClassSize(c));
    heads_[c] = block->next;
    --count_;
    return block;
  }

  void GiveBack(void* p, std::size_t c) noexcept {
    auto* block = static_cast<FreeBlock*>(p);
    block->next = heads_[c];
    heads_[c] = block;
    ++count_;
  }

  [[nodiscard]] std::size_t count() const { return count_; }

  static std::size_t ClassSize(std::size_t c) { return (c + 1) * kStep; }

 private:
  std::array<FreeBlock*, kClasses> heads_{};
  std::size_t count_ = 0;
};

FreeLists& ThreadLists() {
  thread_local FreeLists lists;
  return lists;
}

// The list a size belongs to; kClasses for a size not kept.
std::size_t ClassOf(std::size_t size) {
  if (size == 0) size = 1;
  return size > kLargestRecycledBlock ? kClasses : (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* TakeBlock(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kBlocksRecycled || c == kClasses) return ::operator new(size);
  if (listsGone) return ::operator new(FreeLists::ClassSize(c));
  return ThreadLists().Take(c);
}

void GiveBackBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  if (!kBlocksRecycled || c == kClasses) {
    ::operator delete(block);
  } else if (listsGone) {
    ::operator delete(block);
  } else {
    ThreadLists().GiveBack(block, c);
  }
}

std::size_t FreeBlockCount() noexcept {
  return kBlocksRecycled && !listsGone ? ThreadLists().count() : 0;
}

}  // namespace engine
