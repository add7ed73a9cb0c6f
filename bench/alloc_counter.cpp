#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_ALLOC_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARVO_ALLOC_HOOKS 1
#endif

#if defined(TARVO_ALLOC_HOOKS)
// The sanitizer runtime's own entry point (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#else
// The C library's own allocator behind the public names. Calling these
// instead of looking the next malloc up with dlsym avoids the recursion of
// dlsym itself allocating.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void __libc_free(void* p);
}
#endif

namespace {
// Process-wide: worker threads (audio mixing, decoding) count as well.
std::atomic<bool> gCounting{false};
std::atomic<size_t> gAllocations{0};

std::atomic<int> gToPrint{0};
thread_local bool tPrinting = false;

// The stack of one allocation; allocations made while printing it (the
// unwinder's own) are not printed.
void printStack() {
    tPrinting = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    static const char kEnd[] = "--\n";
    if (::write(STDERR_FILENO, kEnd, sizeof kEnd - 1) < 0) {
    }
    tPrinting = false;
}

inline void count() {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gToPrint.load(std::memory_order_relaxed) > 0 && !tPrinting && gToPrint.fetch_sub(1) > 0) printStack();
}

#if defined(TARVO_ALLOC_HOOKS)
// The sanitizer's allocator stays in place and tells of each allocation.
void onAllocation(const volatile void*, size_t) {
    count();
}
void onFree(const volatile void*) {}
#endif
}  // namespace

namespace bench {
void startCountingAllocations() {
#if defined(TARVO_ALLOC_HOOKS)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree) != 0;
    (void)installed;
#endif
    gAllocations.store(0);
    gCounting.store(true);
}
size_t stopCountingAllocations() {
    gCounting.store(false);
    return gAllocations.load();
}
size_t allocationsSoFar() {
    return gAllocations.load();
}
void printNextAllocations(int count) {
    if (count > 0) {
        // The unwinder loads its library on first use: not inside a count.
        void* warm[1];
        tPrinting = true;
        backtrace(warm, 1);
        tPrinting = false;
    }
    gToPrint.store(count);
}
}  // namespace bench

#if !defined(TARVO_ALLOC_HOOKS)
// Every library in the process resolves these names to the definitions
// below. The C++ runtime's operator new calls malloc, so it needs no
// replacement of its own.
extern "C" {
void* malloc(size_t size) noexcept {
    count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) noexcept {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) noexcept {
    count();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}
void* valloc(size_t size) noexcept {
    count();
    return __libc_valloc(size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    count();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr && size != 0) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
