#include "ResidentMemory.h"
#include "Sanitized.h"
#include "platform/picture/MemoryBudget.h"

#include <gtest/gtest.h>

#include <QFile>

#include <malloc.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Takes Bytes on a thread of its own, and holds them until let go.
class TTaker
{
public:
    TTaker(TMemoryBudget& Budget, qint64 Bytes)
        : FThread([this, &Budget, Bytes] {
              const TMemoryBudget::TShare Share = Budget.Take(Bytes);
              FHolds = true;
              while (!FLetGo)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
          })
    {}
    ~TTaker() { LetGo(); }
    void LetGo()
    {
        FLetGo = true;
        if (FThread.joinable())
            FThread.join();
    }
    // Whether it holds its share, after giving it a moment to take it.
    bool Holds() const
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return FHolds;
    }
    bool WaitHolds() const
    {
        for (int I = 0; I < 5000 && !FHolds; ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FHolds;
    }

private:
    std::atomic<bool> FHolds = false;
    std::atomic<bool> FLetGo = false;
    std::thread FThread;
};

} // namespace

// Shares that fit beside one another are held at once; one that does not fit waits until enough
// is given back, and those that ask after it wait their turn; one larger than the whole budget
// waits until it is alone, and holds it alone.
TEST(MemoryBudget, SharesFitBesideOneAnotherOrWaitToBeAlone)
{
    TMemoryBudget Budget(1000);
    std::optional<TMemoryBudget::TShare> A(Budget.Take(400));
    std::optional<TMemoryBudget::TShare> B(Budget.Take(400));
    EXPECT_EQ(Budget.InUse(), 800);
    {
        const TTaker Third(Budget, 400);
        EXPECT_FALSE(Third.Holds());
        // One that would fit asks later: it waits its turn.
        const TTaker Later(Budget, 100);
        EXPECT_FALSE(Later.Holds());
        A.reset();
        EXPECT_TRUE(Third.WaitHolds());
        EXPECT_TRUE(Later.WaitHolds());
        EXPECT_EQ(Budget.InUse(), 900);
    }
    {
        TTaker Large(Budget, 5000);
        EXPECT_FALSE(Large.Holds());
        B.reset();
        EXPECT_TRUE(Large.WaitHolds());
        // Alone, it keeps out even the smallest share until it is done.
        const TTaker Small(Budget, 1);
        EXPECT_FALSE(Small.Holds());
        Large.LetGo();
        EXPECT_TRUE(Small.WaitHolds());
    }
    EXPECT_EQ(Budget.InUse(), 0);
    EXPECT_EQ(Budget.Shares(), 0);
    {
        TMemoryBudget::TShare Share = Budget.Take(1500);
        // Moved, a share is still given back once.
        const TMemoryBudget::TShare Moved = std::move(Share);
        EXPECT_EQ(Budget.Shares(), 1);
    }
    EXPECT_EQ(Budget.InUse(), 0);
    EXPECT_EQ(Budget.Shares(), 0);
}

// Only a large share has the heaps give back what they hold: once it is taken, before its task
// starts, and once it is given back. Ordinary shares never call it.
TEST(MemoryBudget, LargeSharesReleaseFreeMemoryBeforeAndAfter)
{
    std::atomic<int> Releases = 0;
    TMemoryBudget Budget(1000, 300, [&] { ++Releases; });
    {
        const TMemoryBudget::TShare A = Budget.Take(100);
        const TMemoryBudget::TShare B = Budget.Take(299);
    }
    EXPECT_EQ(Releases, 0);
    {
        const TMemoryBudget::TShare Large = Budget.Take(300);
        EXPECT_EQ(Releases, 1);
    }
    EXPECT_EQ(Releases, 2);
    {
        // Larger than the budget: it waits to be alone, then releases like any large one.
        TMemoryBudget::TShare Small = Budget.Take(10);
        TTaker Huge(Budget, 5000);
        EXPECT_FALSE(Huge.Holds());
        EXPECT_EQ(Releases, 2);
        {
            [[maybe_unused]] const TMemoryBudget::TShare Gone = std::move(Small);
        }
        EXPECT_TRUE(Huge.WaitHolds());
        EXPECT_EQ(Releases, 3);
    }
    EXPECT_EQ(Releases, 4);
}

