#include "AllocationCount.h"

#include <atomic>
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

std::atomic<int64_t> GLive{0};
std::atomic<int64_t> GPeak{0};

void Add(void* Pointer)
{
    if (!Pointer)
        return;
    const int64_t Now = GLive.fetch_add(int64_t(malloc_usable_size(Pointer)), std::memory_order_relaxed) +
                        int64_t(malloc_usable_size(Pointer));
    int64_t Seen = GPeak.load(std::memory_order_relaxed);
    while (Now > Seen && !GPeak.compare_exchange_weak(Seen, Now, std::memory_order_relaxed)) {
    }
}

void Remove(void* Pointer)
{
    if (Pointer)
        GLive.fetch_sub(int64_t(malloc_usable_size(Pointer)), std::memory_order_relaxed);
}

} // namespace

namespace AllocationCount {

int64_t Live()
{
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
    if (P || Size == 0) {
        GLive.fetch_sub(Old, std::memory_order_relaxed);
        Add(P);
    }
    return P;
}

void free(void* Pointer)
{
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
    if (Alignment % sizeof(void*) != 0 || (Alignment & (Alignment - 1)) != 0)
        return EINVAL;
    void* P = memalign(Alignment, Size);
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
    return memalign(4096, (Size + 4095) & ~size_t(4095));
}
}
