/*
 * Condenses the rounds of a run into counts, extremes and a mean. Summarize counts outcomes and
 * wrong results in one pass, then takes the times from two helpers: FinishedMs for the single
 * results and RoundMeans for the rounds. RoundMeanSeconds uses FinishedMs as well, so unfinished
 * results enter none of the times.
 */
#include "runs/StabilitySummary.h"

#include "runs/MeanSeconds.h"
#include "runs/RunStatistics.h"

#include <algorithm>
#include <set>

namespace {

std::vector<double> FinishedMs(const std::vector<RoundResult> &rounds)
{
    std::vector<double> ms; // round after round, each in worker order
    for (const RoundResult &round : rounds)
        for (const WorkerResult &result : round.workers)
            if (result.isFinished())
                ms.push_back(result.elapsedMs);
    return ms;
}

} // namespace

StabilitySummary Summarize(const std::vector<RoundResult> &rounds)
{
    StabilitySummary summary;
    summary.rounds = static_cast<int>(rounds.size());
    // A set, so that a worker disturbed in several rounds is named once and the numbers come out
    // ascending.
    std::set<int> disturbed;
    for (const RoundResult &round : rounds) {
        for (const WorkerResult &result : round.workers) {
            switch (result.outcome) {
            case WorkerResult::Outcome::Finished:
                ++summary.finished;
                if (result.cpuShare.Disturbed())
                    disturbed.insert(result.worker);
                break;
            case WorkerResult::Outcome::Failed:
                ++summary.failed;
                break;
            case WorkerResult::Outcome::Interrupted:
                ++summary.interrupted;
                break;
            }
            // Counted beside the outcome, not as a fourth one: finished, failed and interrupted
            // alone add up to all results.
            if (!result.isWrong())
                continue;
            ++summary.wrong;
            if (result.cpu)
                ++summary.wrongByCpu[*result.cpu];
            else
                ++summary.wrongOnUnknownCpu;
        }
    }
    summary.disturbedWorkers.assign(disturbed.begin(), disturbed.end());
    const std::vector<double> ms = FinishedMs(rounds);
    if (!ms.empty()) {
        const auto [fastest, slowest] = std::minmax_element(ms.begin(), ms.end());
        summary.fastestSeconds = *fastest / 1000;
        summary.slowestSeconds = *slowest / 1000;
    }
    // Rounds with means of 10 s and 20 s give 15 s, even if four workers finished in the first and
    // one in the second.
    const std::vector<double> means = RoundMeans(rounds);
    if (const std::optional<RunStatistics> statistics = StatisticsOf(means))
        summary.meanSeconds = statistics->mean;
    return summary;
}

std::optional<double> RoundMeanSeconds(const RoundResult &round)
{
    // The braces make a list of this one round, so that FinishedMs serves here too.
    const std::vector<double> ms = FinishedMs({round});
    if (ms.empty())
        return std::nullopt;
    return MeanSeconds(ms);
}

// A round without a finished result adds nothing, so positions in the result need not match those
// in rounds.
std::vector<double> RoundMeans(const std::vector<RoundResult> &rounds)
{
    std::vector<double> means;
    for (const RoundResult &round : rounds)
        if (const std::optional<double> mean = RoundMeanSeconds(round))
            means.push_back(*mean);
    return means;
}
