// The bytes the process has allocated on the heap right now (mmapped blocks included), from the allocator that runs
// it: AddressSanitizer's or glibc's. Tests compare it before and during work to bound what the work holds.
#pragma once

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ASAN_ALLOCATOR 1
#endif

#ifdef KORVANE_ASAN_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

inline int64_t allocatedBytes()
{
#ifdef KORVANE_ASAN_ALLOCATOR
    return int64_t(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
#endif
}
