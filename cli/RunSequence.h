#pragma once

#include "runs/StabilityRule.h"
#include "runs/WorkerResult.h"

#include <chrono>
#include <optional>
#include <span>
#include <vector>

// How long a benchmark repeats its rounds. With no limit of runs, no duration and no stability
// rule it runs once.
struct RunLimits
{
    int warmup = 0; // rounds first that count for nothing
    std::optional<int> rounds;
    std::optional<std::chrono::milliseconds> duration; // warmups included
    // Repeats until the counted rounds' means settle, at most maxRounds rounds (disturbed ones
    // included, so that a busy machine cannot hold the run for ever).
    std::optional<StabilityRule> untilStable;
    int maxRounds = StabilityRule::DefaultMaxRuns;
    bool keepGoing = false; // past a wrong or failed result
};

// What ended a run.
enum class RunEnd
{
    Rounds,      // the rounds asked for, or the single one
    Duration,    // the time asked for
    Stable,      // the rule found the round means settled
    MaxRounds,   // the rule's cap, unsettled
    Fault,       // a wrong or failed result
    Interrupted, // a signal, or output that could not be written
};

// Which of a benchmark's rounds count and when it ends, decided from each judged round as it
// comes. The benchmark feeds it; tests feed it rounds of their own.
class RunSequence
{
public:
    enum class Kind
    {
        Warmup,
        Counted,
        Repeated // disturbed while the stability rule judges: repeated, not counted
    };

    explicit RunSequence(const RunLimits &limits) : m_limits(limits) {}

    // The round under way (or the next): a warmup or a run, numbered from 1 among its kind.
    bool atWarmup() const { return m_warmups < m_limits.warmup; }
    int number() const { return atWarmup() ? m_warmups + 1 : m_runs + 1; }

    // Takes the judged round that number() named; elapsed is the benchmark's time so far.
    Kind take(const RoundResult &round, std::chrono::milliseconds elapsed);
    // A signal or a failed write ends the run with the round under way.
    void interrupt();

    // What the round taken last was.
    Kind lastKind() const { return m_lastKind; }
    // None while the run goes on.
    std::optional<RunEnd> end() const { return m_end; }
    const RunLimits &limits() const { return m_limits; }
    int warmupsDone() const { return m_warmups; }
    int repeated() const { return m_repeated; }
    // The mean seconds of every counted round that has one, oldest first.
    std::span<const double> countedMeans() const { return m_countedMeans; }

private:
    std::optional<RunEnd> endAfter(const RoundResult &round, std::chrono::milliseconds elapsed);

    RunLimits m_limits;
    int m_warmups = 0;
    int m_runs = 0; // counted and repeated
    int m_repeated = 0;
    Kind m_lastKind = Kind::Counted;
    std::vector<double> m_countedMeans;
    std::optional<RunEnd> m_end;
};
