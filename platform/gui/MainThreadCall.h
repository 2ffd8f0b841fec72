#pragma once

// Synchronous calls from a pool thread into the main thread.
//
// The caller waits for the call, but not blindly: it watches a cancel flag while it waits, so
// a window that closes (and sets the flag) never leaves a pool thread blocked on an event loop
// that will not run the call. The main thread skips a call whose flag is set.

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

using TCancelFlag = std::shared_ptr<std::atomic<bool>>;

class TMainThreadCall
{
public:
    // Runs Fn on the main thread and returns once it has run: true when it ran, false when the
    // flag was set before or during the wait. An exception that Fn raises is raised again here.
    static bool Run(const TCancelFlag& Cancel, std::function<void()> Fn);

    // The longest time one call spent on the main thread, and how many calls ran, since the
    // last reset: figures for the benchmarks.
    static qint64 MaxCallNanoseconds();
    static int CallCount();
    // Calls made from a thread of Qt's shared pool: none should be, since the main thread waits
    // on that pool while it paints.
    static int SharedPoolCallCount();
    static void ResetStatistics();
};