#if defined(__GLIBC__) && !BRIVONE_ASAN
namespace {

// The heaps the allocator has made so far.
int Heaps()
{
    char* Text = nullptr;
    size_t Length = 0;
    FILE* Out = open_memstream(&Text, &Length);
    malloc_info(0, Out);
    std::fclose(Out);
    int Count = 0;
    for (const char* At = Text; (At = std::strstr(At, "<heap nr=")) != nullptr; ++At)
        ++Count;
    std::free(Text);
    return Count;
}

// Many threads that allocate at once, each holding a block until all of them hold one; exits
// with 0 when the heaps they made are no more than Most.
[[noreturn]] void AllocateOnManyThreads(int Most)
{
    constexpr int Threads = 24;
    std::barrier AllHold(Threads);
    std::vector<std::thread> Pool;
    for (int I = 0; I < Threads; ++I)
        Pool.emplace_back([&] {
            void* Block = std::malloc(1000);
            asm volatile("" : : "r"(Block) : "memory");
            AllHold.arrive_and_wait();
            std::free(Block);
        });
    for (std::thread& T : Pool)
        T.join();
    const int Made = Heaps();
    std::fprintf(stderr, "heaps: %d\n", Made);
    std::exit(Made <= Most ? 0 : 1);
}

} // namespace

// The program's settings hold its threads to a few heaps; without them glibc gives threads that
// allocate at once heaps of their own. Each runs in a process of its own: settings made after
// threads have allocated do not hold.
TEST(MemoryBudget, TheProgramsThreadsShareAFewHeaps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetProgramAllocator();
            AllocateOnManyThreads(KProgramHeaps);
        },
        ::testing::ExitedWithCode(0), "heaps: [1-4]\n");
    EXPECT_EXIT(AllocateOnManyThreads(KProgramHeaps), ::testing::ExitedWithCode(1), "heaps: ")
        << "glibc no longer makes a heap for each thread";
}

// Blocks of a photo's size that threads have freed, below blocks still in use, and the block
// freed at the top of the main heap: the heaps keep them all for later until they are released.
TEST(MemoryBudget, ReleaseGivesBackWhatHeapsHoldFree)
{
    constexpr size_t Block = 24 << 20;
    constexpr int Threads = 3;
    const auto Touched = [](size_t Bytes) {
        auto* P = static_cast<char*>(std::malloc(Bytes));
        std::memset(P, 1, Bytes);
        // Seen from outside, so that the compiler keeps the allocation.
        asm volatile("" : : "r"(P) : "memory");
        return P;
    };
    // The first is mapped and unmapped; it raises the size that the heaps keep to its own.
    std::free(Touched(Block));
    ReleaseFreeHeapMemory();
    const qint64 Before = ResidentBytes();
    ASSERT_GT(Before, 0);
    std::barrier AllHold(Threads);
    std::vector<char*> Kept(Threads);
    std::vector<std::thread> Pool;
    for (int I = 0; I < Threads; ++I)
        Pool.emplace_back([&, I] {
            char* Large = Touched(Block);
            Kept[I] = Touched(64);
            AllHold.arrive_and_wait();
            std::free(Large);
        });
    for (std::thread& T : Pool)
        T.join();
    std::free(Touched(Block));
    const qint64 Held = ResidentBytes() - Before;
    // Without the release the freed blocks stay resident: this is what the release is for.
    EXPECT_GT(Held, qint64(Threads) * Block) << "glibc no longer keeps freed blocks";
    ReleaseFreeHeapMemory();
    EXPECT_LT(ResidentBytes() - Before, qint64(Block) / 2) << "held " << Held / 1'000'000 << " MB";
    for (char* P : Kept)
        std::free(P);
}
#endif
