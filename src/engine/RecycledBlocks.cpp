#include "engine/RecycledBlocks.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdio>
#include <cstdlib>

// Whether the sanitizer's allocator is there to ask what a block was taken with.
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

struct FreeBlock {
  FreeBlock* next;
};

// Under AddressSanitizer a block waiting on a list is poisoned (elsewhere these do nothing), so
// touching it is reported as a use after free would be. Its link stays readable: the leak checker
// ignores pointers kept in poisoned memory, and would take every block behind a list's first for
// leaked.
void Poison(void* block, std::size_t c) {
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(FreeBlock),
                            ClassSize(c) - sizeof(FreeBlock));
}
void Unpoison(void* block, std::size_t c) { ASAN_UNPOISON_MEMORY_REGION(block, ClassSize(c)); }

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

  void GiveBack(void* p, std::size_t c) noexcept {
    auto* block = static_cast<FreeBlock*>(p);
    block->next = heads_[c];
    Poison(block, c);
    heads_[c] = block;
    ++count_;
  }

  [[nodiscard]] std::size_t count() const { return count_; }

 private:
  void* Pop(std::size_t c) {
    FreeBlock* block = heads_[c];
    if (!block) return nullptr;
    Unpoison(block, c);
    heads_[c] = block->next;
    --count_;
    return block;
  }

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
