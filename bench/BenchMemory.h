#pragma once

#include <sys/resource.h>

// The process's peak resident memory so far, in megabytes (Linux reports kilobytes).
inline double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
