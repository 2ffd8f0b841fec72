#pragma once

// Memory that tasks running at the same time share. A task takes its figure before it starts
// and gives it back when it ends: it waits until its figure fits beside those already taken, and
// one larger than the whole budget waits until it is alone. So several large decodes on a pool of
// many threads hold no more together than one of them, or the budget. Tasks take their shares in
// the order they ask: the picture asked for first (the one in view) is not passed by later ones.

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

// Gives back to the system what the allocator's heaps hold free.
void ReleaseFreeHeapMemory();
// Has threads share at most Heaps heaps of the allocator; to be called before threads allocate.
void BoundAllocatorHeaps(int Heaps);

// The heaps that the threads of a program that decodes pictures share.
inline constexpr int KProgramHeaps = 4;
// The allocator's settings of the program and of its benchmarks, made first thing in their main,
// before any thread allocates: threads share KProgramHeaps heaps, so that what one decode leaves
// free serves the next on any thread, and no more than those heaps' leftovers stand beside a
// large decode.
void SetProgramAllocator();

class TMemoryBudget
{
public:
    explicit TMemoryBudget(qint64 Total) : FTotal(Total) {}
    // Release runs once a share of LargeShare bytes or more is taken, before its task starts, and
    // again once it is given back. So memory that other tasks freed (and that the allocator keeps
    // for their like, which costs them nothing) is handed back before a large task needs room,
    // and what the large one leaves behind goes too; ordinary shares never wait on it.
    TMemoryBudget(qint64 Total, qint64 LargeShare, std::function<void()> Release)
        : FTotal(Total), FLargeShare(LargeShare), FRelease(std::move(Release))
    {}
    TMemoryBudget(const TMemoryBudget&) = delete;
    TMemoryBudget& operator=(const TMemoryBudget&) = delete;

    // A share of the budget, given back when it goes.
    class TShare
    {
    public:
        TShare(TShare&& Other) noexcept : FBudget(Other.FBudget), FBytes(Other.FBytes)
        {
            Other.FBudget = nullptr;
        }
        TShare(const TShare&) = delete;
        TShare& operator=(const TShare&) = delete;
        TShare& operator=(TShare&&) = delete;
        ~TShare();

    private:
        friend class TMemoryBudget;
        TShare(TMemoryBudget* Budget, qint64 Bytes) : FBudget(Budget), FBytes(Bytes) {}
        TMemoryBudget* FBudget;
        qint64 FBytes;
    };

    // Waits until every task that asked before has its share and Bytes fit beside the shares
    // taken (or none is), then takes them.
    [[nodiscard]] TShare Take(qint64 Bytes);
    // What the shares taken hold now, and how many there are.
    qint64 InUse() const;
    int Shares() const;
    qint64 Total() const { return FTotal; }

private:
    void Give(qint64 Bytes);

    bool IsLarge(qint64 Bytes) const { return FRelease && Bytes >= FLargeShare; }

    const qint64 FTotal;
    const qint64 FLargeShare = 0;
    const std::function<void()> FRelease;
    mutable std::mutex FMutex;
    std::condition_variable FFreed;
    qint64 FUsed = 0;
    int FShares = 0;
    // Tickets in the order of asking, and the one whose turn it is.
    quint64 FNextTicket = 0;
    quint64 FTurn = 0;
};
