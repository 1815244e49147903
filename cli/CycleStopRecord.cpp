/*
 * Gathers the turns a worker took on one stop into a single record. addTurn drops the interrupted
 * runs, then merges the turn's conditions through CombinedConditions, counts the lap, notes the
 * faults and appends the runs. Turns must be added in the order they ran, because the merge treats
 * its two arguments differently.
 */
#include "cli/CycleStopRecord.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// pick decides only between two known values. With one known, that one stands, so a lap without a
// temperature reading doesn't erase an earlier 80; with none, the result stays empty.
template <typename T, typename Pick>
std::optional<T> Either(const std::optional<T> &a, const std::optional<T> &b, Pick pick)
{
    if (a && b)
        return pick(*a, *b);
    return a ? a : b;
}

// The set sorts and removes duplicates: {2, 5} and {5, 1} give {1, 2, 5}.
template <typename T> T SortedUnion(const T &a, const T &b)
{
    std::set<typename T::value_type> both(a.begin(), a.end());
    both.insert(b.begin(), b.end());
    return T(both.begin(), both.end());
}

bool CutShort(const RoundResult &run)
{
    return std::ranges::any_of(run.workers, [](const WorkerResult &result) {
        return result.outcome == WorkerResult::Outcome::Interrupted;
    });
}

// A run counts once here, however many of its workers are at fault.
bool Faulty(const RoundResult &run)
{
    return std::ranges::any_of(run.workers, [](const WorkerResult &result) {
        return result.isWrong() || result.outcome == WorkerResult::Outcome::Failed;
    });
}

} // namespace

void CycleStopRecord::addTurn(int lap, const std::vector<RoundResult> &turnRuns,
                              const RunConditions &turnConditions)
{
    std::vector<RoundResult> whole;
    std::ranges::copy_if(turnRuns, std::back_inserter(whole),
                         [](const RoundResult &run) { return !CutShort(run); });
    // Returning before any change leaves the conditions of a turn without a whole run out of the
    // record too.
    if (whole.empty())
        return;
    // This must come before the lap is counted: laps is 0 only while conditions still holds its
    // defaults, and merging with those would keep the default load instead of the first turn's.
    conditions = laps == 0 ? turnConditions : CombinedConditions(conditions, turnConditions);
    ++laps;
    for (const RoundResult &run : whole)
        if (Faulty(run))
            faults.push_back({lap, run.round});
    runs.insert(runs.end(), whole.begin(), whole.end());
}

RunConditions CombinedConditions(const RunConditions &earlier, const RunConditions &later)
{
    const auto lower = [](auto a, auto b) { return std::min(a, b); };
    const auto higher = [](auto a, auto b) { return std::max(a, b); };
    RunConditions both;
    both.Governors = SortedUnion(earlier.Governors, later.Governors);
    both.PowerSavingPolicy =
        Either(earlier.PowerSavingPolicy, later.PowerSavingPolicy, std::logical_or<bool>());
    both.LowestClockKhz = Either(earlier.LowestClockKhz, later.LowestClockKhz, lower);
    both.HighestClockKhz = Either(earlier.HighestClockKhz, later.HighestClockKhz, higher);
    both.HighestTemperature = Either(earlier.HighestTemperature, later.HighestTemperature, higher);
    // Adding is right only if each span counted its own events: 3 and then 2 give 5.
    both.ThrottleEvents = Either(earlier.ThrottleEvents, later.ThrottleEvents, std::plus<qint64>());
    // Battery in either span wins, and Unknown gives way to what the other span knows.
    both.Power = earlier.Power == PowerSource::Battery || later.Power == PowerSource::Unknown
                     ? earlier.Power
                     : later.Power;
    both.LoadBeforeStart = earlier.LoadBeforeStart;
    both.LogicalProcessors = std::max(earlier.LogicalProcessors, later.LogicalProcessors);
    both.WorkerProcessors = earlier.WorkerProcessors;
    // The longer of the two lists sets the size, so the loop stays in range and a worker found in
    // one span only keeps its processors.
    both.WorkerProcessors.resize(
        std::max(earlier.WorkerProcessors.size(), later.WorkerProcessors.size()));
    for (std::size_t k = 0; k < later.WorkerProcessors.size(); ++k)
        both.WorkerProcessors[k] = SortedUnion(both.WorkerProcessors[k], later.WorkerProcessors[k]);
    return both;
}
