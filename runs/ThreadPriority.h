#pragma once

#include <QString>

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
// normal scheduler the nice value is what orders threads. Where this process may not raise a
// thread above normal (an ordinary user, as a rule), a thread asked for tpHigher runs at normal
// instead; a thread already below normal then cannot be raised at all and keeps its value.
void ApplyThreadPriority(pid_t tid, ThreadPriority level);

// The level a worker asked for `level` gets: `level` itself, or tpNormal where this process may
// not raise a thread above normal. Tried on the calling thread, whose nice value it puts back.
ThreadPriority PriorityInForce(ThreadPriority level);

// The nice value a level maps to, with the process's nice value as normal. The levels keep their
// order; they fall together only where the nice range ends (19, -20) leaves them no room, so
// under nice 19 the three lower levels are one.
int NiceValueOf(ThreadPriority level);

// The level's name in the results database: "low", "below_normal", "normal" or "high", the three
// of them that nolvak-cli's -p offers named as it names them.
QString PriorityStoredName(ThreadPriority level);
