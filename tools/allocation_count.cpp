// Counts a program's heap allocations from outside it, for measuring the window as it is played:
// loaded with LD_PRELOAD=liballocation_count.so, it counts every malloc, calloc, realloc,
// aligned_alloc, posix_memalign and memalign (operator new goes through malloc in libstdc++)
// and passes each on to glibc's own. SIGUSR1 notes the count so far; when the program exits, the
// file named by COOPDASH_ALLOCATION_COUNT gets one line: "NOTED TOTAL" (NOTED is -1 when no
// SIGUSR1 came). The allocations after the signal are TOTAL - NOTED.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
std::atomic<long long> allocations{0};
std::atomic<long long> noted{-1};

void note(int) {
    noted.store(allocations.load());
}

struct Reporter {
    Reporter() { std::signal(SIGUSR1, note); }
    ~Reporter() {
        const char* path = std::getenv("COOPDASH_ALLOCATION_COUNT");
        if (path == nullptr || *path == '\0') {
            return;
        }
        if (std::FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%lld %lld\n", noted.load(), allocations.load());
            std::fclose(out);
        }
    }
};
Reporter reporter;
} // namespace

extern "C" {
void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** into, std::size_t alignment, std::size_t size) {
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *into = pointer;
    return 0;
}
}
