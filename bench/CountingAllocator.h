#pragma once

#include <cstdint>

namespace bench {

// Every operator new of the benchmark program goes through a counter.
uint64_t AllocationCount();

}  // namespace bench
