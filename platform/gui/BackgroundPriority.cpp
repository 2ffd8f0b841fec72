#include "platform/gui/BackgroundPriority.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

void LowerThreadPriority(int Steps)
{
#if defined(Q_OS_LINUX)
    // On Linux the nice value belongs to each thread, not to the whole process.
    thread_local bool Lowered = false;
    if (Lowered)
        return;
    Lowered = true;
    const auto Thread = static_cast<id_t>(gettid());
    errno = 0;
    const int Nice = getpriority(PRIO_PROCESS, Thread);
    if (errno == 0)
        setpriority(PRIO_PROCESS, Thread, std::min(19, Nice + Steps));
#endif
}
