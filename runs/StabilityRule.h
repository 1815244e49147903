#pragma once

#include <span>

// When repeated runs have settled: the coefficient of variation of the latest counted run times
// is below a limit. Only the latest ones are judged, so that a slow first run while the clock
// rises does not hold the run back for ever; at least MinimumRuns are needed before any verdict.
struct StabilityRule
{
    static constexpr double DefaultPercent = 3.5;
    static constexpr int MinimumRuns = 3;
    static constexpr int JudgedRuns = 5;
    // The runs a count is repeated at most before it is reported as not settled.
    static constexpr int DefaultMaxRuns = 30;

    double maxVariationPercent = DefaultPercent;

    // seconds: every counted run's time (a round's mean), oldest first.
    bool isStable(std::span<const double> seconds) const;
    // The coefficient of variation the rule judges; 0 with fewer than MinimumRuns.
    static double judgedVariationPercent(std::span<const double> seconds);
};
