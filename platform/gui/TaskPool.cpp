/*
 * Provides the program's single thread pool, created on first use with at least KMinThreads
 * threads: one core gives 4 threads, eight cores give 8.
 */
#include "platform/gui/TaskPool.h"

#include <QThread>

#include <algorithm>

namespace {
class TOwnPool : public QThreadPool
{
public:
    TOwnPool()
    {
        setObjectName(QStringLiteral("TaskPool"));
        setMaxThreadCount(std::max(TTaskPool::KMinThreads, QThread::idealThreadCount()));
    }
};
} // namespace

QThreadPool& TTaskPool::Instance()
{
    static TOwnPool Pool;
    return Pool;
}

void TTaskPool::Start(std::function<void()> Fn)
{
    Instance().start(std::move(Fn));
}

bool TTaskPool::WaitForDone(int Msecs)
{
    return Instance().waitForDone(Msecs);
}
