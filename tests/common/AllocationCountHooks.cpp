// AllocationCount under the sanitizers, whose allocator stands in for the C library's: the
// bytes asked for, counted through the allocator's hooks.

#include "AllocationCount.h"

#include <cstddef>

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime has these hooks but ships no header for them.
extern "C" {
size_t __sanitizer_get_allocated_size(const volatile void* Block);
int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                              void (*Free)(const volatile void*));
}
#endif

#include <atomic>

namespace {

std::atomic<int64_t> GLive{0};
std::atomic<int64_t> GPeak{0};

void OnMalloc(const volatile void*, size_t Size)
{
    const int64_t Now = GLive.fetch_add(int64_t(Size), std::memory_order_relaxed) + int64_t(Size);
    int64_t Seen = GPeak.load(std::memory_order_relaxed);
    while (Now > Seen && !GPeak.compare_exchange_weak(Seen, Now, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void* Block)
{
    // The hook runs before the block is given back: its size is still known.
    if (Block)
        GLive.fetch_sub(int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(Block))),
                        std::memory_order_relaxed);
}

const bool Installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

} // namespace

namespace AllocationCount {

int64_t Live()
{
    (void)Installed;
    return GLive.load();
}

int64_t Peak()
{
    return GPeak.load();
}

void ResetPeak()
{
    GPeak.store(GLive.load());
}

} // namespace AllocationCount
