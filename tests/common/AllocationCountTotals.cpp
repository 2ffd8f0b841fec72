// The totals of AllocationCount, kept alike whichever allocator's entry points count.

#include "AllocationCount.h"

#include <atomic>

namespace {

std::atomic<int64_t> GLive{0};
std::atomic<int64_t> GPeak{0};

} // namespace

namespace AllocationCount {

void Added(int64_t Bytes)
{
    const int64_t Now = GLive.fetch_add(Bytes, std::memory_order_relaxed) + Bytes;
    int64_t Seen = GPeak.load(std::memory_order_relaxed);
    while (Now > Seen && !GPeak.compare_exchange_weak(Seen, Now, std::memory_order_relaxed)) {
    }
}

void Removed(int64_t Bytes)
{
    GLive.fetch_sub(Bytes, std::memory_order_relaxed);
}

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
