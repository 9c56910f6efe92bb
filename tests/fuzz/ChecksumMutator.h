#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Sets every whole checksummed block of the format right again after a mutation, so that a
// changed block reaches the decoder instead of being refused as damaged. Each target with a
// checksummed format links ChecksumMutator.cpp and one definition of this.
void FixChecksums(uint8_t* data, size_t size);

}  // namespace fuzz
