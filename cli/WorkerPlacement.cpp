#include "cli/WorkerPlacement.h"

#include "env/CpuTopology.h"
#include "env/FastCores.h"
#include "runs/RunParameters.h"

#include <algorithm>
#include <sched.h>

WorkerPlacement PlaceWorkers(const WorkerRequest &request, bool pin, unsigned physicalCores,
                             const std::vector<int> &coreCpus)
{
    std::size_t workers = 0;
    switch (request.kind) {
    case WorkerRequest::Kind::Auto:
        workers = static_cast<std::size_t>(WorkersOfEntry(WorkerCountEntryFor(physicalCores)));
        break;
    case WorkerRequest::Kind::All:
        workers = !coreCpus.empty() ? coreCpus.size() : std::max(1u, physicalCores);
        break;
    case WorkerRequest::Kind::Exact:
        workers = static_cast<std::size_t>(request.count);
        break;
    }
    WorkerPlacement placement;
    if (!pin) {
        placement.cpus.resize(workers);
        return placement;
    }
    if (workers > coreCpus.size()) {
        placement.error = QStringLiteral("--pin: %1 workers, but %2 physical cores to pin them to")
                              .arg(workers)
                              .arg(coreCpus.size());
        return placement;
    }
    placement.cpus.assign(coreCpus.begin(), coreCpus.begin() + static_cast<long>(workers));
    return placement;
}

void PreferFastCores(WorkerPlacement &placement, const QString &cpuDir)
{
    if (std::ranges::any_of(placement.cpus, &std::optional<int>::has_value))
        return;
    const std::vector<int> fast = FastCoreCpus(cpuDir, static_cast<int>(placement.cpus.size()));
    if (!fast.empty())
        placement.cpus.assign(fast.begin(), fast.end());
}

std::vector<int> UsableCoreCpus()
{
    std::vector<int> cpus = PhysicalCoreCpus(QStringLiteral("/sys/devices/system/cpu"));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return cpus;
    std::erase_if(cpus, [&](int cpu) { return cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed); });
    return cpus;
}
