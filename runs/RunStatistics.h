#pragma once

#include <optional>
#include <span>

// How a sample of times spreads: the figures a stability run reports per worker and for the
// round means. Seconds in, seconds out; the coefficient of variation in percent.
struct RunStatistics
{
    int count = 0;
    double mean = 0;
    double median = 0;
    double fastest = 0;
    double slowest = 0;
    // The sample's standard deviation (over count - 1), 0 for a single time: the runs are a
    // sample of what the machine does, not all it could.
    double standardDeviation = 0;
    double variationPercent = 0; // standard deviation over the mean
};

// None for an empty sample.
std::optional<RunStatistics> StatisticsOf(std::span<const double> seconds);
