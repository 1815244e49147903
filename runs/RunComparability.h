#pragma once

#include "env/RunConditions.h"

#include <vector>

// One thing that makes a run's times not comparable with another run's.
struct NotComparable
{
    enum class Reason
    {
        PowerSavingPolicy, // the governor or its energy preference saves power
        Battery,
        Throttled,
        DisturbedWorker, // something else took a share of a worker's processor
        LoadTooHigh      // before START, load above half the logical processors
    };

    Reason reason;
    int worker = 0; // DisturbedWorker only: its number, from 1

    friend bool operator==(const NotComparable &, const NotComparable &) = default;
};

// Every reason the conditions and the disturbed workers (numbers from 1, ascending) give, in the
// order the reports list them: the machine's first, then each worker, then the load.
std::vector<NotComparable> NotComparableReasons(const RunConditions &conditions,
                                                const std::vector<int> &disturbedWorkers);
