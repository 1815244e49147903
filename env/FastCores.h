#pragma once

#include <QString>

#include <vector>

// Where workerCount workers run on a processor whose cores differ in speed (Intel's performance
// and efficiency cores, ARM's big.LITTLE): one logical processor each, worker i+1 on entry i, on
// the fastest physical cores, fastest first. A worker on a slow core would make the mean of the
// workers meaningless.
//
// A core's speed is the kernel's cpu_capacity under cpuDir (normally /sys/devices/system/cpu),
// else its cpufreq cpuinfo_max_freq. Cores within 10 % of the fastest count as fast: Intel gives a
// few favoured cores of an otherwise uniform processor a slightly higher top clock, and those are
// no slow cores; efficiency cores and LITTLE cores lie 20 % and more below.
//
// Only the logical processors in allowedCpus count (see OnlyAllowed): a worker pinned to one
// outside the process's set (taskset, a cpuset, a container) could not run at all.
//
// Empty, so that nothing is pinned and the scheduler places the workers, where every allowed core
// is fast (a uniform processor, or a process limited to fast cores), where not every processor
// states a speed, and where there are fewer fast cores than workers.
std::vector<int> FastCoreCpus(const QString &cpuDir, int workerCount,
                              const std::vector<int> &allowedCpus);

// Restricts the calling thread to the logical processor cpu. False where the kernel refuses (an
// offline processor, one outside the process's allowed set); the thread then keeps the processors
// it had.
bool PinCallingThread(int cpu);
