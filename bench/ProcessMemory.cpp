// Reading the process's memory from /proc/self/status and glibc's allocator.

#include "ProcessMemory.h"

#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

namespace bench {

// Takes one snapshot by scanning the kernel's status text for two labelled lines and then asking
// glibc for its heap totals.
ProcessMemory ProcessMemory::now() {
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream words(line);
        std::string name;
        long kilobytes = 0;
        // A line such as "VmRSS: 2048 kB" splits into the label with its colon and 2048, stored as
        // 2097152 bytes.
        words >> name >> kilobytes;
        if (name == "VmRSS:") {
            memory.resident = kilobytes * 1024;
        } else if (name == "VmHWM:") {
            memory.peakResident = kilobytes * 1024;
        }
    }
    struct mallinfo2 heap = mallinfo2();
    memory.heapInUse = static_cast<long>(heap.uordblks + heap.hblkhd);
    return memory;
}

} // namespace bench
