// Counting the calling thread's heap allocations between a start and a stop.

#pragma once

namespace bench {

// Counts the heap allocations (malloc, calloc, realloc, operator new) that the calling thread
// makes between start() and stop(). In a plain build the bench binary replaces the allocation
// functions; under the address sanitizer, which owns them, it counts through the sanitizer's
// allocation hooks instead.
class AllocationCounter {
public:
    static void start();
    // The allocations since start(); counting stops.
    static long stop();
    // How the count is taken, for the report.
    static const char* method();
};

} // namespace bench
