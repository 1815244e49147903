#pragma once

#include "runs/RunStatistics.h"
#include "runs/WorkerResult.h"

#include <optional>
#include <vector>

// What one CPU's results came to over a run's rounds.
struct CpuTally
{
    std::optional<int> cpu; // none for results whose CPU is not known
    int runs = 0;           // its finished and failed results
    int wrong = 0;
    int failed = 0;
    std::optional<double> medianSeconds; // over its finished results
};

// One worker's finished times over a run's rounds.
struct WorkerStatistics
{
    int worker = 0;
    RunStatistics seconds;
};

// The spread of a repeated run's times: of the round means, whose mean is the run's mean time, of
// each worker's times, and per CPU.
struct RoundStatistics
{
    std::optional<RunStatistics> roundMeans;
    std::vector<WorkerStatistics> workers; // those with a finished result, ascending
    std::vector<CpuTally> cpus;            // ascending, the unknown CPU last
};

RoundStatistics StatisticsOfRounds(const std::vector<RoundResult> &rounds);
