/*
 * Computes the figures of one sample from a sorted copy, leaving the caller's order untouched.
 */
#include "runs/RunStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::optional<RunStatistics> StatisticsOf(std::span<const double> seconds)
{
    if (seconds.empty())
        return std::nullopt;
    std::vector<double> sorted(seconds.begin(), seconds.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    RunStatistics statistics;
    statistics.count = static_cast<int>(n);
    statistics.fastest = sorted.front();
    statistics.slowest = sorted.back();
    // An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3.
    statistics.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    double sum = 0;
    for (const double value : sorted)
        sum += value;
    statistics.mean = sum / static_cast<double>(n);
    // A single time would divide by zero here, so its deviation stays 0.
    if (n > 1) {
        double squares = 0;
        for (const double value : sorted)
            squares += (value - statistics.mean) * (value - statistics.mean);
        statistics.standardDeviation = std::sqrt(squares / static_cast<double>(n - 1));
    }
    // With a mean of 0 the ratio is undefined, and the variation stays 0.
    if (statistics.mean > 0)
        statistics.variationPercent = statistics.standardDeviation / statistics.mean * 100;
    return statistics;
}
