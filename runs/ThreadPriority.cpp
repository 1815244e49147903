#include "runs/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int MinNice = -20;
constexpr int MaxNice = 19;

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
    const int normal = ProcessNice();
    switch (level) {
    case ThreadPriority::tpLowest:
        return std::min(normal + 10, MaxNice);
    case ThreadPriority::tpLower:
        // Kept below tpLowest's ceiling while there is room, so that a process started with a
        // high nice value still runs the two levels apart.
        return std::min(normal + 5, std::max(normal, MaxNice - 1));
    case ThreadPriority::tpNormal:
        return normal;
    case ThreadPriority::tpHigher:
        return std::max(normal - 5, MinNice);
    }
    return normal;
}

void ApplyThreadPriority(pid_t tid, ThreadPriority level)
{
    if (tid <= 0)
        return;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceValueOf(level)) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid),
                    std::max(NiceValueOf(level), ProcessNice()));
}

ThreadPriority PriorityInForce(ThreadPriority level)
{
    const int wanted = NiceValueOf(level);
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    const int before = getpriority(PRIO_PROCESS, self);
    if (errno != 0 || wanted >= before)
        return level; // lowering a thread's priority is always allowed
    if (setpriority(PRIO_PROCESS, self, wanted) != 0)
        return ThreadPriority::tpNormal;
    setpriority(PRIO_PROCESS, self, before);
    return level;
}

QString PriorityStoredName(ThreadPriority level)
{
    switch (level) {
    case ThreadPriority::tpLowest:
        return QStringLiteral("low");
    case ThreadPriority::tpLower:
        return QStringLiteral("below_normal");
    case ThreadPriority::tpNormal:
        return QStringLiteral("normal");
    case ThreadPriority::tpHigher:
        break;
    }
    return QStringLiteral("high");
}
