/*
 * Numbers the physical cores over all processors first, then walks the allowed ones and makes a
 * stop of each core's first CPU, or of each CPU where asked.
 */
#include "cli/CoreCycle.h"

#include "env/CpuTopology.h"

#include <map>
#include <set>
#include <tuple>

std::vector<CycleStop> CycleStops(const QString &cpuDir, const std::vector<int> &allowedCpus,
                                  bool everyLogicalCpu)
{
    const std::vector<LogicalProcessor> processors = ReadLogicalProcessors(cpuDir);
    std::map<std::tuple<int, int, int>, int> coreNumbers;
    // The size is taken before the insertion, and a known key keeps its number: if CPUs 0 to 3 lie
    // on cores A, B, A, B, then A is 0, B is 1, and CPUs 2 and 3 add nothing.
    for (const LogicalProcessor &p : processors)
        coreNumbers.try_emplace(p.physicalCoreKey(), static_cast<int>(coreNumbers.size()));
    std::set<int> coresVisited;
    std::vector<CycleStop> stops;
    for (const LogicalProcessor &p : OnlyAllowed(processors, allowedCpus)) {
        const int core = coreNumbers.at(p.physicalCoreKey());
        if (coresVisited.insert(core).second || everyLogicalCpu)
            stops.push_back({core, p.Number});
    }
    return stops;
}
