#include "platform/gui/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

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
