#include "platform/gui/MainThreadCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <exception>

namespace {
std::atomic<qint64> GMaxCallNs{0};
std::atomic<int> GCallCount{0};

struct TCallState
{
    std::function<void()> Fn;
    TCancelFlag Cancel;
    QSemaphore Done;
    std::exception_ptr Error;
};

void RecordDuration(qint64 Ns)
{
    qint64 seen = GMaxCallNs.load();
    while (Ns > seen && !GMaxCallNs.compare_exchange_weak(seen, Ns)) {
    }
    ++GCallCount;
}

void Execute(TCallState& State)
{
    if (*State.Cancel)
        return;
    QElapsedTimer timer;
    timer.start();
    try {
        State.Fn();
    } catch (...) {
        State.Error = std::current_exception();
    }
    RecordDuration(timer.nsecsElapsed());
}
} // namespace

bool TMainThreadCall::Run(const TCancelFlag& Cancel, std::function<void()> Fn)
{
    if (*Cancel)
        return false;
    auto state = std::make_shared<TCallState>();
    state->Fn = std::move(Fn);
    state->Cancel = Cancel;
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        Execute(*state);
    } else {
        QMetaObject::invokeMethod(
            app,
            [state] {
                Execute(*state);
                state->Done.release();
            },
            Qt::QueuedConnection);
        while (!state->Done.tryAcquire(1, 10))
            if (*Cancel)
                return false;
    }
    if (state->Error)
        std::rethrow_exception(state->Error);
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

void TMainThreadCall::ResetStatistics()
{
    GMaxCallNs = 0;
    GCallCount = 0;
}
