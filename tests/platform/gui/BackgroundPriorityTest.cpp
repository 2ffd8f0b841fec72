#include "platform/gui/BackgroundPriority.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <thread>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>

namespace {
int NiceOfThisThread()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}
} // namespace

// Only the thread that asks runs below the others, and asking again lowers it no further.
TEST(BackgroundPriority, LowersTheCallingThreadOnce)
{
    const int Main = NiceOfThisThread();
    int Before = 0;
    int Once = 0;
    int Twice = 0;
    std::thread Worker([&] {
        Before = NiceOfThisThread();
        LowerThreadPriority();
        Once = NiceOfThisThread();
        LowerThreadPriority();
        Twice = NiceOfThisThread();
    });
    Worker.join();
    EXPECT_EQ(Once, std::min(19, Before + 10));
    EXPECT_EQ(Twice, Once);
    EXPECT_EQ(NiceOfThisThread(), Main);
}

// A pool may step back less than the usual ten levels; the nice value never passes 19.
TEST(BackgroundPriority, StepsBackAsFarAsAsked)
{
    for (const int Steps : {4, 25}) {
        int Before = 0;
        int After = 0;
        std::thread Worker([&] {
            Before = NiceOfThisThread();
            LowerThreadPriority(Steps);
            After = NiceOfThisThread();
        });
        Worker.join();
        EXPECT_EQ(After, std::min(19, Before + Steps)) << Steps;
    }
}
#endif
