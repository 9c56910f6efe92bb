// The mutator of the targets whose formats carry checksums: libFuzzer's own mutations, then the
// format's checksums set right again.

#include "ChecksumMutator.h"

#include <cstddef>
#include <cstdint>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  fuzz::FixChecksums(data, size);
  return size;
}
