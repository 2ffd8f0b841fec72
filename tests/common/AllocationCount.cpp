/*
 * Replaces the process's allocation entry points, each calling glibc's allocator under its __libc_
 * name. Every block taken or given back is reported to AllocationCount by its usable size, which
 * may exceed the size asked for. The aligned forms all go through memalign, so each block is
 * counted once.
 */
#include "AllocationCount.h"

#include <cerrno>
#include <cstddef>
#include <malloc.h>

// glibc's own allocator, under the names it keeps for those who wrap it.
extern "C" {
void* __libc_malloc(size_t Size);
void* __libc_calloc(size_t Count, size_t Size);
void* __libc_realloc(void* Pointer, size_t Size);
void __libc_free(void* Pointer);
void* __libc_memalign(size_t Alignment, size_t Size);
}

namespace {

void Add(void* Pointer)
{
    if (Pointer)
        AllocationCount::Added(int64_t(malloc_usable_size(Pointer)));
}

void Remove(void* Pointer)
{
    if (Pointer)
        AllocationCount::Removed(int64_t(malloc_usable_size(Pointer)));
}

} // namespace

extern "C" {

void* malloc(size_t Size)
{
    void* P = __libc_malloc(Size);
    Add(P);
    return P;
}

void* calloc(size_t Count, size_t Size)
{
    void* P = __libc_calloc(Count, Size);
    Add(P);
    return P;
}

void* realloc(void* Pointer, size_t Size)
{
    // The old block is counted out before it may be given back, the new one in after.
    const int64_t Old = Pointer ? int64_t(malloc_usable_size(Pointer)) : 0;
    void* P = __libc_realloc(Pointer, Size);
    // A failed realloc leaves the old block held, so nothing is counted; a zero Size may give the
    // block back and return null.
    if (P || Size == 0) {
        AllocationCount::Removed(Old);
        Add(P);
    }
    return P;
}

void free(void* Pointer)
{
    // Counted first: the usable size can only be read while the block is still held.
    Remove(Pointer);
    __libc_free(Pointer);
}

void* memalign(size_t Alignment, size_t Size)
{
    void* P = __libc_memalign(Alignment, Size);
    Add(P);
    return P;
}

void* aligned_alloc(size_t Alignment, size_t Size)
{
    return memalign(Alignment, Size);
}

int posix_memalign(void** Result, size_t Alignment, size_t Size)
{
    // Alignment must be a power of two and a multiple of the pointer size: 16 passes, 12 fails (12
    // & 11 is 8).
    if (Alignment % sizeof(void*) != 0 || (Alignment & (Alignment - 1)) != 0)
        return EINVAL;
    void* P = memalign(Alignment, Size);
    // A null block for a zero Size is not a failure.
    if (!P && Size)
        return ENOMEM;
    *Result = P;
    return 0;
}

void* valloc(size_t Size)
{
    return memalign(4096, Size);
}

void* pvalloc(size_t Size)
{
    // Rounds Size up to a whole 4096-byte page: 5000 becomes 8192.
    return memalign(4096, (Size + 4095) & ~size_t(4095));
}
}
