/*
 * Runs a function on the main thread for a caller on another thread and blocks until it has run or
 * its cancel flag is set, while keeping timings and call counts in process-wide atomics. The
 * function, flag, completion semaphore and caught exception live in a shared TCallState, so the
 * queued lambda keeps it alive even after a cancelled caller has returned.
 */
#include "platform/gui/MainThreadCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <exception>

namespace {
std::atomic<qint64> GMaxCallNs{0};
std::atomic<int> GCallCount{0};
std::atomic<int> GSharedPoolCalls{0};

struct TCallState
{
    std::function<void()> Fn;
    TCancelFlag Cancel;
    QSemaphore Done;
    std::exception_ptr Error;
};

void RecordDuration(qint64 Ns)
{
    qint64 Seen = GMaxCallNs.load();
    // Raises the maximum only when Ns is larger; a failed exchange reloads Seen and the test is
    // retried.
    while (Ns > Seen && !GMaxCallNs.compare_exchange_weak(Seen, Ns)) {
    }
    ++GCallCount;
}

void Execute(TCallState& State)
{
    if (*State.Cancel)
        return;
    QElapsedTimer Timer;
    Timer.start();
    try {
        State.Fn();
    } catch (...) {
        State.Error = std::current_exception();
    }
    RecordDuration(Timer.nsecsElapsed());
}
} // namespace

bool TMainThreadCall::Run(const TCancelFlag& Cancel, std::function<void()> Fn)
{
    if (*Cancel)
        return false;
    auto State = std::make_shared<TCallState>();
    State->Fn = std::move(Fn);
    State->Cancel = Cancel;
    QCoreApplication* App = QCoreApplication::instance();
    // On the main thread the call runs inline, since queueing it and waiting would block the loop
    // that must run it.
    if (QThread::currentThread() == App->thread()) {
        Execute(*State);
    } else {
        // A caller on Qt's shared pool holds a thread the main thread may be waiting for: give it
        // back to the pool for the wait. No task of ours runs there; this is counted for the tests.
        QThreadPool* Shared = QThreadPool::globalInstance();
        const bool OnShared = Shared->contains(QThread::currentThread());
        if (OnShared) {
            ++GSharedPoolCalls;
            Shared->releaseThread();
        }
        // Takes the shared-pool thread back on every exit, the cancelled wait included.
        const auto Reserve = qScopeGuard([&] {
            if (OnShared)
                Shared->reserveThread();
        });
        QMetaObject::invokeMethod(
            App,
            [State] {
                Execute(*State);
                State->Done.release();
            },
            Qt::QueuedConnection);
        // Polls every 10 ms, so that a flag set while the call is still queued ends the wait.
        while (!State->Done.tryAcquire(1, 10))
            if (*Cancel)
                return false;
    }
    if (State->Error)
        std::rethrow_exception(State->Error);
    // A call that ran still yields false when the flag was set by the time it finished.
    return !*Cancel;
}

qint64 TMainThreadCall::MaxCallNanoseconds()
{
    return GMaxCallNs.load();
}

int TMainThreadCall::CallCount()
{
    return GCallCount.load();
}

int TMainThreadCall::SharedPoolCallCount()
{
    return GSharedPoolCalls.load();
}

void TMainThreadCall::ResetStatistics()
{
    GMaxCallNs = 0;
    GCallCount = 0;
    GSharedPoolCalls = 0;
}
