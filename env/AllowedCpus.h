#pragma once

#include <sys/types.h>

#include <vector>

// The logical CPUs that thread tid (0: the calling thread) may run on, by ascending number: what
// taskset, a cpuset or a container leaves it. Empty when the kernel does not tell.
std::vector<int> AllowedCpus(pid_t tid = 0);
