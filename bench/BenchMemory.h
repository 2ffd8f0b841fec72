#pragma once

#include <sys/resource.h>

// The process's peak resident memory so far, in megabytes (Linux reports kilobytes).
inline double PeakRssMb()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0;
}
