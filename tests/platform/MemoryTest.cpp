#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Whether this process allocates through the C library's own allocator, which the setting is
// for: the sanitizers and valgrind bring their own.
bool OwnAllocator() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    const char* preload = std::getenv("LD_PRELOAD");
    return !(preload && std::strstr(preload, "vgpreload"));
#endif
}

TEST(LargeBlocks, AreMappedOnTheirOwnEvenAfterALargerOneWasFreed) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library's allocator is tuned";
#else
    if (!OwnAllocator()) GTEST_SKIP() << "another allocator stands in for the C library's";
    // Called through pointers the compiler cannot see through, so that it keeps every block.
    void* (*volatile allocate)(size_t) = std::malloc;
    void (*volatile release)(void*) = std::free;
    platform::ReturnLargeBlocksWhenFreed();
    // Left to itself, the allocator would now serve blocks up to a megabyte from the heap.
    release(allocate(1 << 20));
    const size_t mappedBefore = mallinfo2().hblks;
    void* picture = allocate(256 << 10);  // a quarter megabyte, like a small picture
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1);
    release(picture);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
#endif
}

}  // namespace
