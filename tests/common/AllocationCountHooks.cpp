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

namespace {

void OnMalloc(const volatile void*, size_t Size)
{
    AllocationCount::Added(int64_t(Size));
}

void OnFree(const volatile void* Block)
{
    // The hook runs before the block is given back: its size is still known.
    if (Block)
        AllocationCount::Removed(int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(Block))));
}

[[maybe_unused]] const bool Installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

} // namespace
