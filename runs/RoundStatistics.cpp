/*
 * Goes once over the workers' results of all rounds, collecting counts and finished times in maps
 * keyed by worker and by CPU, and then turns each map into a vector of figures. The maps' key
 * order gives the vectors their order, except for the unknown CPU. The spread of the round means
 * comes separately, from RoundMeans.
 */
#include "runs/RoundStatistics.h"

#include "runs/StabilitySummary.h"

#include <algorithm>
#include <map>

namespace {

std::optional<double> MedianOrNone(const std::vector<double> &seconds)
{
    const std::optional<RunStatistics> statistics = StatisticsOf(seconds);
    return statistics ? std::optional<double>(statistics->median) : std::nullopt;
}

} // namespace

RoundStatistics StatisticsOfRounds(const std::vector<RoundResult> &rounds)
{
    RoundStatistics statistics;
    statistics.roundMeans = StatisticsOf(RoundMeans(rounds));
    std::map<int, std::vector<double>> workerSeconds;
    // std::nullopt sorts first; the unknown CPU goes last below.
    std::map<std::optional<int>, CpuTally> tallies;
    std::map<std::optional<int>, std::vector<double>> cpuSeconds;
    for (const RoundResult &round : rounds) {
        for (const WorkerResult &result : round.workers) {
            if (result.outcome == WorkerResult::Outcome::Interrupted)
                continue;
            // The lookup creates the tally, so a CPU is listed once it has a result that was not
            // interrupted, even if all its results failed.
            CpuTally &tally = tallies[result.cpu];
            ++tally.runs;
            tally.wrong += result.isWrong() ? 1 : 0;
            tally.failed += result.outcome == WorkerResult::Outcome::Failed ? 1 : 0;
            if (result.isFinished()) {
                workerSeconds[result.worker].push_back(result.elapsedMs / 1000);
                cpuSeconds[result.cpu].push_back(result.elapsedMs / 1000);
            }
        }
    }
    // A worker's entry is created only together with its first time, so its sample is not empty
    // and StatisticsOf can be dereferenced unchecked.
    for (const auto &[worker, seconds] : workerSeconds)
        statistics.workers.push_back({worker, *StatisticsOf(seconds)});
    for (auto &[cpu, tally] : tallies) {
        tally.cpu = cpu;
        // For a CPU with failed results only, the lookup adds an empty sample, and the median
        // stays none.
        tally.medianSeconds = MedianOrNone(cpuSeconds[cpu]);
        statistics.cpus.push_back(tally);
    }
    // CPUs none, 2, 5 become 2, 5, none. The test for empty must come first, as front() needs an
    // element.
    if (!statistics.cpus.empty() && !statistics.cpus.front().cpu)
        std::rotate(statistics.cpus.begin(), statistics.cpus.begin() + 1, statistics.cpus.end());
    return statistics;
}
