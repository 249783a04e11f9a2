// The allocation count: replaced malloc, calloc, realloc and operator new, or the address
// sanitizer's allocation hooks in the sanitizer build.

#include "AllocationCounter.h"

#include "Sanitized.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <pthread.h>

namespace bench {

namespace {
// Plain globals: the allocation functions run before any constructor and on every thread.
std::atomic<bool> counting{false};
// A bare tally: no other data is published through it, so relaxed ordering is enough.
std::atomic<long> allocations{0};
// Holds a meaningful thread only once start() has run; countOne() looks at it only after finding
// counting on.
pthread_t countedThread;

// Runs inside the allocation functions themselves, so nothing here may allocate: that would call
// straight back into it. Allocations of threads other than the one that called start() are passed
// over.
inline void countOne() {
    if (counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), countedThread)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

void AllocationCounter::start() {
    // The thread and the zeroed tally are set before counting goes on, so the first allocation
    // counted finds both ready.
    countedThread = pthread_self();
    allocations.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
}

long AllocationCounter::stop() {
    // Counting goes off before the tally is read, so what the caller allocates afterwards, such as
    // growing a vector of counts, is not included.
    counting.store(false, std::memory_order_relaxed);
    return allocations.load(std::memory_order_relaxed);
}

} // namespace bench

#if BENCH_SANITIZED

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace bench {
namespace {
void onMalloc(const volatile void*, std::size_t) {
    countOne();
}
// The hooks are installed as a pair; frees are not part of the count.
void onFree(const volatile void*) {}
// Installed as the program starts, before anything it would count.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace

// A result of 0 from the installation means no hook was taken, and then every count stays 0; the
// report says so instead of passing it off as a measurement.
const char* AllocationCounter::method() {
    return hooksInstalled != 0 ? "the sanitizer's allocation hooks" : "nothing (no hooks)";
}
} // namespace bench

#else

// glibc's own allocator, under the names it exports for programs that wrap it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

// Counted before the allocator is asked, so a request that fails counts as well.
void* malloc(std::size_t size) noexcept {
    bench::countOne();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    bench::countOne();
    return __libc_calloc(count, size);
}
// One call counts as one allocation, whether the block grows, shrinks or stays where it is.
void* realloc(void* pointer, std::size_t size) noexcept {
    bench::countOne();
    return __libc_realloc(pointer, size);
}
// Blocks come from the __libc_ functions, so they go back to the same allocator.
void free(void* pointer) noexcept {
    __libc_free(pointer);
}
}

namespace {
// Calls __libc_malloc and not malloc, which would count the same request a second time. A size of
// 0 asks for 1 byte, because operator new has to return a non-null pointer or throw.
void* allocate(std::size_t size) {
    bench::countOne();
    if (void* memory = __libc_malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    bench::countOne();
    if (void* memory = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
// All the forms of delete end in __libc_free, which takes blocks from both __libc_malloc and
// __libc_memalign; the size and alignment arguments are not needed.
void operator delete(void* pointer) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    __libc_free(pointer);
}

namespace bench {
const char* AllocationCounter::method() {
    return "replaced malloc and operator new";
}
} // namespace bench

#endif
