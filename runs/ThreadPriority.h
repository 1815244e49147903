#pragma once

#include <sys/types.h>

// The four priority levels a worker slot runs at, lowest first.
enum class ThreadPriority
{
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher
};

// Gives the thread tid the nice value of the level, relative to the process's own. Under Linux's
// normal scheduler the nice value is what orders threads; where raising a thread above normal is
// not permitted, it runs at normal.
void ApplyThreadPriority(pid_t tid, ThreadPriority level);

// The nice value a level maps to, with the process's nice value as normal.
int NiceValueOf(ThreadPriority level);
