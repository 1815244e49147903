/*
 * Tests each condition on its own, so one run can collect several reasons, in the order of the
 * tests.
 */
#include "runs/RunComparability.h"

std::vector<NotComparable> NotComparableReasons(const RunConditions &conditions,
                                                const std::vector<int> &disturbedWorkers)
{
    using Reason = NotComparable::Reason;
    std::vector<NotComparable> reasons;
    // A policy that could not be read gives no reason.
    if (conditions.PowerSavingPolicy.value_or(false))
        reasons.push_back({Reason::PowerSavingPolicy});
    if (conditions.Power == PowerSource::Battery)
        reasons.push_back({Reason::Battery});
    if (conditions.Throttled())
        reasons.push_back({Reason::Throttled});
    // The one reason that can occur repeatedly; the workers keep the caller's order.
    for (int worker : disturbedWorkers)
        reasons.push_back({Reason::DisturbedWorker, worker});
    if (conditions.LoadTooHigh())
        reasons.push_back({Reason::LoadTooHigh});
    return reasons;
}
