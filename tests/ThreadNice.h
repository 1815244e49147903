#pragma once

#include "runs/ThreadPriority.h"

#include <sys/types.h>

// The nice value of thread tid as the kernel reports it.
int NiceOfThread(pid_t tid);

// Whether this process may give a thread the nice value whatever value the thread has now: an
// ordinary user may as a rule only lower a thread's priority.
bool MayRaiseThreadTo(int nice);

// The nice value a new worker thread at level runs at: the level's own, or the process's own
// (normal) where this process may not raise a thread to the level's.
int GrantedNice(ThreadPriority level);
