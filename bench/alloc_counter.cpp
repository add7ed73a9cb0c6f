#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
// Only allocations made on the thread that runs the frames count.
thread_local bool tCounting = false;
thread_local size_t tAllocations = 0;

void* allocate(std::size_t size) noexcept {
    if (tCounting) ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

namespace bench {
void startCountingAllocations() {
    tAllocations = 0;
    tCounting = true;
}
size_t stopCountingAllocations() {
    tCounting = false;
    return tAllocations;
}
}  // namespace bench

// Kept out of line: inlined into the library's allocators, the malloc/free
// pairs would look mismatched to the compiler's new/delete checks.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
