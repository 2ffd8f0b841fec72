#include "platform/picture/MemoryBudget.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ReleaseFreeHeapMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void BoundAllocatorHeaps(int Heaps)
{
#ifdef __GLIBC__
    // glibc gives threads that allocate at once heaps of their own, up to eight a CPU. What a
    // heap holds free at its top goes back only when its own thread frees past a threshold (up to
    // 64 MB), not on a release: a pool of threads would each keep that much beside a large decode.
    mallopt(M_ARENA_MAX, Heaps);
#else
    (void)Heaps;
#endif
}

void SetProgramAllocator()
{
    BoundAllocatorHeaps(KProgramHeaps);
}

TMemoryBudget::TShare::~TShare()
{
    if (FBudget)
        FBudget->Give(FBytes);
}

TMemoryBudget::TShare TMemoryBudget::Take(qint64 Bytes)
{
    Bytes = std::max<qint64>(Bytes, 0);
    std::unique_lock Lock(FMutex);
    const quint64 Ticket = FNextTicket++;
    FFreed.wait(Lock, [&] { return Ticket == FTurn && (FShares == 0 || FUsed + Bytes <= FTotal); });
    FUsed += Bytes;
    ++FShares;
    ++FTurn;
    Lock.unlock();
    // The next in line may fit beside this one.
    FFreed.notify_all();
    // Shares in flight fit beside this one; what finished tasks freed is still held by the heaps.
    if (IsLarge(Bytes))
        FRelease();
    return TShare(this, Bytes);
}

void TMemoryBudget::Give(qint64 Bytes)
{
    {
        const std::lock_guard Lock(FMutex);
        FUsed -= Bytes;
        --FShares;
    }
    FFreed.notify_all();
    if (IsLarge(Bytes))
        FRelease();
}

qint64 TMemoryBudget::InUse() const
{
    const std::lock_guard Lock(FMutex);
    return FUsed;
}

int TMemoryBudget::Shares() const
{
    const std::lock_guard Lock(FMutex);
    return FShares;
}
