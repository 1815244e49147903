#pragma once

#include "cli/ScalingSteps.h"
#include "env/RunConditions.h"
#include "runs/RunStatistics.h"
#include "runs/WorkerResult.h"

#include <optional>
#include <vector>

// What one worker count of a scaling run came to.
struct ScalingCount
{
    ScalingStep step;
    std::vector<RoundResult> runs; // every run, in order: counted, disturbed and faulty ones
    RunConditions conditions;
    bool settled = false; // the counted runs' times met the stability rule
};

// A run counts toward its worker count's time where every worker finished with a result that is
// not wrong and none was disturbed: a disturbed run measures its neighbour as much as the engine.
bool IsCountedRun(const RoundResult &run);
// Each counted run's mean seconds, oldest first: what the stability rule judges.
std::vector<double> CountedSeconds(const std::vector<RoundResult> &runs);
// Over the counted runs' means; none without a counted run.
std::optional<RunStatistics> CountedStatistics(const ScalingCount &count);
int DisturbedRuns(const ScalingCount &count);
