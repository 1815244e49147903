#pragma once

#include "cli/CliOptions.h"

#include <QString>

#include <optional>
#include <vector>

// Where a run's workers go: one entry per worker, the logical CPU it is pinned to or none, or
// why the request cannot be met.
struct WorkerPlacement
{
    std::vector<std::optional<int>> cpus;
    QString error;
};

// physicalCores is the banner's count, which picks the automatic worker count as in the window;
// coreCpus one usable logical CPU of each physical core of the machine, which --workers all counts
// and --pin pins to.
WorkerPlacement PlaceWorkers(const WorkerRequest &request, bool pin, unsigned physicalCores,
                             const std::vector<int> &coreCpus);

// On a processor whose cores differ in speed, puts each worker of an unpinned placement on a fast
// core of its own among coreCpus, as the window does; changes nothing on a uniform processor, where
// the usable cores are all fast, or where there are fewer fast cores than workers. cpuDir is
// CpuDirectory() of the machine's root.
void PreferFastCores(WorkerPlacement &placement, const QString &cpuDir,
                     const std::vector<int> &coreCpus);

// One logical CPU of each physical core that this process may run on, the lowest of the core's
// that it may use, lowest first.
std::vector<int> UsableCoreCpus();
