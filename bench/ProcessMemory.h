// This process's memory: resident set, its peak, and the heap in use.

#pragma once

namespace bench {

// This process's memory, in bytes.
struct ProcessMemory {
    long resident = 0;     // resident set now (VmRSS)
    long peakResident = 0; // the most it has been (VmHWM)
    long heapInUse = 0;    // bytes the allocator has handed out and not had back
    // Now; a figure the system does not give stays 0.
    static ProcessMemory now();
};

} // namespace bench
