// Counts heap allocations between start() and stop(), on every thread: the
// malloc family (malloc, calloc, realloc, aligned_alloc, posix_memalign,
// memalign, valloc) is replaced for the whole process by alloc_counter.cpp,
// linked into every benchmark that includes this header, so SDL, SDL_ttf,
// pugixml and the C++ operator new (which ends in malloc) all count. Under
// AddressSanitizer, whose allocator must stay, its allocation hooks count
// instead. Linked into the benchmarks and the allocation tests.
#pragma once

#include <cstddef>

namespace bench {

/// Counting on from zero, for every thread.
void startCountingAllocations();
/// Counting off; returns how many allocations happened since the start.
size_t stopCountingAllocations();
/// Allocations counted so far, without stopping.
size_t allocationsSoFar();
/// Prints the call stack of each of the next `count` allocations (any
/// thread) to standard error, for finding where a frame allocates. The
/// program must be linked with its symbols exported (ENABLE_EXPORTS) for
/// the stacks to name its own functions.
void printNextAllocations(int count);

}  // namespace bench
