/*
 * Sets the process-wide disposition of SIGXFSZ to ignore.
 */
#include "app/FileSizeLimit.h"

#include <csignal>

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
