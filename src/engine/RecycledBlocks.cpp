#include "engine/RecycledBlocks.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// Whether AddressSanitizer is there: its allocator to ask what a block was taken with, its
// poisoning to keep waiting blocks out of reach.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVARINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVARINE_ASAN 1
#endif
#endif

#if defined(TOLVARINE_ASAN)
// allocator_interface.h, which declares it, does not come with every compiler.
extern "C" std::size_t __sanitizer_get_allocated_size(  // NOLINT(bugprone-reserved-identifier)
    const volatile void* p);
#endif

namespace engine {
namespace {

// Sizes in steps of the heap's own alignment.
constexpr std::size_t kStep = alignof(std::max_align_t);
constexpr std::size_t kClasses = kLargestRecycledBlock / kStep;

constexpr std::size_t ClassSize(std::size_t c) { return (c + 1) * kStep; }

#if defined(TOLVARINE_ASAN)
// Under AddressSanitizer a waiting block is poisoned whole, so touching any of it (an object's
// vtable pointer in its first word too) is reported as a use after free would be. The leak checker
// skips pointers kept in poisoned memory, so the links are kept beside the blocks, where it
// follows them to every waiting block.
class WaitingBlocks {
 public:
  // False when there is no room for the link: the block then goes back to the heap.
  [[nodiscard]] bool Push(void* block, std::size_t size) noexcept {
    try {
      blocks_.push_back(block);
    } catch (const std::bad_alloc&) {
      return false;
    }
    ASAN_POISON_MEMORY_REGION(block, size);
    return true;
  }
  void* Pop(std::size_t size) noexcept {
    if (blocks_.empty()) return nullptr;
    void* block = blocks_.back();
    blocks_.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
  }

 private:
  std::vector<void*> blocks_;
};
#else
// A waiting block holds the link to the next one: nothing is kept beside the blocks.
class WaitingBlocks {
 public:
  [[nodiscard]] bool Push(void* block, std::size_t /*size*/) noexcept {
    auto* link = static_cast<Link*>(block);
    link->next = head_;
    head_ = link;
    return true;
  }
  void* Pop(std::size_t /*size*/) noexcept {
    Link* block = head_;
    if (!block) return nullptr;
    head_ = block->next;
    return block;
  }

 private:
  struct Link {
    Link* next;
  };
  Link* head_ = nullptr;
};
#endif

// Under AddressSanitizer a block given back under the size of another list than the one it was
// taken for stops the program before it mixes the lists.
void CheckTakenFor([[maybe_unused]] const void* block, [[maybe_unused]] std::size_t c,
                   [[maybe_unused]] std::size_t size) noexcept {
#if defined(TOLVARINE_ASAN)
  const std::size_t taken = __sanitizer_get_allocated_size(block);
  if (taken == ClassSize(c)) return;
  std::fprintf(stderr, "RecycledBlocks: a block of %zu bytes given back as %zu\n", taken, size);
  __sanitizer_print_stack_trace();
  std::abort();
#endif
}

// Sized where the compiler offers it (clang only when asked), so the sanitizer also checks a block
// given back under another size than it was taken with.
void DeleteBlock(void* block, [[maybe_unused]] std::size_t size) noexcept {
#if defined(__cpp_sized_deallocation)
  ::operator delete(block, size);
#else
  ::operator delete(block);
#endif
}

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
      while (void* block = Pop(c)) DeleteBlock(block, ClassSize(c));
    }
  }

  void* Take(std::size_t c) {
    void* block = Pop(c);
    return block ? block : ::operator new(ClassSize(c));
  }

  void GiveBack(void* block, std::size_t c) noexcept {
    if (!lists_[c].Push(block, ClassSize(c))) {
      DeleteBlock(block, ClassSize(c));
      return;
    }
    ++count_;
  }

  [[nodiscard]] std::size_t count() const { return count_; }

 private:
  void* Pop(std::size_t c) {
    void* block = lists_[c].Pop(ClassSize(c));
    if (block) --count_;
    return block;
  }

  std::array<WaitingBlocks, kClasses> lists_{};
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
  if (c == kClasses) return ::operator new(size);
  if (listsGone) return ::operator new(ClassSize(c));
  return ThreadLists().Take(c);
}

void GiveBackBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  if (c == kClasses) {
    DeleteBlock(block, size);
    return;
  }
  CheckTakenFor(block, c, size);
  if (listsGone) {
    DeleteBlock(block, ClassSize(c));
  } else {
    ThreadLists().GiveBack(block, c);
  }
}

std::size_t FreeBlockCount() noexcept { return listsGone ? 0 : ThreadLists().count(); }

}  // namespace engine
