#pragma once

#include <cstddef>
#include <deque>
#include <list>
#include <new>

namespace engine {

// The largest block kept on a free list: a deque's node.
inline constexpr std::size_t kLargestRecycledBlock = 512;

// Small blocks kept on free lists of their size when given back instead of going back to the
// heap, so objects that a fight makes and drops every few frames (its actions, its effects and
// the nodes of their queues) cost no allocation once the first ones were made. Each thread keeps
// its own lists and frees them when it ends. Under AddressSanitizer the same lists are kept, each
// waiting block poisoned whole (its link kept beside it), so a use after it went back is still
// caught, and a block given back under a size of another list stops the program.
[[nodiscard]] void* TakeBlock(std::size_t size);
void GiveBackBlock(void* block, std::size_t size) noexcept;
// The blocks waiting on this thread's free lists.
[[nodiscard]] std::size_t FreeBlockCount() noexcept;

// A base whose objects live in recycled blocks: derived classes need a virtual destructor, so
// that the block goes back to the list of the size it was taken with.
class RecycledAllocation {
 public:
  static void* operator new(std::size_t size) { return TakeBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    GiveBackBlock(block, size);
  }
};

// A standard allocator over recycled blocks, for the nodes of lists and deques.
template <class T>
class RecycledAllocator {
 public:
  using value_type = T;
  // A deque's map holds pointers: T is a pointer there on purpose.
  static constexpr std::size_t kElementSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

  RecycledAllocator() = default;
  // Converts like std::allocator: the containers rebind it to their node types.
  template <class U>
  RecycledAllocator(const RecycledAllocator<U>& /*other*/) noexcept {}  // NOLINT

  [[nodiscard]] T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / kElementSize) throw std::bad_array_new_length();
    return static_cast<T*>(TakeBlock(n * kElementSize));
  }
  void deallocate(T* p, std::size_t n) noexcept { GiveBackBlock(p, n * kElementSize); }

  template <class U>
  bool operator==(const RecycledAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};

template <class T>
using RecycledDeque = std::deque<T, RecycledAllocator<T>>;
template <class T>
using RecycledList = std::list<T, RecycledAllocator<T>>;

}  // namespace engine
