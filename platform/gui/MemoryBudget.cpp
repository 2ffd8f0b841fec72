/*
 * Hands out shares of a byte budget in strict arrival order, blocking each taker until its turn
 * comes and its bytes fit; a share gives its bytes back when it is destroyed.
 */
#include "platform/gui/MemoryBudget.h"

#include <algorithm>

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
    // A taker also gets in when no share is held, so a request larger than the whole budget still
    // runs, alone.
    FFreed.wait(Lock, [&] { return Ticket == FTurn && (FShares == 0 || FUsed + Bytes <= FTotal); });
    FUsed += Bytes;
    ++FShares;
    ++FTurn;
    Lock.unlock();
    // The next in line may fit beside this one.
    FFreed.notify_all();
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
