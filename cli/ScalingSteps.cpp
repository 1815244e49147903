#include "cli/ScalingSteps.h"

#include "env/CpuTopology.h"

std::vector<ScalingStep> ScalingSteps(const QString &cpuDir, const std::vector<int> &allowedCpus)
{
    const std::vector<int> cores = PhysicalCoreCpus(cpuDir, allowedCpus);
    std::vector<ScalingStep> steps;
    for (std::size_t count = 1; count < cores.size(); count *= 2)
        steps.push_back({{cores.begin(), cores.begin() + static_cast<long>(count)}});
    if (!cores.empty())
        steps.push_back({cores});
    std::vector<int> logical;
    for (const LogicalProcessor &p : OnlyAllowed(ReadLogicalProcessors(cpuDir), allowedCpus))
        logical.push_back(p.Number);
    if (logical.size() > cores.size())
        steps.push_back({logical});
    return steps;
}
