/*
 * Settles how many workers a run gets and, when pinning is asked for, which CPU each one is tied
 * to. A request that cannot be met comes back as an error text with no CPUs.
 */
#include "cli/WorkerPlacement.h"

#include "env/AllowedCpus.h"
#include "env/CpuDirectory.h"
#include "env/CpuTopology.h"
#include "runs/RunParameters.h"

#include <algorithm>

WorkerPlacement PlaceWorkers(const WorkerRequest &request, bool pin, unsigned physicalCores,
                             const std::vector<int> &coreCpus)
{
    std::size_t workers = 0;
    switch (request.kind) {
    case WorkerRequest::Kind::Auto:
        workers = static_cast<std::size_t>(WorkersOfEntry(WorkerCountEntryFor(physicalCores)));
        break;
    case WorkerRequest::Kind::All:
        // With no usable core listed, the machine's count stands in, raised to 1 if it is 0.
        workers = !coreCpus.empty() ? coreCpus.size() : std::max(1u, physicalCores);
        break;
    case WorkerRequest::Kind::Exact:
        workers = static_cast<std::size_t>(request.count);
        break;
    }
    WorkerPlacement placement;
    if (!pin) {
        // One empty entry per worker: the count holds, but no CPU is set.
        placement.cpus.resize(workers);
        return placement;
    }
    // Only pinning is limited by the usable cores. This also keeps the copy from coreCpus within
    // its range: from 0, 2, 4, two workers get 0 and 2.
    if (workers > coreCpus.size()) {
        placement.error = QStringLiteral("--pin: %1 workers, but this process may run on %2 "
                                         "physical cores")
                              .arg(workers)
                              .arg(coreCpus.size());
        return placement;
    }
    placement.cpus.assign(coreCpus.begin(), coreCpus.begin() + static_cast<long>(workers));
    return placement;
}

std::vector<int> UsableCoreCpus()
{
    return PhysicalCoreCpus(CpuDirectory(), AllowedCpus());
}
