#include "ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int NiceStep(ThreadPriority level)
{
    switch (level) {
    case ThreadPriority::tpLowest:
        return 10;
    case ThreadPriority::tpLower:
        return 5;
    case ThreadPriority::tpNormal:
        return 0;
    case ThreadPriority::tpHigher:
        return -5;
    }
    return 0;
}

int ProcessNice()
{
    // The process's nice value, read once: it is what "normal" means for our threads.
    static const int nice = [] {
        errno = 0;
        const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
        return errno == 0 ? value : 0;
    }();
    return nice;
}

} // namespace

int NiceValueOf(ThreadPriority level)
{
    return std::clamp(ProcessNice() + NiceStep(level), -20, 19);
}

void ApplyThreadPriority(pid_t tid, ThreadPriority level)
{
    if (tid <= 0)
        return;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceValueOf(level)) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid),
                    std::max(NiceValueOf(level), ProcessNice()));
}
