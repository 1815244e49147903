/*
 * Sorts judged rounds into warmups, counted and repeated ones, and decides after each whether the
 * run ends. take() first updates the counts and means and then asks endAfter, which judges by the
 * updated values.
 */
#include "cli/RunSequence.h"

#include "runs/StabilitySummary.h"

#include <algorithm>

namespace {

bool Faulty(const RoundResult &round)
{
    return std::ranges::any_of(round.workers, [](const WorkerResult &result) {
        return result.isWrong() || result.outcome == WorkerResult::Outcome::Failed;
    });
}

bool Disturbed(const RoundResult &round)
{
    return std::ranges::any_of(round.workers, [](const WorkerResult &result) {
        return result.isFinished() && result.cpuShare.Disturbed();
    });
}

} // namespace

RunSequence::Kind RunSequence::take(const RoundResult &round, std::chrono::milliseconds elapsed)
{
    Kind kind = Kind::Counted;
    if (atWarmup()) {
        kind = Kind::Warmup;
        ++m_warmups;
    } else {
        ++m_runs;
        // A fault is what a stability run looks for: that round counts, disturbed or not.
        if (m_limits.untilStable && Disturbed(round) && !Faulty(round)) {
            kind = Kind::Repeated;
            // A repeated round adds to m_runs as well, so it uses up maxRounds but adds no mean.
            ++m_repeated;
        } else if (const std::optional<double> mean = RoundMeanSeconds(round)) {
            m_countedMeans.push_back(*mean);
        }
    }
    // The first reason stays: after interrupt() during a round, taking that round does not replace
    // Interrupted.
    if (!m_end)
        m_end = endAfter(round, elapsed);
    m_lastKind = kind;
    return kind;
}

void RunSequence::interrupt()
{
    m_end = RunEnd::Interrupted;
}

std::optional<RunEnd> RunSequence::endAfter(const RoundResult &round,
                                            std::chrono::milliseconds elapsed)
{
    // Tested first, so a fault is reported even when the time ran out in the same round, and a
    // faulty warmup ends the run too.
    if (Faulty(round) && !m_limits.keepGoing)
        return RunEnd::Fault;
    if (m_limits.duration && elapsed >= *m_limits.duration)
        return RunEnd::Duration;
    if (atWarmup())
        return std::nullopt;
    if (m_limits.untilStable) {
        // Comes before the cap, so a round that settles the means as the last one allowed is
        // reported as stable.
        if (m_limits.untilStable->isStable(m_countedMeans))
            return RunEnd::Stable;
        if (m_runs >= m_limits.maxRounds)
            return RunEnd::MaxRounds;
        return std::nullopt;
    }
    if (m_limits.rounds ? m_runs >= *m_limits.rounds : !m_limits.duration)
        return RunEnd::Rounds;
    return std::nullopt;
}
