#include "tests/ThreadNice.h"

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

int NiceOfThread(pid_t tid)
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

bool MayRaiseThreadTo(int nice)
{
    // A thread of its own, put at the weakest value first, asks the kernel, so that no thread
    // that needs its value back is changed.
    constexpr int Weakest = 19;
    bool permitted = false;
    std::thread probe([nice, &permitted] {
        const auto self = static_cast<id_t>(gettid());
        permitted = setpriority(PRIO_PROCESS, self, Weakest) == 0 &&
                    (nice >= Weakest || setpriority(PRIO_PROCESS, self, nice) == 0);
    });
    probe.join();
    return permitted;
}

int GrantedNice(ThreadPriority level)
{
    const int wanted = NiceValueOf(level);
    const int normal = NiceValueOf(ThreadPriority::tpNormal);
    return wanted >= normal || MayRaiseThreadTo(wanted) ? wanted : normal;
}
