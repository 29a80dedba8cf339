#include "platform/Memory.h"

#include <cstdlib>  // brings in the C library's own identification

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // The allocator's own starting threshold; setting it at all keeps it from moving.
    constexpr int kOwnMappingFrom = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

}  // namespace platform
