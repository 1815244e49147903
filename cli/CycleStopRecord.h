#pragma once

#include "cli/CoreCycle.h"
#include "env/RunConditions.h"
#include "runs/WorkerResult.h"

#include <vector>

// A wrong or failed run of a core cycle: the lap it came in, and its number in the cycle.
struct CycleFault
{
    int lap = 0;
    int run = 0;
};

// What the worker of a core cycle did on one stop over all its laps.
struct CycleStopRecord
{
    CycleStop stop;
    int laps = 0; // turns that left a run
    // Every run that ended on its own, numbered as the cycle numbers its runs; one worker each.
    std::vector<RoundResult> runs;
    std::vector<CycleFault> faults;
    RunConditions conditions; // over all its turns

    // The runs of the turn in lap and the machine's conditions meanwhile; a run that a stop cut
    // short says nothing and is left out.
    void addTurn(int lap, const std::vector<RoundResult> &turnRuns,
                 const RunConditions &turnConditions);
};

// The conditions of two spans of running, as if recorded over both: the extremes, the sums and
// the sets of both, the load of the earlier.
RunConditions CombinedConditions(const RunConditions &earlier, const RunConditions &later);
