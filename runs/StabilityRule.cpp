/*
 * Judges whether run times have settled by the variation of the latest few.
 */
#include "runs/StabilityRule.h"

#include "runs/RunStatistics.h"

#include <algorithm>

double StabilityRule::judgedVariationPercent(std::span<const double> seconds)
{
    if (seconds.size() < MinimumRuns)
        return 0;
    const std::size_t judged = std::min<std::size_t>(seconds.size(), JudgedRuns);
    return StatisticsOf(seconds.last(judged))->variationPercent;
}

bool StabilityRule::isStable(std::span<const double> seconds) const
{
    // The count must be tested too, as the 0 returned for too few runs would pass as stable.
    return seconds.size() >= MinimumRuns && judgedVariationPercent(seconds) < maxVariationPercent;
}
