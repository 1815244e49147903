#include "cli/ScalingCount.h"

#include "runs/StabilitySummary.h"

#include <algorithm>

namespace {

bool HasDisturbedWorker(const RoundResult &run)
{
    return std::ranges::any_of(run.workers, [](const WorkerResult &result) {
        return result.isFinished() && result.cpuShare.Disturbed();
    });
}

} // namespace

bool IsCountedRun(const RoundResult &run)
{
    const bool whole = std::ranges::all_of(run.workers, [](const WorkerResult &result) {
        return result.isFinished() && !result.isWrong();
    });
    return whole && !run.workers.empty() && !HasDisturbedWorker(run);
}

std::vector<double> CountedSeconds(const std::vector<RoundResult> &runs)
{
    std::vector<double> seconds;
    for (const RoundResult &run : runs)
        if (IsCountedRun(run))
            seconds.push_back(*RoundMeanSeconds(run));
    return seconds;
}

std::optional<RunStatistics> CountedStatistics(const ScalingCount &count)
{
    return StatisticsOf(CountedSeconds(count.runs));
}

int DisturbedRuns(const ScalingCount &count)
{
    return static_cast<int>(std::ranges::count_if(count.runs, HasDisturbedWorker));
}
