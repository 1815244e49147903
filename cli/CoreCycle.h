#pragma once

#include <QString>

#include <compare>
#include <vector>

// Where the worker of a core cycle runs for its turn: a physical core, on one logical CPU of it.
struct CycleStop
{
    // The core's place among all the machine's physical cores, from 0 in the order of their
    // lowest logical CPU: a core keeps its number however few CPUs the process may use.
    int core = 0;
    int cpu = 0;

    auto operator<=>(const CycleStop &) const = default;
};

// The stops of one lap under cpuDir (normally /sys/devices/system/cpu), in ascending CPU order:
// each physical core with a CPU in allowedCpus once, on the lowest of them, or with
// everyLogicalCpu each allowed CPU. All CPUs are allowed where allowedCpus is empty (the kernel
// did not tell). Empty where no topology is readable.
std::vector<CycleStop> CycleStops(const QString &cpuDir, const std::vector<int> &allowedCpus,
                                  bool everyLogicalCpu);
