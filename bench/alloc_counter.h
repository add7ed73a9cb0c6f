// Counts heap allocations made on the calling thread between start() and
// stop(), by replacing the global operator new (see alloc_counter.cpp, linked
// into every benchmark that includes this header).
#pragma once

#include <cstddef>

namespace bench {

/// Counting on: every operator new on this thread adds one.
void startCountingAllocations();
/// Counting off; returns how many allocations happened since the start.
size_t stopCountingAllocations();

}  // namespace bench
