#pragma once

// The program's own threads for its tasks.
//
// A task that waits for the main thread must never hold a thread of Qt's shared pool: the main
// thread itself waits on that pool while it paints (Qt splits large fills and image conversions
// over it), and on a one-CPU machine the pool has a single thread, so both would wait for ever.
// Every task and every job started from the program's code goes to this pool instead, which
// keeps a floor of threads whatever the machine's core count.

#include <QThreadPool>

#include <functional>

class TTaskPool
{
public:
    // Threads the pool keeps at least, so that a task waiting for the main thread never keeps a
    // short job (a free, a table prepared ahead) from running, even on one core.
    static constexpr int KMinThreads = 4;

    static QThreadPool& Instance();
    static void Start(std::function<void()> Fn);
    // Waits up to Msecs (-1: for ever) for every task and job; true when all have ended.
    static bool WaitForDone(int Msecs = -1);
};
