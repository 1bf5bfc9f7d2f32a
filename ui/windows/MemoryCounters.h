// The program's own count of the memory blocks it holds: every block taken
// through C++ `new` and not yet given back, and their usable size in bytes.
// Memory that libraries take with malloc directly is not counted.
#pragma once

#include <cstdint>

struct TMemoryCounters {
    uint64_t Blocks = 0;
    uint64_t Bytes = 0;
};

// The counts now. In a build with AddressSanitizer or ThreadSanitizer the
// sanitizer's allocator keeps the books (and checks every pairing of `new`
// and `delete`, or sees which thread frees what another made); nothing is
// counted there and both counts are 0.
TMemoryCounters ReadMemoryCounters();
